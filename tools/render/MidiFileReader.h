#pragma once

#include "engine/JuceIncludes.h"

#include <vector>

/** One channel message of a Standard MIDI File and its time from the start of the file. */
struct FileMidiMessage
{
    double seconds = 0.0;
    juce::MidiMessage message;
};

/** Reads the channel messages of a Standard MIDI File (format 0, 1 or 2, bare or in a RIFF RMID
    wrapper) exactly as the file holds them: nothing added, dropped or changed. A message written
    in running status comes out as the complete message it stands for; a note-on with velocity 0
    stays a note-on. The tracks are merged in time order; at equal times an earlier track comes
    first, and within a track the file's own order holds. Tempo meta events set the times (taken
    from every track, the last at a tick winning), an end-of-track event ends its track, other
    meta events and system-exclusive events are skipped.

    On a malformed file returns false and sets error to a short reason. */
bool readMidiFileMessages (const juce::MemoryBlock& file, std::vector<FileMidiMessage>& messages, juce::String& error);
