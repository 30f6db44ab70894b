#include "EngineText.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using velmarin::test::makeProcessor;
using velmarin::test::notesText;
using velmarin::test::poolText;
using velmarin::test::soundingText;

namespace
{
struct ChordStep
{
    int note;
    int velocity;
    bool isNoteOff;
};

ChordStep press (int note, int velocity = 100)
{
    return { note, velocity, false };
}
ChordStep release (int note)
{
    return { note, 0, true };
}

struct ChordCase
{
    const char* name;
    std::vector<ChordStep> steps;
    const char* held;     ///< heldChordNotes afterwards
    const char* chord;    ///< currentChord afterwards
    const char* sounding; ///< chord voices that hold on afterwards
};

const ChordCase chordCases[] = {
    { "OneNoteIsMajorWithOctave", { press (60) }, "60", "60 64 67 72", "60 64 67 72" },
    { "TwoNotesAreMinorOnTheLower", { press (60), press (64) }, "60 64", "60 63 67 72", "60 63 67 72" },
    { "ThreeNotesSoundThemselves", { press (60), press (64), press (67) }, "60 64 67", "60 64 67 72", "60 64 67 72" },
    { "ReleasingTheRootLeavesTwo",
      { press (60), press (64), press (67), release (60) },
      "64 67",
      "64 67 71 76",
      "64 67 71 76" },
    { "MoreThanThreeTakeTheLowestThree",
      { press (70), press (62), press (65), press (60) },
      "60 62 65 70",
      "60 62 65 72",
      "60 62 65 72" },
    { "SameNoteTwiceIsTwoNotes", { press (60), press (60) }, "60 60", "60 63 67 72", "60 63 67 72" },
    { "OneOfTwoSameNotesReleased", { press (60), press (60), release (60) }, "60", "60 64 67 72", "60 64 67 72" },
    { "LowestNoteZeroStartsNothing", { press (50), press (0) }, "0 50", "50 54 57 62", "" },
    { "NotesWrapAtTwoHundredFiftySix", { press (-6) }, "250", "250 254 1 6", "1 6 250 254" },
    { "ReleasingTheLastNoteStartsNothing", { press (60), release (60) }, "", "60 64 67 72", "" },
    { "ReleasingAnUnheldNoteRevoices", { press (60), release (61) }, "60", "60 64 67 72", "60 64 67 72" },
    { "ReleaseWithNothingHeld", { release (60) }, "", "0 0 0 0", "" },
};

void PrintTo (const ChordCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChordEngine : public ::testing::TestWithParam<ChordCase>
{
};
} // namespace

TEST_P (ChordEngine, BuildsTheChordFromTheHeldNotes)
{
    const auto& c = GetParam();
    auto processor = makeProcessor();
    for (const auto& step : c.steps)
        processor->handleChordNote (step.note, step.velocity, step.isNoteOff);

    EXPECT_EQ (notesText (processor->heldChordNotes), c.held);
    EXPECT_EQ (notesText (processor->currentChord), c.chord);
    EXPECT_EQ (soundingText (processor->chordVoices), c.sounding);
    EXPECT_EQ (soundingText (processor->melodyVoices), "");
}

INSTANTIATE_TEST_SUITE_P (Cases, ChordEngine, ::testing::ValuesIn (chordCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (ChordEngineVoices, EveryEventReattacksTheWholeChord)
{
    auto processor = makeProcessor();
    processor->handleChordNote (60, 90, false);
    processor->handleChordNote (64, 40, false);

    // The old chord 60 64 67 72 releases; its notes that come back fall fast under the new voices.
    EXPECT_EQ (poolText (processor->chordVoices), "60 60f 63 64r 67 67f 72 72f");
    EXPECT_EQ (processor->chordVelocity, 40);

    // A note-off re-voices with the velocity of the last note-on.
    processor->handleChordNote (64, 0, true);
    EXPECT_EQ (soundingText (processor->chordVoices), "60 64 67 72");
    for (const auto& voice : processor->chordVoices)
        if (voice.active && voice.stage != 3)
        {
            EXPECT_DOUBLE_EQ (voice.gain, 0.5 * 40.0 / 127.0) << voice.note;
        }
}

TEST (ChordEngineVoices, PanicEmptiesTheHeldNotes)
{
    auto processor = makeProcessor();
    processor->handleChordNote (60, 100, false);
    processor->handleChordNote (64, 100, false);

    processor->requestPanic();
    velmarin::test::runBlock (*processor, 0);
    EXPECT_TRUE (processor->heldChordNotes.isEmpty());
    EXPECT_EQ (soundingText (processor->chordVoices), "");

    processor->handleChordNote (67, 100, false);
    EXPECT_EQ (notesText (processor->heldChordNotes), "67");
    EXPECT_EQ (notesText (processor->currentChord), "67 71 74 79");
    EXPECT_EQ (soundingText (processor->chordVoices), "67 71 74 79");
}

TEST (ChordEngineVoices, AFullListLeavesOutFurtherNotes)
{
    auto processor = makeProcessor();
    const int reserve = velmarin::limits::heldChordNotesReserve;
    for (int k = 0; k < reserve; ++k)
        processor->handleChordNote (100, 100, false);
    ASSERT_EQ (processor->heldChordNotes.size(), reserve);

    // No room for 50: the list stays as it was, and the chord is re-voiced from it.
    processor->handleChordNote (50, 77, false);
    EXPECT_EQ (processor->heldChordNotes.size(), reserve);
    EXPECT_EQ (processor->heldChordNotes.getFirst(), 100);
    EXPECT_EQ (processor->chordVelocity, 77);
    EXPECT_EQ (notesText (processor->currentChord), "100 100 100 112");

    // Once a note is released there is room again.
    processor->handleChordNote (100, 0, true);
    processor->handleChordNote (50, 100, false);
    EXPECT_EQ (processor->heldChordNotes.size(), reserve);
    EXPECT_EQ (processor->heldChordNotes.getFirst(), 50);
    EXPECT_EQ (notesText (processor->currentChord), "50 100 100 62");
}
