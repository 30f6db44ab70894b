#include "TestSampleBanks.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using velmarin::test::makeProcessor;
using velmarin::test::runBlock;
using velmarin::test::setParameter;

using velmarin::test::noise;

namespace
{
/** The chorus described over the whole input signal instead of a moving history: with the swing
    D and the block length fixed, history entry j of the block that starts at sample T holds input
    sample T - (D + 1) + j (silence before the start). */
struct WholeSignalChorus
{
    double rate;
    float speed, strength;
    std::vector<float> input;
    float phase = 0.0f;

    float depth() const { return std::min (0.1f, static_cast<float> (static_cast<double> (strength) * 0.002)); }
    int swing() const { return static_cast<int> (rate * depth()); }

    float inputAt (long t) const { return t < 0 ? 0.0f : input[(std::size_t)t]; }

    /** Appends the block to the signal and returns the chorus output for it. */
    std::vector<float> process (const std::vector<float>& block)
    {
        const long start = static_cast<long> (input.size());
        input.insert (input.end(), block.begin(), block.end());
        const float increment = static_cast<float> (speed / rate);
        std::vector<float> output (block.size());
        for (std::size_t i = 0; i < block.size(); ++i)
        {
            phase += increment;
            if (phase > 1.0f)
                phase -= 1.0f;
            const double d = (0.5 * std::sin (phase * 6.28318530718) + 0.5) * depth() * rate;
            const long first = start + static_cast<long> (i) - (swing() + 1) + static_cast<long> (d);
            const double fraction = d - std::trunc (d);
            const double a = inputAt (first), b = inputAt (first + 1);
            output[i] = static_cast<float> (a + (b - a) * fraction) * 0.5f + block[i] * 0.5f;
        }
        return output;
    }
};

struct ChorusCase
{
    double rate;
    float speed, strength;
    int blockSize;
};

class ChorusAgainstWholeSignal : public ::testing::TestWithParam<ChorusCase>
{
};

// Blocks shorter than the swing make the history move work on overlapping ranges; the output must
// still be that of a delay line over the whole signal, to the bit.
TEST_P (ChorusAgainstWholeSignal, AgreesToTheBit)
{
    const auto& param = GetParam();
    auto chorus = std::make_unique<Chorus>();
    chorus->reset();
    WholeSignalChorus model{ param.rate, param.speed, param.strength, {} };

    std::mt19937 generator (7);
    const int n = param.blockSize;
    for (int block = 0; block < 60000 / n; ++block)
    {
        auto samples = noise (n, generator);
        const auto expected = model.process (samples);
        chorus->process (samples.data(), n, { param.rate, param.speed, param.strength });
        ASSERT_EQ (samples, expected) << "block " << block;
        ASSERT_EQ (chorus->phase, model.phase);
    }
}

// Swings of 96, 8, 384 and 48 samples.
INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, ChorusAgainstWholeSignal,
                          ::testing::Values (ChorusCase{ 48000.0, 3.0f, 1.0f, 17 },
                                             ChorusCase{ 48000.0, 3.0f, 1.0f, 1 }, ChorusCase{ 44100.0, 8.0f, 0.1f, 3 },
                                             ChorusCase{ 192000.0, 8.0f, 1.0f, 100 },
                                             ChorusCase{ 48000.0, 0.3f, 0.5f, 512 }));

// Right after a reset the history is silent: while the tap reaches into it the output is exactly
// half the input, from the first sample on.
TEST (Chorus, SilentHistoryAfterReset)
{
    auto chorus = std::make_unique<Chorus>();
    std::fill (std::begin (chorus->history), std::end (chorus->history), 1.0f);
    chorus->phase = 0.4f;
    chorus->reset();

    std::mt19937 generator (3);
    auto block = noise (64, generator);
    const auto input = block;
    chorus->process (block.data(), 64, { 48000.0, 3.0f, 0.5f });

    // Swing 48 samples: the tap starts half way, 25 samples behind the input, and moves by less
    // than a sample over the block, so the first 24 outputs still read the silent history.
    for (std::size_t i = 0; i < 24; ++i)
        ASSERT_EQ (block[i], input[i] * 0.5f) << "sample " << i;
    EXPECT_NE (block[30], input[30] * 0.5f);
}

// The tap's delay behind the current input swings between about one sample and D + 1 samples. With
// a ramp as input the tap shows its delay directly: delay = x - tap, tap = 2 output - x.
struct SwingCase
{
    double rate;
    float speed, strength;
};

