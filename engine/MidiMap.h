#pragma once

#include "engine/JuceIncludes.h"

/** One controller-to-parameter assignment. */
struct MidiMapEntry
{
    int cc = 0;    ///< MIDI controller number
    int index = 0; ///< parameter index in creation order
};

/** Map from MIDI controller numbers to parameter indices, kept in the file "MIDIMAP".
    Built and written on the message thread in the processor's constructor; afterwards only read. */
class MidiMap
{
public:
    juce::ChangeBroadcaster changes;
    juce::OwnedArray<MidiMapEntry> entries;

    /** The map file: Parvell/Velmarin/MIDIMAP in the user's application-data folder. */
    static juce::File getDefaultFile();

    /** Replaces the entries with the file's when it holds a "MIDIMAP" document. */
    void loadFromFile (const juce::File& file);

    /** Gives every entry for index the controller cc (or appends one), then rewrites file. */
    void assignController (int index, int cc, const juce::File& file);

    /** Index of the first entry for cc, or -1. Audio thread; no allocation. */
    int findParameterIndex (int cc) const noexcept;
};
