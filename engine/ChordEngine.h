#pragma once

#include "engine/EngineLimits.h"
#include "engine/JuceIncludes.h"

/** The chord section: keeps the notes held below the split (or on the chord channel) and voices a
    four-note chord from them, the lowest held note at the bottom:
    - one note held: its major triad and octave;
    - two: the minor triad on the lower one and octave (the upper note is not sounded);
    - three or more: the three lowest and the octave of the lowest.
    Audio thread (or the owner of the engine); no allocation. */
class ChordEngine
{
public:
    ChordEngine();

    /** What one chord-section note does to the chord pool: every note of the old chord is
        released, then, when starts is set, every note of the new chord starts at velocity. */
    struct Change
    {
        juce::uint8 released[4]{};
        juce::uint8 started[4]{};
        int velocity = 0;
        bool starts = false;
    };

    /** A chord-section note on, or off (isNoteOff), with the velocity it arrives with. */
    Change handleNote (int note, int velocity, bool isNoteOff) noexcept;

    /** Forgets every held note (the panic action); the chord last voiced stays as it is. */
    void clearHeldNotes() noexcept { heldNotes.clearQuick(); }

    int numHeldNotes() const noexcept { return heldNotes.size(); }
    juce::uint8 heldNote (int index) const noexcept { return heldNotes[index]; }
    const juce::uint8 (&chord() const noexcept)[4] { return currentChord; }
    juce::uint8 velocity() const noexcept { return chordVelocity; }

private:
    juce::uint8 currentChord[4]{};
    // A minimum allocation keeps removals from shrinking the storage on the audio thread.
    juce::Array<juce::uint8, juce::DummyCriticalSection, velmarin::limits::heldChordNotesReserve> heldNotes;
    juce::uint8 chordVelocity = 0;

    JUCE_DECLARE_NON_COPYABLE (ChordEngine)
};
