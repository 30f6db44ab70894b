#include "engine/MidiMap.h"

#include "engine/XmlReading.h"

#include <cstdlib>

namespace
{
/** An integer attribute as the C library's atoi reads it (strtol narrowed to int, which is what
    atoi does on our platforms, without its undefined behaviour on overflow); absent reads as 0. */
int readIntAttribute (const juce::XmlElement& element, const char* name)
{
    return static_cast<int> (std::strtol (element.getStringAttribute (name).toRawUTF8(), nullptr, 10));
}
} // namespace

juce::File MidiMap::getDefaultFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Parvell")
        .getChildFile ("Velmarin")
        .getChildFile ("MIDIMAP");
}

void MidiMap::loadFromFile (const juce::File& file)
{
    // An existing file (not a folder) only; documents that would exhaust the parser count as
    // unparsable (see XmlReading).
    const auto root = velmarin::xml::readFileIfTagMatches (file, "MIDIMAP");
    if (root == nullptr)
        return;

    entries.clear();
    // Every child element counts, whatever its tag; stray text between them is not an entry
    // (it would otherwise map controller 0, bank select, to the main volume).
    for (const auto* child : root->getChildIterator())
    {
        if (child->isTextElement())
            continue;
        auto* entry = entries.add (new MidiMapEntry());
        entry->cc = readIntAttribute (*child, "cc");
        entry->index = readIntAttribute (*child, "index");
    }
}

void MidiMap::assignController (int index, int cc, const juce::File& file)
{
    bool found = false;
    for (auto* entry : entries)
        if (entry->index == index)
        {
            entry->cc = cc;
            found = true;
        }
    if (! found)
    {
        auto* entry = entries.add (new MidiMapEntry());
        entry->cc = cc;
        entry->index = index;
    }

    // Change messages are delivered on the message loop; without one (a command-line tool, a test)
    // there is nobody to deliver them to.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        changes.sendChangeMessage();

    file.create();
    if (! file.existsAsFile())
        return;

    juce::XmlElement root ("MIDIMAP");
    for (const auto* entry : entries)
    {
        auto* midi = root.createNewChildElement ("midi");
        midi->setAttribute ("cc", entry->cc);
        midi->setAttribute ("index", entry->index);
    }
    // Written to a temporary file beside the map and moved over it, so a crash or a full disk
    // leaves the old map or the new one, never half of one.
    root.writeTo (file);
}

int MidiMap::findParameterIndex (int cc) const noexcept
{
    for (const auto* entry : entries)
        if (entry->cc == cc)
            return entry->index;
    return -1;
}
