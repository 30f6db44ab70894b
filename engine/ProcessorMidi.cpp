// The MIDI pass and the chord engine.
#include "engine/OstrelAudioProcessor.h"

#include <algorithm>

namespace
{
constexpr int noteOffStatus = 0x80, noteOnStatus = 0x90, controllerStatus = 0xB0, programChangeStatus = 0xC0,
              pitchBendStatus = 0xE0;
constexpr int sustainController = 64, allSoundOffController = 120, allNotesOffController = 123;
} // namespace

void OstrelAudioProcessor::handleMidi (const juce::MidiBuffer& midiMessages) noexcept
{
    for (const auto metadata : midiMessages)
    {
        if (metadata.numBytes <= 0)
            continue;

        // Data bytes a short message does not carry read as 0.
        const int status = metadata.data[0];
        const int d1 = metadata.numBytes > 1 ? metadata.data[1] : 0;
        const int d2 = metadata.numBytes > 2 ? metadata.data[2] : 0;
        const int type = status & 0xF0;

        // All Notes Off and All Sound Off act on every voice, then still reach the controller map.
        if (type == controllerStatus && (d1 == allNotesOffController || d1 == allSoundOffController))
        {
            if (d1 == allSoundOffController)
                fastReleaseAllVoices();
            else
                releaseAllVoices();
        }

        if (type == noteOnStatus && d2 != 0)
        {
            // Parameters written here tell their listeners later: JUCE calls them under its locks.
            if (splitLearn.exchange (false) && split_note->get() != d1)
                parameterNotifier.setValue (*split_note, split_note->convertTo0to1 (static_cast<float> (d1)));
            routeNote (status, d1, d2, false);
        }
        else if (type == noteOffStatus || type == noteOnStatus)
        {
            routeNote (status, d1, d2, true);
        }
        else if (type == pitchBendStatus)
        {
            pitchBend = static_cast<float> ((d2 << 7) | d1) / 16384.0f;
        }
        else if (type == controllerStatus && d1 == sustainController)
        {
            sustainPedal = d2 >= 64;
        }
        else if (type == programChangeStatus)
        {
            clearAllVoices();
        }
        else if (type == controllerStatus)
        {
            const int index = midiMap.findParameterIndex (d1);
            const auto& parameters = getParameters();
            if (index >= 0 && index < parameters.size())
                parameterNotifier.setValue (*parameters.getUnchecked (index), static_cast<float> (d2) / 127.0f);

            // The modulation wheel is also the main volume, mapped or not.
            if (const float volume = static_cast<float> (d2) / 127.0f; d1 == 1 && MAIN_mainout->get() != volume)
                parameterNotifier.setValue (*MAIN_mainout, MAIN_mainout->convertTo0to1 (volume));
        }
        // Aftertouch, channel pressure and system messages play no part.
    }
}

void OstrelAudioProcessor::routeNote (int status, int d1, int d2, bool isNoteOff) noexcept
{
    // Read now, not when the note started: a note-off after a transposition change may miss its voice.
    const int transposed = d1 + Transpose->get();
    const int melodyNote = transposed + 12 * Octave_High->get();
    const int chordNote = transposed + 12 * Octave_Low->get();
    const int chordVelocityNow = static_cast<int> (CHORD_volume->get() * static_cast<float> (d2));

    bool toMelody, toChords;
    if (split_active->get())
    {
        toMelody = d1 >= split_note->get();
        toChords = ! toMelody;
    }
    else
    {
        const int channel = (status & 0x0F) + 1;
        toMelody = channel == high_channel->get();
        toChords = channel == low_channel->get();
    }

    if (toMelody)
        handleNote (0, melodyNote, isNoteOff ? 0 : d2);
    if (toChords)
        handleChordNote (chordNote, chordVelocityNow, isNoteOff);
}

void OstrelAudioProcessor::handleChordNote (int note, int velocity, bool isNoteOff) noexcept
{
    for (const auto sounding : currentChord)
        handleNote (1, sounding, 0);

    const auto held = static_cast<juce::uint8> (note);
    int startVelocity = velocity;
    if (! isNoteOff)
    {
        chordVelocity = static_cast<juce::uint8> (velocity);
        // The list never outgrows the storage reserved at construction: growing it would allocate
        // on the audio thread. Only a stream of unanswered note-ons gets this far; the extra note
        // is left out of the list and the chord is re-voiced from the notes that are in it.
        if (heldChordNotes.size() < velmarin::limits::heldChordNotesReserve)
            heldChordNotes.addUsingDefaultSort (held);
    }
    else
    {
        if (heldChordNotes.isEmpty())
            return;
        startVelocity = chordVelocity;
        const int index = heldChordNotes.indexOf (held);
        if (index >= 0)
            heldChordNotes.remove (index);
        if (heldChordNotes.size() >= 2)
            std::sort (heldChordNotes.begin(), heldChordNotes.end());
    }

    if (heldChordNotes.isEmpty() || heldChordNotes.getFirst() == 0)
        return;

    // Unsigned 8-bit notes: a chord on a wrapped low note wraps on up through 255 to 0.
    const juce::uint8 lowest = heldChordNotes.getFirst();
    const auto above = [lowest] (int semitones) { return static_cast<juce::uint8> (lowest + semitones); };
    switch (heldChordNotes.size())
    {
        case 1: // major triad and octave
            currentChord[1] = above (4);
            currentChord[2] = above (7);
            break;
        case 2: // minor triad on the lower note and octave; the upper note is not sounded
            currentChord[1] = above (3);
            currentChord[2] = above (7);
            break;
        default: // the three lowest notes and octave
            currentChord[1] = heldChordNotes[1];
            currentChord[2] = heldChordNotes[2];
            break;
    }
    currentChord[0] = lowest;
    currentChord[3] = above (12);

    for (const auto chordNote : currentChord)
        handleNote (1, chordNote, startVelocity);
}
