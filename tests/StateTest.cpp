/*
 * Tests the plugin's saved-state block and what loading one does. A block is four magic bytes, a
 * little-endian 32-bit text length, that many bytes of UTF-8 XML and a closing zero byte;
 * makeBlock builds such blocks by hand, so blocks with bad framing or odd XML can be fed in. Most
 * tests first move parameters and the engine away from a fresh state with setParameter and
 * disturbEngine, then attach a NotificationLog and call setStateInformation. They then compare the
 * normalised values, the logged change messages and engineWasReset with what the block should do.
 * The Loading suite runs that check once for each entry of loadCases.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <vector>

using velmarin::test::makeProcessor;

namespace
{
// The four bytes a saved block must start with; the layout test compares against them, and the
// WrongMagic case alters one of them.
const std::uint8_t magic[4] = { 'V', 'C', '2', '!' };

/** A state block built by hand: magic, the given length field, the text, a zero byte. */
juce::MemoryBlock makeBlock (const juce::String& text, std::optional<std::uint32_t> lengthField = {})
{
    // lengthField lets a case write a length that disagrees with the text, for example 0, 5000 or
    // one with the top bit set.
    const auto utf8 = text.toRawUTF8();
    const auto n = static_cast<std::uint32_t> (text.getNumBytesAsUTF8());
    const std::uint32_t length = lengthField.value_or (n);
    juce::MemoryBlock block;
    block.append (magic, 4);
    // The length is stored low byte first; 5000 (0x1388) is written as 0x88, 0x13, 0, 0.
    const std::uint8_t lengthBytes[4] = { static_cast<std::uint8_t> (length), static_cast<std::uint8_t> (length >> 8),
                                          static_cast<std::uint8_t> (length >> 16),
                                          static_cast<std::uint8_t> (length >> 24) };
    block.append (lengthBytes, 4);
    // Only the n text bytes are counted by the length; the zero byte that follows lies outside it,
    // so a whole block is n + 9 bytes long.
    block.append (utf8, n);
    const char zero = 0;
    block.append (&zero, 1);
    return block;
}

juce::String document (const juce::String& element)
{
    // The same declaration and single space that getStateInformation writes before the root
    // element, as the layout test checks.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + element;
}

std::vector<float> normalisedValues (OstrelAudioProcessor& processor)
{
    // Values come in getParameters order, so position i matches the parameter index that
    // NotificationLog records.
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

int indexOf (OstrelAudioProcessor& processor, const juce::String& id)
{
    if (auto* parameter = velmarin::findParameter (processor, id))
        return parameter->getParameterIndex();
    // An unknown id is a non-fatal failure; -1 is returned so the test can go on and report more.
    ADD_FAILURE() << id;
    return -1;
}

/** Every value-change message of every parameter, in the order they came. */
struct NotificationLog : juce::AudioProcessorParameter::Listener
{
    // The log listens only while it exists, so tests create it after their setup and count only
    // the messages caused by loading.
    explicit NotificationLog (OstrelAudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }
    ~NotificationLog() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }
    // Each message is kept as (parameter index, new normalised value), in the order it arrived.
    void parameterValueChanged (int index, float value) override { calls.emplace_back (index, value); }
    void parameterGestureChanged (int, bool) override {}

    OstrelAudioProcessor& processor;
    std::vector<std::pair<int, float>> calls;
};

/** Puts engine state that a reset clears into a known non-reset shape: notes in both pools
    (played on every channel, so they sound whatever the split and channel settings), the pedal
    down and a tremolo phase other than 0. */
void disturbEngine (OstrelAudioProcessor& processor)
{
    juce::MidiBuffer midi;
    // Notes 30 and 100 on all 16 channels reach both pools whatever the split note and channel
    // settings are.
    for (int channel = 1; channel <= 16; ++channel)
        for (const int note : { 30, 100 })
            midi.addEvent (juce::MidiMessage::noteOn (channel, note, 0.8f), 0);
    // Controller 64 at 127 is the MIDI sustain pedal pressed down.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
    velmarin::test::runBlock (processor, 0, midi);

    // One block with the tremolo on moves its phase; the switch goes back as it was.
    auto* tremolo = processor.TREM_tremon;
    // The tremolo switch is restored afterwards, so the parameter values the caller set are left
    // as they were.
    const bool tremoloWasOn = tremolo->get();
    *tremolo = true;
    velmarin::test::runBlock (processor, 64);
    *tremolo = tremoloWasOn;

    // A failed ASSERT here returns only from this helper, not from the calling test, but it is
    // still reported as a failure.
    const EngineView view (processor);
    ASSERT_GT (view.numActiveVoices (VoicePool::melody), 0);
    ASSERT_GT (view.numActiveVoices (VoicePool::chord), 0);
    ASSERT_TRUE (view.sustainPedal());
    ASSERT_NE (view.tremoloPhase(), 0.0);
}

