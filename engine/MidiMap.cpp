#include "engine/MidiMap.h"

juce::File MidiMap::getDefaultFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Parvell")
        .getChildFile ("Velmarin")
        .getChildFile ("MIDIMAP");
}

void MidiMap::loadFromFile (const juce::File&) {}

void MidiMap::assignController (int, int, const juce::File&) {}

int MidiMap::findParameterIndex (int) const noexcept { return -1; }
