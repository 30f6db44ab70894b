// The engine's render against the literal per-sample render, over busy random play.
#include "EngineTestAccess.h"
#include "ReferenceRender.h"
#include "TestSampleBanks.h"
#include "TestSupport.h"
#include "engine/VoiceKernel.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using velmarin::test::EngineTestAccess;
using velmarin::test::makeProcessor;
using velmarin::test::ReferenceRender;
using velmarin::test::setParameter;
using velmarin::test::TestSampleBanks;

namespace
{
// Everything one run depends on: the rate goes to makeProcessor, and the seed starts the mt19937
// that draws every event, block length and parameter, so a scenario replays the same play each
// time it runs.
struct Scenario
{
    double rate;
    unsigned seed;
    bool oneChannelMissing; ///< some notes have no second-bank data
    bool wideReads;         ///< four samples at a time, where the processor can
};

/** Chooses the voice reads for a scope; four-wide again afterwards. */
struct ScopedVoiceReads
{
    // The mode is set before the test makes its processor, and the destructor puts back four-wide
    // reads even when an ASSERT returns from the test body early, so later tests see the usual
    // mode.
    explicit ScopedVoiceReads (bool wide) { velmarin::setWideVoiceReads (wide); }
    ~ScopedVoiceReads() { velmarin::setWideVoiceReads (true); }
};

// Found by argument-dependent lookup, so gtest prints a scenario as its rate and seed in failure
// messages; wideReads is not printed.
void PrintTo (const Scenario& scenario, std::ostream* out)
{
    *out << scenario.rate << " Hz, seed " << scenario.seed
         << (scenario.oneChannelMissing ? ", one channel missing" : "");
}

class RenderReference : public ::testing::TestWithParam<Scenario>
{
};

/** First difference between two voices, or empty. */
std::string voiceDifference (const Voice& a, const Voice& b)
{
    // Fields are checked in a fixed order with exact comparisons, floats included, since the
    // render must agree to the bit; an empty string means the voices agree, which the ASSERT_EQ
    // against "" relies on.
    if (a.active != b.active)
        return "active";
    if (a.note != b.note)
        return "note";
    if (a.gain != b.gain)
        return "gain";
    if (a.level != b.level)
        return "level";
    if (a.stage != b.stage)
        return "stage";
    if (a.age != b.age)
        return "age";
    if (a.fastRelease != b.fastRelease)
        return "fastRelease";
    // Both the read position and the data pointer of each channel count, so a voice switched to
    // other sample data differs even at the same position.
    for (int c = 0; c < 2; ++c)
        if (a.position[c] != b.position[c] || a.data[c] != b.data[c])
            return "channel " + std::to_string (c);
    return {};
}

TEST_P (RenderReference, MatchesTheLiteralRenderToTheBit)
{
    const auto scenario = GetParam();
    const ScopedVoiceReads reads (scenario.wideReads);
    auto processor = makeProcessor (scenario.rate, 512);
    TestSampleBanks::fill (*processor);
    // Clearing three descriptors of bank 1 gives some voices a null second channel, which the
    // reference skips in renderChannel.
    if (scenario.oneChannelMissing)
        for (int index : { 3, 5, 20 })
            EngineTestAccess::sampleDescriptor (*processor, 1, index).data = nullptr;
    // Unity volume and no effects: the output is the mix times the fixed scale.
    setParameter (*processor, "MAIN_mainout", 0.75f);

    std::mt19937 random (scenario.seed);
    const auto uniform = [&random] (int low, int high)
    { return std::uniform_int_distribution<int> (low, high) (random); };
    // True for percent of the hundred outcomes 0 .. 99: chance (3) holds for 3 of them.
    const auto chance = [&] (int percent) { return uniform (0, 99) < percent; };
    const auto level = [&] { return static_cast<float> (uniform (0, 100)) * 0.01f; };

    ReferenceRender reference;
    Voice melody[velmarin::limits::voicesPerPool], chord[velmarin::limits::voicesPerPool];
    std::vector<float> mix0, mix1;
    int mostVoices = 0, samplesCompared = 0;

    const EngineView view (*processor);
    const auto poolOf = [] (int index) { return index == 0 ? VoicePool::melody : VoicePool::chord; };
    bool pedal = false;

    for (int block = 0; block < 160; ++block)
    {
        // Play: notes on and off in both pools (notes reach far above the roots, so loops wrap
        // often), pedal, bend, envelope edits and the pool-wide releases.
        for (int event = uniform (0, 12); event > 0; --event)
        {
            const int pool = uniform (0, 1);
            const int note = uniform (20, 127);
            // In 3 of 100 events the velocity is negative, from -1 to -50; otherwise it is 1 to
            // 127.
            EngineTestAccess::playInPool (*processor, poolOf (pool), note,
                                          chance (3) ? -uniform (1, 50) : uniform (1, 127));
            // Half the events add a zero velocity on a random note of a random pool, which may or
            // may not be sounding.
            if (chance (50))
                EngineTestAccess::playInPool (*processor, poolOf (uniform (0, 1)), uniform (20, 127), 0);
        }
        // The assignment inside the call flips the local flag, so each toggle sends the opposite
        // of the last.
        if (chance (10))
            velmarin::test::setPedal (*processor, pedal = ! pedal);
        if (chance (20))
            velmarin::test::sendMidi (*processor, { juce::MidiMessage::pitchWheel (1, uniform (0, 16383)) });
        if (chance (15))
        {
            // Attack and decay are zero in 30 of 100 edits, otherwise up to 0.1; release never
            // goes below 0.01.
            setParameter (*processor, "ADSR_attack_high", chance (30) ? 0.0f : level() * 0.1f);
            setParameter (*processor, "ADSR_decay_high", chance (30) ? 0.0f : level() * 0.1f);
            setParameter (*processor, "ADSR_sustain_high", level());
            setParameter (*processor, "ADSR_release_high", std::max (0.01f, level() * 0.1f));
        }
        if (chance (2))
            EngineTestAccess::releaseAllVoices (*processor);
        if (chance (2))
            EngineTestAccess::fastReleaseAllVoices (*processor);

        for (int k = 0; k < velmarin::limits::voicesPerPool; ++k)
        {
            // Copies taken after this block's play and before processBlock, so the reference
            // starts from the same voices the engine is about to render.
            melody[k] = view.voice (VoicePool::melody, k);
            chord[k] = view.voice (VoicePool::chord, k);
        }
        int sounding = 0;
        for (int k = 0; k < velmarin::limits::voicesPerPool; ++k)
            sounding += int (melody[k].active) + int (chord[k].active);
        mostVoices = std::max (mostVoices, sounding);

        // Read back from the processor rather than taken from the values set, so the reference
        // uses whatever the parameters hold.
        reference.attack = processor->ADSR_attack_high->get();
        reference.decay = processor->ADSR_decay_high->get();
        reference.sustain = processor->ADSR_sustain_high->get();
        reference.release = processor->ADSR_release_high->get();
        reference.pitchBend = view.pitchBend();

        // Mostly host-sized blocks, now and then one longer than the mix buffers.
        const int n = chance (3) ? uniform (8193, 12000) : uniform (1, 700);
        mix0.assign (static_cast<std::size_t> (n), 0.0f);
        mix1.assign (static_cast<std::size_t> (n), 0.0f);
        {
            const juce::ScopedNoDenormals noDenormals; // as processBlock renders
            // The reference advances only the copies, so it runs before processBlock moves the
            // processor's own voices on.
            reference.render (*processor, melody, chord, n, mix0.data(), mix1.data());
        }

        juce::AudioBuffer<float> buffer (2, n);
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);

        constexpr float scale = 1.5130093e-05f;
        for (int i = 0; i < n; ++i)
        {
            // Exact equality: any difference in how the engine computes a sample shows up here,
            // and the ASSERT stops at the first sample that differs.
            ASSERT_EQ (buffer.getSample (0, i), mix0[static_cast<std::size_t> (i)] * scale)
                << "block " << block << " sample " << i;
            ASSERT_EQ (buffer.getSample (1, i), mix1[static_cast<std::size_t> (i)] * scale)
                << "block " << block << " sample " << i;
        }
        samplesCompared += n;

        for (int k = 0; k < velmarin::limits::voicesPerPool; ++k)
        {
            // After the block each voice of the processor must match its advanced copy field by
            // field, including age, stage and read positions.
            ASSERT_EQ (voiceDifference (velmarin::test::melodyVoice (*processor, k), melody[k]), "")
                << "melody voice " << k << ", block " << block;
            ASSERT_EQ (voiceDifference (velmarin::test::chordVoice (*processor, k), chord[k]), "")
                << "chord voice " << k << ", block " << block;
        }
    }

    // The play was as busy as intended.
    EXPECT_GE (mostVoices, 150);
    // loopWraps is mutable and counts across all 160 blocks, so this checks that the reference
    // took the loop jump often.
    EXPECT_GT (reference.loopWraps, 500);
    EXPECT_GT (samplesCompared, 50000);
}

// 48000 and 44100 Hz each run with wide and plain reads on the same seed; 44100 Hz also clears
// second-bank data; 96000 Hz runs wide only.
INSTANTIATE_TEST_SUITE_P (Scenarios, RenderReference,
                          ::testing::Values (Scenario{ 48000.0, 1u, false, true },
                                             Scenario{ 48000.0, 1u, false, false }, Scenario{ 44100.0, 2u, true, true },
                                             Scenario{ 44100.0, 2u, true, false },
                                             Scenario{ 96000.0, 3u, false, true }));
} // namespace
