#include "engine/XmlReading.h"

#include <cstring>

namespace velmarin::xml
{
juce::String parserText (const juce::String& text)
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (text.toRawUTF8());
    const auto size = std::strlen (text.toRawUTF8()); // the parser stops at the first zero byte

    // The bytes of a sequence that starts with lead, as JUCE steps over it; 0: no sequence does.
    const auto sequenceLength = [] (juce::uint8 lead) -> size_t {
        return lead < 0x80 ? 1 : lead < 0xc0 ? 0 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : lead < 0xf8 ? 4 : 0;
    };
    const auto sequenceIsWhole = [&] (size_t at)
    {
        const auto length = sequenceLength (bytes[at]);
        if (length == 0 || at + length > size)
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((bytes[at + k] & 0xc0) != 0x80)
                return false;
        return true;
    };

    juce::MemoryOutputStream out (size + slackBytes);
    for (size_t at = 0; at < size;)
    {
        if (sequenceIsWhole (at))
        {
            out.write (bytes + at, sequenceLength (bytes[at]));
            at += sequenceLength (bytes[at]);
        }
        else
        {
            out.write ("\xef\xbf\xbd", 3); // U+FFFD for the broken byte
            ++at;
        }
    }
    // JUCE steps one character past the end of a hexadecimal character reference ("&#x") that
    // the text ends in: zero bytes after the end give it somewhere to stop.
    out.writeRepeatedByte (0, slackBytes);
    return juce::String::fromUTF8 (static_cast<const char*> (out.getData()), static_cast<int> (out.getDataSize()));
}

bool isSafeToParse (const juce::String& text)
{
    // JUCE recognises "<!DOCTYPE" only in this spelling; refusing every spelling costs nothing.
    if (text.containsIgnoreCase ("<!DOCTYPE"))
        return false;

    // JUCE parses a reference whose name starts with '<' ("&<a>...;") as elements, from a copy
    // of the name without the slack after its end that parserText gives the text.
    if (text.contains ("&<"))
        return false;

    // Inside an element, JUCE skips a processing instruction as white space and then rolls back
    // over it to read text, for ever. Only the declaration and instructions before the first
    // element are let through.
    for (int start = text.indexOfChar ('<'); start >= 0; start = text.indexOfChar (start + 1, '<'))
    {
        const auto next = text[start + 1];
        if (next != '?' && next != '!')
        {
            if (text.indexOf (start, "<?") >= 0)
                return false;
            break;
        }
    }

    int openingTagEnds = 0;
    juce::juce_wchar previous = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '>' && previous != '/' && ++openingTagEnds > maxOpeningTags)
            return false;
        previous = c;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& untrustedText)
{
    const auto text = parserText (untrustedText);
    if (! isSafeToParse (text))
        return {};
    return juce::XmlDocument (text).getDocumentElement();
}

std::unique_ptr<juce::XmlElement> readFileIfTagMatches (const juce::File& file, juce::StringRef requiredTag)
{
    if (! file.existsAsFile())
        return {};

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, static_cast<ssize_t> (maxFileBytes + 1));
    // Decoded as XmlDocument decodes a file: two bytes or fewer are no document; after a UTF-16
    // byte-order mark the text is UTF-16; otherwise it is UTF-8, after a UTF-8 mark if any.
    // (String::createStringFromData reads past the end of a file holding only a UTF-8 mark.)
    if (bytes.getSize() > static_cast<size_t> (maxFileBytes) || bytes.getSize() <= 2)
        return {};
    const auto* data = static_cast<const char*> (bytes.getData());
    juce::String decoded;
    if (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (data) ||
        juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (data))
    {
        bytes.append ("", 1); // XmlDocument adds a zero byte before it decodes
        decoded = juce::String::createStringFromData (bytes.getData(), static_cast<int> (bytes.getSize()));
    }
    else
    {
        const int skip = juce::CharPointer_UTF8::isByteOrderMark (data) ? 3 : 0;
        decoded = juce::String::fromUTF8 (data + skip, static_cast<int> (bytes.getSize()) - skip);
    }
    const auto text = parserText (decoded);
    if (! isSafeToParse (text))
        return {};
    return juce::XmlDocument (text).getDocumentElementIfTagMatches (requiredTag);
}
} // namespace velmarin::xml