class ChorusSwing : public ::testing::TestWithParam<SwingCase>
{
};

TEST_P (ChorusSwing, TapDelaySwingsBetweenAboutOneAndDPlusOneSamples)
{
    const auto [rate, speed, strength] = GetParam();
    const double depthSeconds = static_cast<float> (strength * 0.002);
    const int swing = static_cast<int> (rate * depthSeconds);
    const int period = static_cast<int> (std::ceil (rate / speed));

    auto chorus = std::make_unique<Chorus>();
    chorus->reset();
    double shortest = 1e9, longest = -1e9;
    const int first = swing + 2; // from here on the tap reads the ramp, not the silence before it
    for (int start = 0; start < first + period; start += 256)
    {
        float block[256];
        for (int i = 0; i < 256; ++i)
            block[i] = static_cast<float> (start + i);
        chorus->process (block, 256, { rate, speed, strength });
        for (int i = 0; i < 256; ++i)
            if (start + i >= first)
            {
                const double x = start + i, delay = x - (2.0 * block[i] - x);
                shortest = std::min (shortest, delay);
                longest = std::max (longest, delay);
            }
    }
    // The ramp reaches about 30000, where a float output is exact to 0.004.
    EXPECT_NEAR (longest, swing + 1.0, 0.01);
    EXPECT_NEAR (shortest, swing + 1.0 - depthSeconds * rate, 0.01);
}

INSTANTIATE_TEST_SUITE_P (Settings, ChorusSwing,
                          ::testing::Values (SwingCase{ 48000.0, 3.0f, 1.0f }, SwingCase{ 44100.0, 8.0f, 0.1f },
                                             SwingCase{ 192000.0, 8.0f, 0.5f }));

// A phase of exactly 1.0 stays for that sample; only a phase above 1.0 wraps.
TEST (Chorus, PhaseWrapsOnlyAbove1)
{
    auto chorus = std::make_unique<Chorus>();
    chorus->reset();
    const float increment = static_cast<float> (3.0 / 48000.0);
    chorus->phase = 1.0f - increment;
    ASSERT_EQ (chorus->phase + increment, 1.0f);

    float sample = 0.0f;
    chorus->process (&sample, 1, { 48000.0, 3.0f, 0.5f });
    EXPECT_EQ (chorus->phase, 1.0f);
    chorus->process (&sample, 1, { 48000.0, 3.0f, 0.5f });
    EXPECT_EQ (chorus->phase, (1.0f + increment) - 1.0f);
}

// Off: the phase and the history stay as they are, block after block; on again, the chorus goes
// on from them. A program change silences every voice at once, so the blocks with the chorus off
// are silent unless the chorus leaked its history into them.
TEST (Chorus, OffLeavesItsStateUntouched)
{
    auto processor = makeProcessor (48000.0, 512);
    velmarin::test::TestSampleBanks::fill (*processor);
    const EngineView view (*processor);
    setParameter (*processor, "CHORUS_choruson", 1.0f);
    velmarin::test::sendMidi (*processor, { juce::MidiMessage::noteOn (1, 72, 0.8f) });
    runBlock (*processor, 512);
    runBlock (*processor, 512);
    const float phase = view.chorus().phase;
    const std::vector<float> history (std::begin (view.chorus().history), std::end (view.chorus().history));
    ASSERT_GT (phase, 0.0f);
    ASSERT_TRUE (std::any_of (history.begin(), history.end(), [] (float x) { return x != 0.0f; }));

    setParameter (*processor, "CHORUS_choruson", 0.0f);
    velmarin::test::sendMidi (*processor, { juce::MidiMessage::programChange (1, 0) });
    for (int block = 0; block < 3; ++block)
    {
        const auto output = runBlock (*processor, 512);
        EXPECT_EQ (output.getMagnitude (0, 512), 0.0f);
    }
    EXPECT_EQ (view.chorus().phase, phase);
    EXPECT_TRUE (std::equal (history.begin(), history.end(), view.chorus().history));

    setParameter (*processor, "CHORUS_choruson", 1.0f);
    runBlock (*processor, 512);
    EXPECT_GT (view.chorus().phase, phase);
    EXPECT_FALSE (std::equal (history.begin(), history.end(), view.chorus().history));
}
} // namespace