bool engineWasReset (const OstrelAudioProcessor& processor)
{
    const EngineView view (processor);
    // A reset engine has no active voice and no voice with a level other than 0 in either pool; a
    // voice that is inactive but still has a level counts as not reset.
    for (const auto pool : { VoicePool::melody, VoicePool::chord })
        for (int k = 0; k < EngineView::voicesPerPool; ++k)
            if (view.voice (pool, k).active || view.voice (pool, k).level != 0.0)
                return false;
    return ! view.sustainPedal() && view.tremoloPhase() == 0.0;
}
} // namespace

TEST (State, FreshStateBlockLayoutAndValues)
{
    auto processor = makeProcessor();
    juce::MemoryBlock block;
    processor->getStateInformation (block);

    const auto* bytes = static_cast<const std::uint8_t*> (block.getData());
    const auto size = block.getSize();
    // More than the 9 framing bytes, so the block holds at least one byte of text.
    ASSERT_GT (size, 9u);
    EXPECT_EQ (std::memcmp (bytes, magic, 4), 0);
    // Byte 7 is widened to 32 bits before the shift by 24, so that a high bit cannot land in the
    // sign bit of an int.
    const std::uint32_t n =
        bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (static_cast<std::uint32_t> (bytes[7]) << 24);
    // 9 = 4 magic bytes + 4 length bytes + the closing zero.
    EXPECT_EQ (n, size - 9);
    EXPECT_EQ (bytes[size - 1], 0);

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), static_cast<int> (n));
    EXPECT_EQ (text.length(), static_cast<int> (n)); // no zero byte inside, all ASCII
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Velmarin ")) << text;
    EXPECT_TRUE (text.endsWith ("/>")) << text;

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Velmarin");
    EXPECT_EQ (xml->getNumChildElements(), 0);
    // One attribute per parameter; the loop below checks that they come in parameter order with
    // exact values.
    ASSERT_EQ (xml->getNumAttributes(), 29);

    const auto& parameters = processor->getParameters();
    for (int i = 0; i < 29; ++i)
    {
        const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]);
        EXPECT_EQ (xml->getAttributeName (i), withId->getParameterID()) << i;
        // The text keeps 16 significant digits: enough to give back the float exactly.
        EXPECT_EQ (static_cast<float> (xml->getAttributeValue (i).getDoubleValue()), withId->getValue()) << i;
    }
    EXPECT_EQ (xml->getAttributeName (0), "MAIN_mainout");
    EXPECT_EQ (xml->getAttributeName (28), "CHORUS_choruson");

    // Widened floats, not the decimal values: 0.7f is 1.2e-8 away from 0.7, far beyond 4 ulps.
    EXPECT_EQ (xml->getDoubleAttribute ("split_active"), 1.0);
    EXPECT_EQ (xml->getDoubleAttribute ("EQ_eqon"), 0.0);
    // split_note's default of 65 on its 0 to 127 range, stored as the float 65/127 widened to
    // double.
    EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("split_note"), static_cast<double> (65.0f / 127.0f));
    EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("MAIN_mainout"), static_cast<double> (0.7f));
    EXPECT_NE (xml->getDoubleAttribute ("MAIN_mainout"), 0.7);
}

TEST (State, SaveChangeEverythingLoadRestoresAndSilences)
{
    auto processor = makeProcessor();
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    const auto savedValues = normalisedValues (*processor);

    // Every parameter moves to another legal value.
    for (auto* parameter : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const float now = ranged->getValue();
        // Two-step parameters flip between 0 and 1. The others jump to the far side of 0.5 and are
        // then snapped through their range, so a stepped parameter lands on a legal step. For
        // example, a value of 0.2 goes to 0.83 rounded to its nearest step.
        const float other = ranged->getNumSteps() == 2
                                ? 1.0f - now
                                : ranged->convertTo0to1 (ranged->convertFrom0to1 (now < 0.5f ? 0.83f : 0.17f));
        ranged->setValueNotifyingHost (other);
    }
    const auto changedValues = normalisedValues (*processor);
    for (size_t i = 0; i < savedValues.size(); ++i)
        ASSERT_NE (changedValues[i], savedValues[i]) << i;

    disturbEngine (*processor);
    // Made after disturbEngine, so only the messages sent by setStateInformation are logged.
    NotificationLog log (*processor);
    processor->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

    EXPECT_EQ (normalisedValues (*processor), savedValues);
    // A saved block re-sends every parameter exactly once, in index order, even when a value
    // already equals the current one.
    ASSERT_EQ (log.calls.size(), 29u);
    for (int i = 0; i < 29; ++i)
    {
        EXPECT_EQ (log.calls[static_cast<size_t> (i)].first, i);
        EXPECT_EQ (log.calls[static_cast<size_t> (i)].second, savedValues[static_cast<size_t> (i)]);
    }
    EXPECT_TRUE (engineWasReset (*processor));
}

