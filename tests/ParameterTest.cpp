/*
 * Checks the processor's 29 parameters against a fixed table of IDs, names, kinds, ranges and
 * defaults, one parameterised test per index, all sharing one processor built once for the suite.
 * Further tests check the split switch's label and On/Off text, that the processor's named
 * pointers carry the matching IDs, how bool, float and int parameters read back, and that
 * assigning an unchanged value notifies no listener. Expected normalised defaults are derived from
 * the table by snapping to the range's step before dividing by the range width.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Selects which JUCE parameter subclass an entry must be and how its default is compared.
enum class Kind
{
    Float,
    Int,
    Bool
};

// One row of the table; minimum, maximum and defaultValue are all in real units, with defaultValue
// read as an integer for Int and as on when at least 0.5 for Bool.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    Kind kind;
    float minimum, maximum, defaultValue;
};

// The published parameter table: index order, IDs and names are stored formats.
const ExpectedParameter expectedParameters[] = {
    { "MAIN_mainout", "Main output Vol.", Kind::Float, 0.0f, 1.0f, 0.7f },
    { "CHORD_volume", "Chord output Vol.", Kind::Float, 0.0f, 1.0f, 1.0f },
    { "ADSR_attack_high", "Attack upper", Kind::Float, 0.0f, 1.0f, 0.0f },
    { "ADSR_decay_high", "Decay upper", Kind::Float, 0.0f, 1.0f, 0.0f },
    { "ADSR_sustain_high", "Sustain upper", Kind::Float, 0.0f, 1.0f, 1.0f },
    { "ADSR_release_high", "Release upper", Kind::Float, 0.01f, 1.0f, 0.01f },
    { "split_active", "Split", Kind::Bool, 0.0f, 1.0f, 1.0f },
    { "split_note", "Split note", Kind::Int, 0.0f, 127.0f, 65.0f },
    { "low_channel", "Midi channel chords", Kind::Int, 1.0f, 16.0f, 2.0f },
    { "high_channel", "Midi channel melody", Kind::Int, 1.0f, 16.0f, 1.0f },
    { "Transpose", "Transpose semitone", Kind::Int, -24.0f, 24.0f, 0.0f },
    { "Octave_Low", "Transpose octave chords", Kind::Int, -5.0f, 5.0f, 0.0f },
    { "Octave_High", "Transpose octave melody", Kind::Int, -5.0f, 5.0f, 0.0f },
    { "EQ_low", "EQ Low", Kind::Float, 0.1778f, 5.6234f, 1.0f },
    { "EQ_mid", "EQ Mid", Kind::Float, 0.1778f, 5.6234f, 1.0f },
    { "EQ_high", "EQ High", Kind::Float, 0.1778f, 5.6234f, 1.0f },
    { "EQ_eqon", "EQ On/Off", Kind::Bool, 0.0f, 1.0f, 0.0f },
    { "TREM_tremspeed", "Tremolo Speed", Kind::Float, 0.0f, 10.0f, 3.0f },
    { "TREM_tremapm", "Tremolo Amplitude", Kind::Float, 0.0f, 1.0f, 0.5f },
    { "TREM_tremon", "Tremolo On/Off", Kind::Bool, 0.0f, 1.0f, 0.0f },
    { "TREM_stereo", "Tremolo Stereo", Kind::Bool, 0.0f, 1.0f, 0.0f },
    { "REVERB_reverbmix", "Reverb Mix", Kind::Float, 0.0f, 1.0f, 0.3f },
    { "REVERB_reverbrefecl", "Reverb Reflection Fact.", Kind::Float, 0.0f, 1.0f, 0.3f },
    { "REVERB_roomsize", "Reverb Room Size", Kind::Float, 1.0f, 10.0f, 1.0f },
    { "REVERB_tail", "Reverb Tail", Kind::Float, 0.0f, 1.0f, 0.2f },
    { "REVERB_reverbon", "Reverb  On/Off", Kind::Bool, 0.0f, 1.0f, 0.0f },
    { "CHORUS_chorusdelay", "Chorus Speed.", Kind::Float, 0.3f, 8.0f, 3.0f },
    { "CHORUS_chorusmix", "Chorus Streng.", Kind::Float, 0.1f, 1.0f, 0.5f },
    { "CHORUS_choruson", "Chorus  On/Off", Kind::Bool, 0.0f, 1.0f, 0.0f },
};

// Parameterised over indices 0 to 28 into expectedParameters. One processor is created in
// SetUpTestSuite and shared by every instance, so no test here may change a parameter, or a later
// index would no longer read its default.
class ParameterTable : public ::testing::TestWithParam<int>
{
protected:
    // release() hands ownership to the raw static pointer, which TearDownTestSuite deletes.
    static void SetUpTestSuite() { processor = velmarin::test::makeProcessor (48000.0, 512, false).release(); }
    static void TearDownTestSuite()
    {
        delete processor;
        processor = nullptr;
    }
    static OstrelAudioProcessor* processor;
};

OstrelAudioProcessor* ParameterTable::processor = nullptr;

TEST_P (ParameterTable, MatchesPublishedEntry)
{
    const int index = GetParam();
    // GetParam() runs from 0 to 28, all inside the 29-entry table.
    const auto& expected = expectedParameters[index];
    // Fatal and checked before indexing getParameters(), so a missing parameter stops the test
    // here instead of reading past the array.
    ASSERT_EQ (processor->getParameters().size(), 29);

    // Only RangedAudioParameter exposes the ID and the normalisable range; a null here means the
    // parameter at this index has some other type.
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor->getParameters()[index]);
    ASSERT_NE (parameter, nullptr);
    EXPECT_EQ (parameter->getParameterID(), juce::String (expected.id));
    // Up to 100 characters are allowed, more than any name in the table, so the full name is
    // compared.
    EXPECT_EQ (parameter->getName (100), juce::String (expected.name));
    // The parameter's own index must equal its position in getParameters().
    EXPECT_EQ (parameter->getParameterIndex(), index);
    EXPECT_EQ (parameter->getVersionHint(), 1);

    const auto& range = parameter->getNormalisableRange();
    // Exact float comparisons: the table literals must match the processor's range ends bit for
    // bit.
    EXPECT_EQ (range.start, expected.minimum);
    EXPECT_EQ (range.end, expected.maximum);

    switch (expected.kind)
    {
        // Floats must also keep a 0.01 interval and a linear skew of 1, and get() returns the
        // unsnapped real-unit default, e.g. 1.0 for EQ_low.
        case Kind::Float:
            ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameter), nullptr);
            EXPECT_EQ (range.interval, 0.01f);
            EXPECT_EQ (range.skew, 1.0f);
            EXPECT_EQ (dynamic_cast<juce::AudioParameterFloat*> (parameter)->get(), expected.defaultValue);
            break;
        // The table's float is truncated to compare, e.g. 65.0 becomes 65 for split_note.
        case Kind::Int:
            ASSERT_NE (dynamic_cast<juce::AudioParameterInt*> (parameter), nullptr);
            EXPECT_EQ (dynamic_cast<juce::AudioParameterInt*> (parameter)->get(),
                       static_cast<int> (expected.defaultValue));
            break;
        case Kind::Bool:
            ASSERT_NE (dynamic_cast<juce::AudioParameterBool*> (parameter), nullptr);
            // split_active's 1.0 gives true; every other Bool default is 0.0 and gives false.
            EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (parameter)->get(), expected.defaultValue >= 0.5f);
            break;
    }

    // JUCE reports a value snapped to the range's 0.01 grid: EQ gains of 1 report 0.9978.
    const float step = expected.kind == Kind::Float ? 0.01f : 1.0f;
    // For EQ_low: (1.0 - 0.1778) / 0.01 = 82.22 rounds to 82, so snapped = 0.1778 + 0.82 = 0.9978.
    // Int and Bool defaults are whole numbers over whole minimums, so a step of 1 leaves them
    // unchanged.
    const float snapped = expected.minimum + step * std::round ((expected.defaultValue - expected.minimum) / step);
    // Worked values: EQ_low gives 0.82 / 5.4456 ≈ 0.1506, split_note 65 / 127 ≈ 0.5118.
    const float normalisedDefault = (snapped - expected.minimum) / (expected.maximum - expected.minimum);
    EXPECT_FLOAT_EQ (parameter->getDefaultValue(), normalisedDefault);
    // The current value must equal the default too, since nothing touches the shared processor's
    // parameters.
    EXPECT_FLOAT_EQ (parameter->getValue(), normalisedDefault);
}

// Range (0, 29) is half-open, giving 0 to 28; each instance is named after its parameter ID, made
// only of letters, digits and underscores as gtest requires.
INSTANTIATE_TEST_SUITE_P (AllParameters, ParameterTable, ::testing::Range (0, 29),
                          [] (const auto& info) { return std::string (expectedParameters[info.param].id); });

// getText's second argument is a length limit, yet 0 and 1 still give the full word, so
// split_active's text ignores that limit.
TEST (Parameters, SplitActiveHasItsLabelAndOnOffText)
{
    auto processor = velmarin::test::makeProcessor (48000.0, 512, false);
    // Index 6 is split_active in the table above.
    auto* split = processor->getParameters()[6];
    EXPECT_EQ (split->getLabel(), "Split is active");
    EXPECT_EQ (split->getCurrentValueAsText(), "On");
    EXPECT_EQ (split->getText (0.0f, 10), "Off");
    EXPECT_EQ (split->getText (1.0f, 0), "On");
    EXPECT_EQ (split->getText (0.0f, 1), "Off");
    // Other booleans keep JUCE's own text.
    EXPECT_EQ (processor->getParameters()[16]->getLabel(), "");
}

// The named pointers are listed in an order different from the table: this checks that each points
// at the right parameter, not index order.
TEST (Parameters, PointersNameTheirParameters)
{
    auto processor = velmarin::test::makeProcessor (48000.0, 512, false);
    const std::pair<juce::RangedAudioParameter*, const char*> pointers[] = {
        { processor->MAIN_mainout, "MAIN_mainout" },
        { processor->CHORD_volume, "CHORD_volume" },
        { processor->ADSR_attack_high, "ADSR_attack_high" },
        { processor->ADSR_release_high, "ADSR_release_high" },
        { processor->ADSR_decay_high, "ADSR_decay_high" },
        { processor->ADSR_sustain_high, "ADSR_sustain_high" },
        { processor->split_note, "split_note" },
        { processor->split_active, "split_active" },
        { processor->low_channel, "low_channel" },
        { processor->high_channel, "high_channel" },
        { processor->Transpose, "Transpose" },
        { processor->Octave_Low, "Octave_Low" },
        { processor->Octave_High, "Octave_High" },
        { processor->EQ_low, "EQ_low" },
        { processor->EQ_mid, "EQ_mid" },
        { processor->EQ_high, "EQ_high" },
        { processor->EQ_eqon, "EQ_eqon" },
        { processor->TREM_tremspeed, "TREM_tremspeed" },
        { processor->TREM_tremapm, "TREM_tremapm" },
        { processor->TREM_tremon, "TREM_tremon" },
        { processor->TREM_stereo, "TREM_stereo" },
        { processor->REVERB_reverbmix, "REVERB_reverbmix" },
        { processor->REVERB_roomsize, "REVERB_roomsize" },
        { processor->REVERB_tail, "REVERB_tail" },
        { processor->REVERB_reverbrefecl, "REVERB_reverbrefecl" },
        { processor->REVERB_reverbon, "REVERB_reverbon" },
        { processor->CHORUS_chorusmix, "CHORUS_chorusmix" },
        { processor->CHORUS_chorusdelay, "CHORUS_chorusdelay" },
        { processor->CHORUS_choruson, "CHORUS_choruson" },
    };
    // The null check is fatal, so getParameterID is never called through a null pointer.
    for (const auto& [pointer, id] : pointers)
    {
        ASSERT_NE (pointer, nullptr) << id;
        EXPECT_EQ (pointer->getParameterID(), juce::String (id));
    }
}

TEST (Parameters, ReadingFollowsTheParameterKinds)
{
    auto processor = velmarin::test::makeProcessor (48000.0, 512, false);
    // A boolean at exactly one half counts as on.
    processor->EQ_eqon->setValueNotifyingHost (0.5f);
    EXPECT_TRUE (processor->EQ_eqon->get());
    processor->EQ_eqon->setValueNotifyingHost (0.49f);
    EXPECT_FALSE (processor->EQ_eqon->get());

    // EQ_low's default is reported at its nearest step of the range: 0.1778 + 82 x 0.01.
    EXPECT_EQ (processor->EQ_low->get(), 1.0f);
    // The normalised value uses the snapped 0.9978, not the 1.0 that get() returned.
    EXPECT_FLOAT_EQ (static_cast<juce::AudioProcessorParameter*> (processor->EQ_low)->getValue(),
                     (0.9978f - 0.1778f) / (5.6234f - 0.1778f));

    // split_note's normalised default is 65/127, ADSR_release_high's and REVERB_roomsize's 0.
    EXPECT_FLOAT_EQ (static_cast<juce::AudioProcessorParameter*> (processor->split_note)->getDefaultValue(),
                     65.0f / 127.0f);
    // ADSR_release_high's default equals its minimum 0.01 and REVERB_roomsize's its minimum 1.0,
    // so both normalise to exactly 0 and an exact float comparison holds.
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (processor->ADSR_release_high)->getDefaultValue(), 0.0f);
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (processor->REVERB_roomsize)->getDefaultValue(), 0.0f);
}

TEST (Parameters, AssigningTheCurrentValueTellsNobody)
{
    // Counts parameterValueChanged calls to show whether an assignment reaches listeners.
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        int changes = 0;
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override {}
    } counter;

    auto processor = velmarin::test::makeProcessor (48000.0, 512, false);
    processor->split_note->addListener (&counter);
    *processor->split_note = 65;
    // 65 is split_note's default, so writing it again must reach no listener.
    EXPECT_EQ (counter.changes, 0);
    *processor->split_note = 70;
    // A different value notifies exactly once.
    EXPECT_EQ (counter.changes, 1);
    EXPECT_EQ (processor->split_note->get(), 70);
    // Removed so the parameter keeps no pointer to the local counter.
    processor->split_note->removeListener (&counter);
}
} // namespace
