// The chord section, played as a host would: notes on the chord channel, split off.
#include "EngineText.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using velmarin::test::heldChordNotesText;
using velmarin::test::makeProcessor;
using velmarin::test::notesText;
using velmarin::test::poolText;
using velmarin::test::runBlock;
using velmarin::test::setParameter;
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

/** A processor whose channel 2 reaches the chord section alone (split off, melody on channel 1),
    with the chord volume at 1 so that notes keep their velocities. */
std::unique_ptr<OstrelAudioProcessor> makeChordProcessor()
{
    auto processor = makeProcessor();
    setParameter (*processor, "split_active", 0.0f);
    setParameter (*processor, "low_channel", 2.0f);
    setParameter (*processor, "high_channel", 1.0f);
    setParameter (*processor, "CHORD_volume", 1.0f);
    return processor;
}

/** Plays the steps as MIDI on the chord channel in a block of no samples (nothing renders).
    Notes below 0 are played transposed down (Transpose, which the chord notes follow). */
void play (OstrelAudioProcessor& processor, const std::vector<ChordStep>& steps)
{
    int shift = 0;
    for (const auto& step : steps)
        shift = std::min (shift, step.note);
    setParameter (processor, "Transpose", static_cast<float> (shift));

    juce::MidiBuffer midi;
    for (const auto& step : steps)
        midi.addEvent (step.isNoteOff
                           ? juce::MidiMessage::noteOff (2, step.note - shift)
                           : juce::MidiMessage::noteOn (2, step.note - shift, static_cast<juce::uint8> (step.velocity)),
                       0);
    runBlock (processor, 0, midi);
}

void play (OstrelAudioProcessor& processor, ChordStep step)
{
    play (processor, std::vector<ChordStep>{ step });
}

class ChordEngineCases : public ::testing::TestWithParam<ChordCase>
{
};
} // namespace

TEST_P (ChordEngineCases, BuildsTheChordFromTheHeldNotes)
{
    const auto& c = GetParam();
    auto processor = makeChordProcessor();
    play (*processor, c.steps);

    const EngineView view (*processor);
    EXPECT_EQ (heldChordNotesText (*processor), c.held);
    EXPECT_EQ (notesText (view.currentChord()), c.chord);
    EXPECT_EQ (soundingText (*processor, VoicePool::chord), c.sounding);
    EXPECT_EQ (soundingText (*processor, VoicePool::melody), "");
}

INSTANTIATE_TEST_SUITE_P (Cases, ChordEngineCases, ::testing::ValuesIn (chordCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (ChordEngineVoices, EveryEventReattacksTheWholeChord)
{
    auto processor = makeChordProcessor();
    const EngineView view (*processor);
    play (*processor, press (60, 90));
    play (*processor, press (64, 40));

    // The old chord 60 64 67 72 releases; its notes that come back fall fast under the new voices.
    EXPECT_EQ (poolText (*processor, VoicePool::chord), "60 60f 63 64r 67 67f 72 72f");
    EXPECT_EQ (view.chordVelocity(), 40);

    // A note-off re-voices with the velocity of the last note-on.
    play (*processor, release (64));
    EXPECT_EQ (soundingText (*processor, VoicePool::chord), "60 64 67 72");
    for (int k = 0; k < EngineView::voicesPerPool; ++k)
        if (const auto& voice = view.voice (VoicePool::chord, k); voice.active && voice.stage != EnvelopeStage::release)
        {
            EXPECT_DOUBLE_EQ (voice.gain, 0.5 * 40.0 / 127.0) << voice.note;
        }
}

TEST (ChordEngineVoices, PanicEmptiesTheHeldNotes)
{
    auto processor = makeChordProcessor();
    const EngineView view (*processor);
    play (*processor, { press (60), press (64) });

    processor->requestPanic();
    runBlock (*processor, 0);
    EXPECT_EQ (view.numHeldChordNotes(), 0);
    EXPECT_EQ (soundingText (*processor, VoicePool::chord), "");

    play (*processor, press (67));
    EXPECT_EQ (heldChordNotesText (*processor), "67");
    EXPECT_EQ (notesText (view.currentChord()), "67 71 74 79");
    EXPECT_EQ (soundingText (*processor, VoicePool::chord), "67 71 74 79");
}

TEST (ChordEngineVoices, AFullListLeavesOutFurtherNotes)
{
    auto processor = makeChordProcessor();
    const EngineView view (*processor);
    const int reserve = velmarin::limits::heldChordNotesReserve;
    play (*processor, std::vector<ChordStep> (static_cast<std::size_t> (reserve), press (100)));
    ASSERT_EQ (view.numHeldChordNotes(), reserve);

    // No room for 50: the list stays as it was, and the chord is re-voiced from it.
    play (*processor, press (50, 77));
    EXPECT_EQ (view.numHeldChordNotes(), reserve);
    EXPECT_EQ (view.heldChordNote (0), 100);
    EXPECT_EQ (view.chordVelocity(), 77);
    EXPECT_EQ (notesText (view.currentChord()), "100 100 100 112");

    // Once a note is released there is room again.
    play (*processor, { release (100), press (50) });
    EXPECT_EQ (view.numHeldChordNotes(), reserve);
    EXPECT_EQ (view.heldChordNote (0), 50);
    EXPECT_EQ (notesText (view.currentChord()), "50 100 100 62");
}
