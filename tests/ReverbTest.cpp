#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using velmarin::test::noise;

namespace
{
constexpr int lineLength = 57601;
constexpr int combLengths[4] = { 1116, 1356, 1422, 1617 };
constexpr float combGains[4] = { 0.805f, 0.827f, 0.783f, 0.764f };
constexpr int sectionLengths[3] = { 225, 341, 441 };

float roomFactorOf (float roomSize)
{
    return std::min (0.3f, static_cast<float> (static_cast<int> (roomSize * 10.0f) * 0.00294));
}

float delayOf (int length, float roomFactor)
{
    const float delay = static_cast<float> (length) * roomFactor / 1618.0f;
    return delay > 0.3f ? 0.3f : delay;
}

float smoothedStep (float smoothed, float delay, float rate)
{
    return static_cast<float> (smoothed * 0.9995 + static_cast<double> (delay * rate) * 0.0005);
}

/** The network written out plainly: every line shifts left by the block length and takes the
    block's input at its end. Taps that would fall before the line start read its first entry. */
struct ShiftingReverb
{
    struct Stage
    {
        std::vector<float> line = std::vector<float> (lineLength, 0.0f);
        std::vector<float> feedback = std::vector<float> (8192, 0.0f); ///< comb output / section delayed
        std::vector<float> input = std::vector<float> (8192, 0.0f);
        float smoothed = 0.0f;
    };
    Stage combs[4], sections[3];
    long clampedTaps = 0;
    bool tapOutsideLine = false;

    void runLine (Stage& stage, const float* x, int n, float delay, float gain, float rate)
    {
        for (int i = 0; i < n; ++i)
            stage.input[i] = stage.feedback[i] * gain + x[i];
        for (int j = 0; j + n < lineLength; ++j)
            stage.line[j] = stage.line[j + n];
        for (int i = 0; i < n; ++i)
            stage.line[lineLength - n + i] = stage.input[i];
        for (int i = 0; i < n; ++i)
        {
            stage.smoothed = smoothedStep (stage.smoothed, delay, rate);
            int index = lineLength - n + i - static_cast<int> (stage.smoothed);
            if (index < 0)
            {
                ++clampedTaps;
                index = 0;
            }
            tapOutsideLine = tapOutsideLine || index >= lineLength;
            stage.feedback[i] = stage.line[index];
        }
    }

