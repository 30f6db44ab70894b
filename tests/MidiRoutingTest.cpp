/*
 * Runs table-driven MIDI scenarios through a processor and checks where notes land and what they
 * change. Each Scenario is a list of Steps; run() gathers consecutive MIDI steps into one
 * zero-length block and flushes it before any parameter change or Split learn arming. Afterwards
 * the test compares the melody pool, chord pool and held chord notes, in text form, with the
 * expected strings. It then checks only the optional fields a scenario sets: parameter values in
 * their own ranges, sustain, pitch bend, Split learn and chord velocity. Entries in mapFirst are
 * put ahead of the default map, so they win over it.
 */
#include "EngineTestAccess.h"
#include "EngineText.h"
#include "ScratchHome.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

using velmarin::test::EngineTestAccess;
using velmarin::test::makeProcessor;
using velmarin::test::notesText;
using velmarin::test::poolText;
using velmarin::test::runBlock;

namespace
{
/** One thing that happens to the processor: MIDI bytes (consecutive ones share a block), a
    parameter set as the editor would, or the "Split learn" switch turned on. */
struct Step
{
    std::vector<juce::uint8> bytes;
    const char* parameterID = nullptr;
    float value = 0.0f;
    bool armSplitLearn = false;
};

juce::uint8 byte (int value)
{
    return static_cast<juce::uint8> (value);
}
// channel runs from 1 to 16; the status byte's low four bits carry channel - 1.
Step on (int channel, int note, int velocity = 100)
{
    return { { byte (0x90 + channel - 1), byte (note), byte (velocity) } };
}
Step off (int channel, int note)
{
    // Note-off with release velocity 64.
    return { { byte (0x80 + channel - 1), byte (note), byte (64) } };
}
Step cc (int channel, int controller, int value)
{
    return { { byte (0xB0 + channel - 1), byte (controller), byte (value) } };
}
Step program (int channel, int number)
{
    return { { byte (0xC0 + channel - 1), byte (number) } };
}
Step bend (int channel, int value)
{
    // Pitch bend sends 14 bits as the low 7 bits, then the high 7; for example, 12345 gives 57 and
    // 96.
    return { { byte (0xE0 + channel - 1), byte (value & 127), byte (value >> 7) } };
}
Step raw (std::vector<juce::uint8> bytes)
{
    // For messages the helpers cannot build: velocity-zero note-ons, short or system messages.
    return { std::move (bytes) };
}
Step set (const char* id, float value)
{
    return { {}, id, value };
}
Step learn()
{
    return { {}, nullptr, 0.0f, true };
}

/** The plain value a controller value gives a parameter of range [minimum, maximum] with steps of
    0.01: the normalised value d2 / 127 mapped into the range and snapped to the nearest step. */
float fromController (float minimum, float maximum, int value)
{
    // For example, (0, 1, 64): 64 / 127 ≈ 0.504 becomes 50.4 steps, rounds to 50, and gives 0.50.
    const double plain = (maximum - minimum) * (value / 127.0);
    return static_cast<float> (minimum + 0.01 * std::floor (plain / 0.01 + 0.5));
}

struct Expected
{
    const char* id;
    float value;
};

struct Scenario
{
    const char* name;
    std::vector<Step> steps;
    const char* melody; ///< melody pool afterwards, as poolText gives it
    const char* chords; ///< chord pool afterwards
    const char* held;   ///< heldChordNotes afterwards
    std::vector<Expected> parameters = {};
    std::vector<MidiMapEntry> mapFirst = {}; ///< entries put in front of the default map
    // An unset optional is not checked.
    std::optional<bool> sustain = {};
    std::optional<float> bend = {};
    std::optional<bool> splitLearnAfter = {};
    std::optional<int> chordVelocity = {};
};

// Fields in order: name, steps, melody, chords, held, parameters, mapFirst, sustain, bend,
// splitLearnAfter, chordVelocity; empty braces skip a field. In the first scenario, with the split
// note left at 65, note 65 goes to the melody and 64 to the chord, both raised by 5. The chord is
// the root plus 4, 7 and 12 (69 73 76 81). In NegativeChordNoteWraps, 10 - 16 wraps to 250, and
// the chord's upper notes wrap past 255 to 1 and 6.
const Scenario scenarios[] = {
    { "SplitPointWithTranspose", { set ("Transpose", 5), on (1, 64), on (1, 65) }, "70", "69 73 76 81", "69" },
    { "OctavesShiftEachSection",
      { set ("Octave_High", 1), set ("Octave_Low", -1), on (1, 70), on (1, 60) },
      "82",
      "48 52 55 60",
      "48" },
    { "NegativeChordNoteWraps", { set ("Transpose", -16), on (1, 10) }, "", "1 6 250 254", "250" },
    { "SplitLearnInSplitMode",
      { learn(), on (1, 50), on (1, 49) },
      "50",
      "49 53 56 61",
      "49",
      { { "split_note", 50.0f } },
      {},
      {},
      {},
      false },
    { "SplitLearnInChannelMode",
      { set ("split_active", 0.0f), learn(), on (2, 80), on (1, 30) },
      "30",
      "80 84 87 92",
      "80",
      { { "split_note", 80.0f } },
      {},
      {},
      {},
      false },
    { "SplitLearnWaitsForANoteOnWithVelocity",
      { learn(), raw ({ 0x90, 40, 0 }), off (1, 41) },
      "",
      "",
      "",
      { { "split_note", 65.0f } },
      {},
      {},
      {},
      true },
    { "ChannelModeByChannel",
      { set ("split_active", 0.0f), on (1, 60), on (2, 72), on (5, 70) },
      "60",
      "72 76 79 84",
      "72" },
    { "ChannelModeEqualChannelsPlaysBoth",
      { set ("split_active", 0.0f), set ("low_channel", 1), set ("high_channel", 1), on (1, 60), on (3, 62) },
      "60",
      "60 64 67 72",
      "60" },
    { "NoteOnVelocityZeroIsNoteOff",
      { on (1, 70), on (1, 50), raw ({ 0x90, 70, 0 }), raw ({ 0x90, 50, 0 }) },
      "70r",
      "50r 54r 57r 62r",
      "" },
    { "NoteOffReleasesBothSections",
      { on (1, 70), on (1, 50), off (1, 70), off (1, 50) },
      "70r",
      "50r 54r 57r 62r",
      "" },
    { "NoteOffAfterTransposeChangeMissesItsNote",
      { on (1, 70), on (1, 50), set ("Transpose", 2), off (1, 70), off (1, 50) },
      "70",
      "50 50f 54 54f 57 57f 62 62f",
      "50" },
    { "SustainPedalHoldsAt64", { cc (1, 64, 64) }, "", "", "", { { "EQ_low", 1.0f } }, { { 64, 13 } }, true },
    { "SustainPedalLiftsAt63",
      { cc (1, 64, 127), cc (1, 64, 63) },
      "",
      "",
      "",
      { { "EQ_low", 1.0f } },
      { { 64, 13 } },
      false },
    { "AllNotesOffReleasesAndReachesTheMap",
      { on (1, 70), on (1, 50), cc (1, 123, 127) },
      "70r",
      "50r 54r 57r 62r",
      "50",
      { { "TREM_tremspeed", fromController (0.0f, 10.0f, 127) } },
      { { 123, 17 } } },
    { "AllSoundOffFallsFastAndReachesTheMap",
      { on (1, 70), on (1, 50), cc (1, 120, 0) },
      "70f",
      "50f 54f 57f 62f",
      "50",
      { { "TREM_tremapm", fromController (0.0f, 1.0f, 0) } },
      { { 120, 18 } } },
    { "ProgramChangeSilencesAndKeepsHeldNotes",
      { on (1, 70), on (1, 50), program (1, 5), on (1, 52) },
      "",
      "50 53 57 62",
      "50 52" },
    { "ModWheelSetsMainVolumeUnmapped", { cc (1, 1, 127) }, "", "", "", { { "MAIN_mainout", 1.0f } } },
    { "ModWheelAlsoMovesItsMappedParameter",
      { cc (1, 1, 64) },
      "",
      "",
      "",
      { { "REVERB_reverbmix", fromController (0.0f, 1.0f, 64) }, { "MAIN_mainout", fromController (0.0f, 1.0f, 64) } },
      { { 1, 21 } } },
    { "ControllersMoveParametersThroughTheDefaultMap",
      { cc (1, 12, 0), cc (1, 23, 100), cc (1, 27, 90), cc (1, 40, 127) },
      "",
      "",
      "",
      { { "MAIN_mainout", 0.0f },
        { "Octave_Low", std::round (-5.0f + 10.0f * 100.0f / 127.0f) },
        { "EQ_high", fromController (0.1778f, 5.6234f, 90) },
        { "CHORUS_choruson", 1.0f } } },
    { "ShortControllerMessageReadsValueZero", { raw ({ 0xB0, 12 }) }, "", "", "", { { "MAIN_mainout", 0.0f } } },
    { "ChordVelocityIsChordVolumeTimesVelocityTruncated",
      { cc (1, 13, 64), on (1, 50, 101) },
      "",
      "50 54 57 62",
      "50",
      { { "CHORD_volume", 0.5f } },
      {},
      {},
      {},
      {},
      50 },
    { "ChordVolumeZeroStartsNoChordVoices", { cc (1, 13, 0), on (1, 50) }, "", "", "50", {}, {}, {}, {}, {}, 0 },
    { "PitchBendTakesFourteenBits", { bend (1, 12345) }, "", "", "", {}, {}, {}, 12345.0f / 16384.0f },
    { "PitchBendTopIsJustUnderOne", { bend (1, 16383) }, "", "", "", {}, {}, {}, 16383.0f / 16384.0f },
    { "PressureAndSystemMessagesAreIgnored",
      { raw ({ 0xA0, 60, 100 }), raw ({ 0xD0, 90 }), raw ({ 0xF8 }), raw ({ 0xF0, 0x90, 60, 100, 0xF7 }) },
      "",
      "",
      "",
      { { "MAIN_mainout", 0.7f } },
      {},
      false,
      0.5f },
};

// Lets gtest print a scenario by its name.
void PrintTo (const Scenario& scenario, std::ostream* os)
{
    *os << scenario.name;
}

class MidiRouting : public ::testing::TestWithParam<Scenario>
{
protected:
    /** The value the engine reads from a parameter, in the parameter's own range. */
    float plainValue (const char* id) const
    {
        // Tries each parameter type in turn, so the value is the one the engine reads, in that
        // parameter's own range.
        auto* p = velmarin::findParameter (*processor, id);
        if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (p))
            return f->get();
        if (auto* i = dynamic_cast<juce::AudioParameterInt*> (p))
            return static_cast<float> (i->get());
        if (auto* b = dynamic_cast<juce::AudioParameterBool*> (p))
            return b->get() ? 1.0f : 0.0f;
        ADD_FAILURE() << "no parameter " << id;
        // NaN, so the EXPECT_NEAR fails as well as the recorded failure.
        return std::nanf ("");
    }