TEST (State, BlockHoldingOnlyTransposeResendsEveryOtherValue)
{
    auto processor = makeProcessor();
    // A value away from the default, so the test can tell "kept" from "reset to default" among the
    // parameters the block leaves out.
    velmarin::test::setParameter (*processor, "MAIN_mainout", 0.4f);
    const auto before = normalisedValues (*processor);
    const int transpose = indexOf (*processor, "Transpose");

    NotificationLog log (*processor);
    const auto block = makeBlock (document ("<Velmarin Transpose=\"0.75\"/>"));
    processor->setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    // The block names only Transpose, yet all 29 parameters are notified; the others are re-sent
    // with the values they already had.
    ASSERT_EQ (log.calls.size(), 29u);
    for (int i = 0; i < 29; ++i)
    {
        const float expected = i == transpose ? 0.75f : before[static_cast<size_t> (i)];
        EXPECT_EQ (log.calls[static_cast<size_t> (i)], std::make_pair (i, expected)) << i;
        EXPECT_EQ (processor->getParameters()[i]->getValue(), expected) << i;
    }
    EXPECT_EQ (processor->Transpose->get(), 12); // -24 + 0.75 x 48
}

namespace
{
struct LoadCase
{
    const char* name;
    // A factory rather than a stored block, so each test run builds a fresh block.
    std::function<juce::MemoryBlock()> block;
    std::map<juce::String, float> changed; ///< normalised values after loading; others unchanged
    bool accepted;                         ///< every parameter re-sent
    bool reset;                            ///< engine reset and banks decoded again
};

// The well-formed block that HeaderOnly and WrongMagic start from before damaging it.
const auto transposeSeven = [] { return makeBlock (document ("<Velmarin Transpose=\"0.625\"/>")); };

// Takes the block by value and keeps only its first size bytes; with 8, only the magic and the
// length are left.
juce::MemoryBlock cut (juce::MemoryBlock block, size_t size)
{
    block.setSize (size);
    return block;
}

juce::String deeplyNested (int levels)
{
    // Gives levels opening tags followed by as many closing ones; DeepNestingRefused uses 100000
    // levels.
    return juce::String::repeatedString ("<a>", levels) + juce::String::repeatedString ("</a>", levels);
}

// clang-format off
const LoadCase loadCases[] = {
    { "EmptyBlock", [] { return juce::MemoryBlock(); }, {}, false, false },
    { "HeaderOnly", [] { return cut (transposeSeven(), 8); }, {}, false, false },
    { "WrongMagic", [] { auto b = transposeSeven(); static_cast<char*> (b.getData())[2] = '3'; return b; }, {}, false, false },
    { "LengthZero", [] { return makeBlock (document ("<Velmarin Transpose=\"0.625\"/>"), 0u); }, {}, false, false },
    { "LengthTopBitSet", [] { return makeBlock (document ("<Velmarin Transpose=\"0.625\"/>"), 0x80000020u); }, {}, false, false },
    { "LengthBeyondBytesStillParses", [] { return makeBlock (document ("<Velmarin Transpose=\"0.625\"/>"), 5000u); },
      { { "Transpose", 0.625f } }, true, true },
    { "LengthBeyondBytesCutsTheText", [] { auto b = makeBlock (document ("<Velmarin Transpose=\"0.625\"/>"), 5000u); return cut (b, b.getSize() - 5); },
      {}, false, false },
    { "FirstTextByteZero", [] { return makeBlock (juce::String(), 40u); }, {}, false, false },
    { "Unparsable", [] { return makeBlock (document ("<Velmarin Transpose=\"0.625\">")); }, {}, false, false },
    { "NotXmlAtAll", [] { return makeBlock ("hello"); }, {}, false, false },
    { "OtherRootTag", [] { return makeBlock (document ("<Organ Transpose=\"0.625\"/>")); }, {}, false, true },
    { "RootInCapitals", [] { return makeBlock (document ("<VELMARIN Transpose=\"0.625\"/>")); }, { { "Transpose", 0.625f } }, true, true },
    { "RootWithoutDeclaration", [] { return makeBlock ("<velMarin Transpose=\"0.625\"/>"); }, { { "Transpose", 0.625f } }, true, true },
    { "AttributeNamesAreExact", [] { return makeBlock (document ("<Velmarin transpose=\"0.625\" Extra=\"1\"/>")); }, {}, true, true },
    { "TextThatIsNoNumber", [] { return makeBlock (document ("<Velmarin MAIN_mainout=\"loud\" Transpose=\"0.625dB\"/>")); },
      { { "MAIN_mainout", 0.0f }, { "Transpose", 0.625f } }, true, true },
    // JUCE reads "nan" as NaN, which the parameters would keep and the engine would spread.
    { "NotANumberReadsAsZero", [] { return makeBlock (document ("<Velmarin MAIN_mainout=\"nan\" EQ_low=\"-NaN\" EQ_eqon=\"nan\" low_channel=\"NAN\"/>")); },
      { { "MAIN_mainout", 0.0f }, { "EQ_low", 0.0f }, { "EQ_eqon", 0.0f }, { "low_channel", 0.0f } }, true, true },
    { "FloatAndIntLimitedToTheirRanges", [] { return makeBlock (document ("<Velmarin MAIN_mainout=\"-4\" Transpose=\"2.5\" EQ_mid=\"inf\"/>")); },
      { { "MAIN_mainout", 0.0f }, { "Transpose", 1.0f }, { "EQ_mid", 1.0f } }, true, true },
    // Found by fuzzing: JUCE's reading of these exponents overflows an int (undefined behaviour).
    { "HugeExponentsReadAsInfinityOrZero", [] { return makeBlock (document ("<Velmarin MAIN_mainout=\"0.1e505804508924484\" EQ_low=\"7E-0000099999999999\" Transpose=\"1e+0000000000002\"/>")); },
      { { "MAIN_mainout", 1.0f }, { "EQ_low", 0.0f }, { "Transpose", 1.0f } }, true, true },
    { "BoolKeepsWhatItIsGiven", [] { return makeBlock (document ("<Velmarin EQ_eqon=\"0.37\"/>")); }, { { "EQ_eqon", 0.37f } }, true, true },
    // Refused before JUCE's parser sees them: it expands entities recursively without a limit,
    // and reads nested elements recursively (100000 levels overflow the stack).
    { "DocumentTypeDeclarationRefused", [] { return makeBlock ("<!DOCTYPE x [<!ENTITY a \"x&a;\">]><Velmarin Transpose=\"0.625\">&a;</Velmarin>"); },
      {}, false, false },
    { "DeepNestingRefused", [] { return makeBlock (document ("<Velmarin Transpose=\"0.625\">" + deeplyNested (100000) + "</Velmarin>")); },
      {}, false, false },
    // JUCE skips a comment by a count of characters but steps over the bytes by lead byte alone:
    // broken UTF-8 in it took the parser past the end of the text (found by fuzzing).
    { "BrokenUtf8IsRepaired", [] { return makeBlock ("<!--" + juce::String::fromUTF8 ("\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff", 12) + "--><Velmarin Transpose=\"0.625\"/>"); },
      { { "Transpose", 0.625f } }, true, true },
    // Inside an element, JUCE reads a processing instruction followed by text for ever (fuzzing).
    { "ProcessingInstructionInsideRefused", [] { return makeBlock (document ("<Velmarin Transpose=\"0.625\"><?pi?>text</Velmarin>")); },
      {}, false, false },
    { "ManyChildrenStillRead", [] { return makeBlock (document ("<Velmarin Transpose=\"0.625\">" + juce::String::repeatedString ("<a x=\"1\"/>", 5000) + "</Velmarin>")); },
      { { "Transpose", 0.625f } }, true, true },
};
// clang-format on

void PrintTo (const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

// An empty fixture; PrintTo gives each case its name in failure messages.
class Loading : public ::testing::TestWithParam<LoadCase>
{
};
} // namespace

TEST_P (Loading, ChangesParametersAndResetsAsTheBlockSays)
{
    const auto& c = GetParam();
    auto processor = makeProcessor();
    // Start away from the defaults so that "unchanged" and "back to default" differ.
    velmarin::test::setParameter (*processor, "Transpose", -3.0f);
    velmarin::test::setParameter (*processor, "MAIN_mainout", 0.4f);
    const auto before = normalisedValues (*processor);
    disturbEngine (*processor);

    NotificationLog log (*processor);
    const auto block = c.block();
    processor->setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    // Parameters a case does not list must keep the values they had before loading.
    auto expected = before;
    for (const auto& [id, value] : c.changed)
        expected[static_cast<size_t> (indexOf (*processor, id))] = value;
    EXPECT_EQ (normalisedValues (*processor), expected);
    // A block is either applied as a whole, with all 29 messages, or refused, with none.
    EXPECT_EQ (log.calls.size(), c.accepted ? 29u : 0u);
    // Reset is checked on its own because it need not match acceptance: OtherRootTag resets the
    // engine but changes no parameter.
    EXPECT_EQ (engineWasReset (*processor), c.reset);
}

// Each generated test is named after its case, for example
// Loading.ChangesParametersAndResetsAsTheBlockSays/WrongMagic.
INSTANTIATE_TEST_SUITE_P (State, Loading, ::testing::ValuesIn (loadCases),
                          [] (const auto& info) { return std::string (info.param.name); });