    void process (float* x, int n, double fs, float room, float reflection, float mix, float tail)
    {
        const float rate = static_cast<float> (static_cast<int> (fs));
        const float r = roomFactorOf (room);
        for (int k = 0; k < 4; ++k)
            runLine (combs[k], x, n, delayOf (combLengths[k], r),
                     static_cast<float> (static_cast<double> (combGains[k] * reflection) / 0.828), rate);
        for (auto& comb : combs)
            for (int i = 0; i < n; ++i)
                x[i] = x[i] + ((comb.feedback[i] * 0.25f) * mix) * (1.0f - tail);

        const float gain = static_cast<float> (static_cast<double> (reflection * 0.7f) / 0.828);
        for (int k = 0; k < 3; ++k)
        {
            auto& section = sections[k];
            runLine (section, x, n, delayOf (sectionLengths[k], r), gain, rate);
            for (int i = 0; i < n; ++i)
            {
                const float output = section.input[i] * gain + section.feedback[i];
                x[i] = x[i] + ((output * 0.25f) * mix) * tail;
            }
        }
    }
};

struct ShiftingCase
{
    double rate;
    float reflection, mix, tail;
    std::vector<float> rooms; ///< one per block, in turn
    std::vector<int> blockSizes;
    int blocks;
    bool tapsReachLineStart;
};

class ReverbAgainstShiftingLines : public ::testing::TestWithParam<ShiftingCase>
{
};

// Random input in blocks of changing length (0 included), with rooms that change while the
// delays still glide: the ring-buffered network must give, to the bit, what shifting lines give.
TEST_P (ReverbAgainstShiftingLines, AgreesToTheBit)
{
    const auto& param = GetParam();
    auto network = std::make_unique<ReverbNetwork>();
    auto reference = std::make_unique<ShiftingReverb>();

    std::mt19937 generator (42);
    for (int block = 0; block < param.blocks; ++block)
    {
        const int n = param.blockSizes[(std::size_t)block % param.blockSizes.size()];
        const float room = param.rooms[(std::size_t)block % param.rooms.size()];
        auto samples = noise (n, generator);
        auto expected = samples;
        reference->process (expected.data(), n, param.rate, room, param.reflection, param.mix, param.tail);
        network->process (samples.data(), n, { param.rate, room, param.reflection, param.mix, param.tail });
        ASSERT_EQ (samples, expected) << "block " << block << " of " << n << " samples";
    }

    EXPECT_FALSE (reference->tapOutsideLine);
    if (param.tapsReachLineStart)
        EXPECT_GT (reference->clampedTaps, 0);
    else
        EXPECT_EQ (reference->clampedTaps, 0);
}

INSTANTIATE_TEST_SUITE_P (
    Settings, ReverbAgainstShiftingLines,
    ::testing::Values (
        // defaults, long enough for the delays to settle
        ShiftingCase{ 48000.0, 0.3f, 0.3f, 0.2f, { 1.0f }, { 512, 0, 1, 7, 64, 333, 4096, 8192, 100 }, 80, false },
        ShiftingCase{ 44100.0, 1.0f, 1.0f, 0.0f, { 5.55f, 5.55f, 2.0f }, { 64, 1, 8192, 480 }, 40, false },
        ShiftingCase{ 96000.0, 0.7f, 0.5f, 1.0f, { 10.0f }, { 8192, 3000, 17 }, 30, false },
        // the longest comb's tap passes the start of the line within the first block
        ShiftingCase{ 192000.0, 1.0f, 0.5f, 0.5f, { 10.0f }, { 8192 }, 20, true },
        ShiftingCase{ 176400.0, 0.5f, 0.3f, 0.2f, { 10.0f, 9.0f }, { 8192, 6000 }, 12, true }));

// Mix 0 leaves the signal as it is, but the network runs: the following silent block, heard
// at mix 0.6, carries the tail of what went through unheard.
TEST (Reverb, MixZeroPassesTheSignalWhileTheNetworkAdvances)
{
    auto network = std::make_unique<ReverbNetwork>();
    auto reference = std::make_unique<ShiftingReverb>();
    std::mt19937 generator (5);
    for (int block = 0; block < 20; ++block)
    {
        const auto input = noise (512, generator);
        auto samples = input, expected = input;
        network->process (samples.data(), 512, { 48000.0, 3.0f, 0.8f, 0.0f, 0.5f });
        reference->process (expected.data(), 512, 48000.0, 3.0f, 0.8f, 0.0f, 0.5f);
        ASSERT_EQ (samples, input);
        ASSERT_EQ (expected, input);
    }

    std::vector<float> samples (512, 0.0f), expected (512, 0.0f);
    network->process (samples.data(), 512, { 48000.0, 3.0f, 0.8f, 0.6f, 0.5f });
    reference->process (expected.data(), 512, 48000.0, 3.0f, 0.8f, 0.6f, 0.5f);
    EXPECT_EQ (samples, expected);
    EXPECT_GT (*std::max_element (samples.begin(), samples.end()), 0.01f);
}

// Room sizes that agree to a tenth give the same room factor: 10 x 1.09 truncates to 10.
struct RoomCase
{
    float roomA, roomB;
    bool same;
};

class ReverbRoom : public ::testing::TestWithParam<RoomCase>
{
};

TEST_P (ReverbRoom, RoomSizeCountsInTenths)
{
    const auto [roomA, roomB, same] = GetParam();
    auto a = std::make_unique<ReverbNetwork>();
    auto b = std::make_unique<ReverbNetwork>();
    std::mt19937 generator (9);
    bool equal = true;
    for (int block = 0; block < 20; ++block)
    {
        auto x = noise (512, generator), y = x;
        a->process (x.data(), 512, { 48000.0, roomA, 0.5f, 0.5f, 0.5f });
        b->process (y.data(), 512, { 48000.0, roomB, 0.5f, 0.5f, 0.5f });
        equal = equal && x == y;
    }
    EXPECT_EQ (equal, same);
}

INSTANTIATE_TEST_SUITE_P (Sizes, ReverbRoom,
                          ::testing::Values (RoomCase{ 1.0f, 1.09f, true }, RoomCase{ 1.0f, 1.1f, false },
                                             RoomCase{ 9.9f, 9.99f, true }, RoomCase{ 9.99f, 10.0f, false }));

// Without reflection every stage is a plain smoothed delay: the combs add delayed copies of the
// dry signal (times 1 - tail), then each series section adds a delayed copy of the running signal
// (times tail). Worked out here over the whole signal, whatever the block lengths.
struct PlainDelayCase
{
    double rate;
    float room, mix, tail;
};

class ReverbWithoutReflection : public ::testing::TestWithParam<PlainDelayCase>
{
};

TEST_P (ReverbWithoutReflection, StagesArePlainSmoothedDelays)
{
    const auto [rate, room, mix, tail] = GetParam();
    const int total = 30000;
    std::mt19937 generator (3);
    const auto dry = noise (total, generator);

    // Each stage's smoothed delay at every sample since the reset.
    const float r = roomFactorOf (room), fsi = static_cast<float> (static_cast<int> (rate));
    const auto delays = [&] (int length)
    {
        std::vector<int> taps ((std::size_t)total);
        float smoothed = 0.0f;
        for (auto& tap : taps)
            tap = static_cast<int> (smoothed = smoothedStep (smoothed, delayOf (length, r), fsi));
        return taps;
    };
    const auto delayed = [] (const std::vector<float>& signal, const std::vector<int>& taps, int t)
    { return t - taps[(std::size_t)t] < 0 ? 0.0f : signal[(std::size_t) (t - taps[(std::size_t)t])]; };

    auto expected = dry;
    for (const int length : combLengths)
    {
        const auto taps = delays (length);
        for (int t = 0; t < total; ++t)
            expected[(std::size_t)t] += ((delayed (dry, taps, t) * 0.25f) * mix) * (1.0f - tail);
    }
    for (const int length : sectionLengths)
    {
        const auto taps = delays (length);
        const auto before = expected;
        for (int t = 0; t < total; ++t)
            expected[(std::size_t)t] += ((delayed (before, taps, t) * 0.25f) * mix) * tail;
    }

    auto network = std::make_unique<ReverbNetwork>();
    auto output = dry;
    const int blockSizes[] = { 256, 1, 4000, 33, 8192 };
    for (int start = 0, block = 0; start < total; ++block)
    {
        const int n = std::min (blockSizes[block % 5], total - start);
        network->process (output.data() + start, n, { rate, room, 0.0f, mix, tail });
        start += n;
    }
    EXPECT_EQ (output, expected);
}

INSTANTIATE_TEST_SUITE_P (Tails, ReverbWithoutReflection,
                          ::testing::Values (PlainDelayCase{ 48000.0, 1.0f, 0.3f, 0.0f },
                                             PlainDelayCase{ 48000.0, 4.0f, 1.0f, 1.0f },
                                             PlainDelayCase{ 44100.0, 2.5f, 0.7f, 0.35f }));
} // namespace
