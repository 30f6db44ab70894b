// The chord section's engine: held notes in, four chord notes out.
#include "engine/ChordEngine.h"

#include <algorithm>

ChordEngine::ChordEngine()
{
    // Reserving rounds the storage up past the array's minimum allocation, and the first removal
    // would then shrink it back, on the audio thread. One removal here settles it at exactly the
    // minimum, which removals never shrink and the chord engine never outgrows.
    heldNotes.ensureStorageAllocated (velmarin::limits::heldChordNotesReserve);
    heldNotes.add (0);
    heldNotes.remove (0);
}

ChordEngine::Change ChordEngine::handleNote (int note, int velocity, bool isNoteOff) noexcept
{
    Change change;
    std::copy (std::begin (currentChord), std::end (currentChord), change.released);

    const auto held = static_cast<juce::uint8> (note);
    int startVelocity = velocity;
    if (! isNoteOff)
    {
        chordVelocity = static_cast<juce::uint8> (velocity);
        // The list never outgrows the storage reserved at construction: growing it would allocate
        // on the audio thread. Only a stream of unanswered note-ons gets this far; the extra note
        // is left out of the list and the chord is re-voiced from the notes that are in it.
        if (heldNotes.size() < velmarin::limits::heldChordNotesReserve)
            heldNotes.addUsingDefaultSort (held);
    }
    else
    {
        if (heldNotes.isEmpty())
            return change;
        startVelocity = chordVelocity;
        const int index = heldNotes.indexOf (held);
        if (index >= 0)
            heldNotes.remove (index);
        if (heldNotes.size() >= 2)
            std::sort (heldNotes.begin(), heldNotes.end());
    }

    if (heldNotes.isEmpty() || heldNotes.getFirst() == 0)
        return change;

    // Unsigned 8-bit notes: a chord on a wrapped low note wraps on up through 255 to 0.
    const juce::uint8 lowest = heldNotes.getFirst();
    const auto above = [lowest] (int semitones) { return static_cast<juce::uint8> (lowest + semitones); };
    switch (heldNotes.size())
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
            currentChord[1] = heldNotes[1];
            currentChord[2] = heldNotes[2];
            break;
    }
    currentChord[0] = lowest;
    currentChord[3] = above (12);

    std::copy (std::begin (currentChord), std::end (currentChord), change.started);
    change.velocity = startVelocity;
    change.starts = true;
    return change;
}