    void run (const std::vector<Step>& steps)
    {
        juce::MidiBuffer block;
        // Skips empty blocks, so a run of non-MIDI steps adds no extra blocks.
        const auto flush = [&]
        {
            if (! block.isEmpty())
                runBlock (*processor, 0, block);
            block.clear();
        };
        for (const auto& step : steps)
        {
            if (! step.bytes.empty())
            {
                // Every event sits at sample 0, in step order.
                block.addEvent (step.bytes.data(), static_cast<int> (step.bytes.size()), 0);
                continue;
            }
            // Earlier MIDI is processed before the parameter change, so later notes, note-offs
            // included, are read under the new setting.
            flush();
            if (step.armSplitLearn)
                processor->splitLearn = true;
            else
                velmarin::test::setParameter (*processor, step.parameterID, step.value);
        }
        flush();
    }

    velmarin::test::ScratchHome home;
    // Initialised after home in member order, so the processor is built while the scratch home
    // exists.
    std::unique_ptr<OstrelAudioProcessor> processor = makeProcessor();
};
} // namespace

TEST_P (MidiRouting, Scenario)
{
    const auto& s = GetParam();
    auto& entries = EngineTestAccess::midiMap (*processor).entries;
    ASSERT_EQ (entries.size(), 29);
    // Inserting in reverse at position 0 keeps mapFirst's own order at the front.
    for (auto it = s.mapFirst.rbegin(); it != s.mapFirst.rend(); ++it)
        entries.insert (0, new MidiMapEntry (*it));

    run (s.steps);

    EXPECT_EQ (poolText (*processor, VoicePool::melody), s.melody);
    EXPECT_EQ (poolText (*processor, VoicePool::chord), s.chords);
    EXPECT_EQ (velmarin::test::heldChordNotesText (*processor), s.held);
    for (const auto& expected : s.parameters)
        EXPECT_NEAR (plainValue (expected.id), expected.value, 1e-5f) << expected.id;
    if (s.sustain.has_value())
    {
        EXPECT_EQ (EngineView (*processor).sustainPedal(), *s.sustain);
    }
    if (s.bend.has_value())
    {
        EXPECT_EQ (EngineView (*processor).pitchBend(), *s.bend);
    }
    if (s.splitLearnAfter.has_value())
    {
        EXPECT_EQ (processor->splitLearn.load(), *s.splitLearnAfter);
    }
    if (s.chordVelocity.has_value())
    {
        EXPECT_EQ (EngineView (*processor).chordVelocity(), *s.chordVelocity);
    }
}

// Each scenario's name becomes its test name.
INSTANTIATE_TEST_SUITE_P (Scenarios, MidiRouting, ::testing::ValuesIn (scenarios),
                          [] (const auto& info) { return std::string (info.param.name); });
