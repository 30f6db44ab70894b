#include "engine/XmlReading.h"

namespace velmarin::xml
{
bool isSafeToParse (const juce::String& text)
{
    // JUCE recognises "<!DOCTYPE" only in this spelling; refusing every spelling costs nothing.
    if (text.containsIgnoreCase ("<!DOCTYPE"))
        return false;

    int openingTagEnds = 0;
    juce::juce_wchar previous = 0;
    for (auto p = text.getCharPointer (); ! p.isEmpty ();)
    {
        const auto c = p.getAndAdvance ();
        if (c == '>' && previous != '/' && ++openingTagEnds > maxOpeningTags)
            return false;
        previous = c;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    if (! isSafeToParse (text))
        return {};
    return juce::XmlDocument (text).getDocumentElement ();
}

std::unique_ptr<juce::XmlElement> readFileIfTagMatches (const juce::File& file, juce::StringRef requiredTag)
{
    if (! file.existsAsFile ())
        return {};

    juce::FileInputStream in (file);
    if (! in.openedOk ())
        return {};
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, static_cast<ssize_t> (maxFileBytes + 1));
    // XmlDocument reads a file of two bytes or fewer as no document at all.
    if (bytes.getSize () > static_cast<size_t> (maxFileBytes) || bytes.getSize () <= 2)
        return {};

    // The same decoding XmlDocument gives a file: byte-order marks honoured, UTF-8 otherwise.
    const auto text = juce::String::createStringFromData (bytes.getData (), static_cast<int> (bytes.getSize ()));
    if (! isSafeToParse (text))
        return {};
    return juce::XmlDocument (text).getDocumentElementIfTagMatches (requiredTag);
}
} // namespace velmarin::xml
