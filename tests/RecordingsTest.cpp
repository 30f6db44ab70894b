/*
 * Checks the two compiled-in sample banks, read in left-right pairs by note index: the bank
 * headers, how the thirty looped notes are laid out in the decode area, their tuning, loop seams,
 * peak levels, how the soft and strong layers differ, how the two banks differ, and that a
 * prepared processor holds the same data. SetUpTestSuite decodes both banks once and every test
 * reads them through note(); TearDownTestSuite frees them. The helpers read a note as a voice held
 * forever would, wrapping past the end by the loop jump, and measure it with a windowed DFT and
 * with sample-to-sample differences.
 */
#include "SampleBankTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>

using velmarin::test::DecodedBank;

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double rate = 48000.0;
// Root note of note index i % 15; indices 0 to 14 are the velocity-70 layer and 15 to 29 the
// velocity-90 layer.
constexpr int rootNotes[15] = { 60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81, 83, 84 };

std::size_t wholeBlocks (std::uint32_t length)
{
    // Rounds a length up to a whole number of 64-sample blocks, e.g. 100 gives 128, 128 stays 128
    // and 0 stays 0; headers and offsets count notes in these units.
    return (length + 63u) / 64u * 64u;
}

/** The sample a voice reads at index t of a note held forever: past the end it steps back by the
    loop jump. */
int playedAt (const SampleDescriptor& d, std::size_t t)
{
    // E.g. length 1000 and loopJump 300: t = 1000 reads 700, t = 1299 reads 999, t = 1300 reads
    // 700 again. Needs loopJump between 1 and length.
    if (t >= d.length)
        t = d.length - d.loopJump + (t - d.length) % d.loopJump;
    return d.data[t];
}

/** Blackman-Harris windowed DFT of the played note at one frequency, over 8192 samples from start:
    its sidelobes keep neighbouring partials out of the measurement. */
std::complex<double> windowedDft (const SampleDescriptor& d, std::size_t start, double frequency)
{
    constexpr int length = 8192;
    std::complex<double> sum;
    for (int n = 0; n < length; ++n)
    {
        // x runs from 0 to 2 pi across the window, so the window is near zero at both ends. The
        // DFT may read past the note's end, which playedAt wraps into the loop.
        const double x = 2.0 * pi * n / (length - 1);
        const double window =
            0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2 * x) - 0.01168 * std::cos (3 * x);
        sum += window * playedAt (d, start + static_cast<std::size_t> (n)) *
               std::polar (1.0, -2.0 * pi * frequency * n / rate);
    }
    return sum;
}

/** Frequency of the partial near the guess, from the phase it gains between two windows D apart,
    with D growing so that each step resolves the previous one's ambiguity. Measured over the loop,
    as the note sustains. */
double measureFrequency (const SampleDescriptor& d, double guess)
{
    const std::size_t loopStart = d.length - d.loopJump;
    double frequency = guess;
    for (const std::size_t distance : { 16u, 512u, 16384u })
    {
        // Both DFTs measure phase from the start of their own window, so the argument of their
        // ratio is the phase the partial gains over distance samples, known only up to whole
        // turns.
        const auto advance =
            std::arg (windowedDft (d, loopStart + distance, frequency) / windowedDft (d, loopStart, frequency));
        const double expected = 2.0 * pi * frequency * static_cast<double> (distance) / rate;
        // Rounds the gap between predicted and measured advance to whole turns. This picks the
        // right turn only while the estimate is off by less than rate / (2 distance): 1500 Hz at
        // 16, about 47 Hz at 512, about 1.5 Hz at 16384, each step refining the last.
        const double turns = std::round ((expected - advance) / (2.0 * pi));
        frequency = (advance + 2.0 * pi * turns) * rate / (2.0 * pi * static_cast<double> (distance));
    }
    return frequency;
}

double rms (const std::vector<double>& x)
{
    double sum = 0.0;
    for (const double v : x)
        sum += v * v;
    return std::sqrt (sum / static_cast<double> (x.size()));
}

/** One loop of the note, and its sample-to-sample steps. */
std::vector<double> loopOf (const SampleDescriptor& d)
{
    // The last loopJump samples, which are what repeats while the note sustains.
    return std::vector<double> (d.data + (d.length - d.loopJump), d.data + d.length);
}

std::vector<double> stepsOf (const std::vector<double>& x)
{
    // First differences, one fewer than the input; applied twice it gives the second differences
    // the seam test calls bends.
    std::vector<double> steps;
    for (std::size_t i = 1; i < x.size(); ++i)
        steps.push_back (x[i] - x[i - 1]);
    return steps;
}

double decibels (double ratio)
{
    // E.g. a ratio of 2 gives about 6.02 dB.
    return 20.0 * std::log10 (ratio);
}

class Recordings : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        for (int bank = 0; bank < 2; ++bank)
        {
            // Decoded once for the whole suite, since every test reads the same two banks.
            banks[bank] = std::make_unique<DecodedBank>();
            banks[bank]->decode (velmarin::getCompiledBank (bank));
        }
    }

    static void TearDownTestSuite()
    {
        banks[0].reset();
        banks[1].reset();
    }

    static const SampleDescriptor& note (int bank, int index) { return banks[bank]->descriptors[index]; }

    static std::unique_ptr<DecodedBank> banks[2];
};

std::unique_ptr<DecodedBank> Recordings::banks[2];
} // namespace

TEST_F (Recordings, HeadersHoldCountTotalAndFixedBytes)
{
    for (int bank = 0; bank < 2; ++bank)
    {
        const auto compiled = velmarin::getCompiledBank (bank);
        // At least 13 bytes, so every header byte read below exists.
        ASSERT_GE (compiled.size, 13u);
        const std::uint8_t* b = compiled.bytes;
        std::size_t total = 0;
        for (int i = 0; i < 30; ++i)
            total += wholeBlocks (note (bank, i).length);

        EXPECT_EQ (b[0], 30);
        // Bytes 1 to 4 hold the total little-endian; b[4] is widened before the shift so a top
        // byte of 0x80 or more cannot overflow int.
        EXPECT_EQ (b[1] | b[2] << 8 | b[3] << 16 | static_cast<std::size_t> (b[4]) << 24, total);
        EXPECT_LE (total, velmarin::limits::decodeAreaSize);
        EXPECT_EQ (std::vector<std::uint8_t> (b + 5, b + 12), (std::vector<std::uint8_t>{ 3, 1, 0, 0, 1, 0, 0 }));
        EXPECT_EQ (b[12] & 0x3f, 0);
        EXPECT_EQ (banks[bank]->count, 30);
    }
}

TEST_F (Recordings, ThirtyLoopedMonoNotesInTheirLayout)
{
    int differentLoops = 0;
    for (int i = 0; i < 30; ++i)
    {
        SCOPED_TRACE ("note " + std::to_string (i));
        std::size_t offsets[2] = {};
        for (int bank = 0; bank < 2; ++bank)
        {
            const SampleDescriptor& d = note (bank, i);
            EXPECT_EQ (d.rootNote, rootNotes[i % 15]);
            EXPECT_EQ (d.velocity, i < 15 ? 70 : 90);
            EXPECT_EQ (d.inverseRate, 1.0 / 48000.0);
            EXPECT_EQ (d.looped, 1);
            EXPECT_EQ (d.loopFactor, 1.0);
            EXPECT_EQ (d.stereo, 0);
            EXPECT_EQ (d.secondData, nullptr);
            EXPECT_GE (d.length, 31000u);
            EXPECT_LE (d.length, 122100u);
            EXPECT_GE (d.loopJump, 9827u);
            EXPECT_LE (d.loopJump, 23784u);
            EXPECT_GE (d.length - d.loopJump, 4800u) << "the loop leaves the onset a head of 0.1 s";

            // Notes sit in index order, each starting where the block-rounded lengths of those
            // before it end.
            for (int j = 0; j < i; ++j)
                offsets[bank] += wholeBlocks (note (bank, j).length);
            EXPECT_EQ (banks[bank]->offsetOf (d.data), offsets[bank]);
        }
        EXPECT_NE (note (0, i).length, note (1, i).length) << "the channels differ in length";
        // Loop jumps must differ between the banks for some notes but not for all.
        differentLoops += note (0, i).loopJump != note (1, i).loopJump ? 1 : 0;
    }
    EXPECT_GT (differentLoops, 0);
    EXPECT_LT (differentLoops, 30);
}

TEST_F (Recordings, EveryNoteIsTunedToItsRootAtA454)
{
    double lowest = 1.0e9, highest = -1.0e9;
    for (int bank = 0; bank < 2; ++bank)
        for (int i = 0; i < 30; ++i)
        {
            const SampleDescriptor& d = note (bank, i);
            // The engine plays every sample 440/454 slower: recorded at A4 = 454, it sounds at 440.
            const double target = 454.0 * std::pow (2.0, (d.rootNote - 69) / 12.0);
            const double cents = 1200.0 * std::log2 (measureFrequency (d, target) / target);
            // Within a tenth of a cent, a frequency ratio of about 1.00006.
            EXPECT_LT (std::abs (cents), 0.1) << "bank " << bank << " note " << i;
            lowest = std::min (lowest, cents);
            highest = std::max (highest, cents);
        }
    std::printf ("8' partials measured %+.4f to %+.4f cents from A4 = 454 equal temperament\n", lowest, highest);
}

TEST_F (Recordings, LoopSeamsAreNoRougherThanTheLoops)
{
    for (int bank = 0; bank < 2; ++bank)
        for (int i = 0; i < 30; ++i)
        {
            const SampleDescriptor& d = note (bank, i);
            const auto steps = stepsOf (loopOf (d));
            const auto bends = stepsOf (steps);
            double largestStep = 0.0, largestBend = 0.0;
            for (const double s : steps)
                largestStep = std::max (largestStep, std::abs (s));
            for (const double b : bends)
                largestBend = std::max (largestBend, std::abs (b));

            // Across the jump: the last sample, then the loop's first.
            const double last = playedAt (d, d.length - 1), beforeLast = playedAt (d, d.length - 2);
            // The index just past the end wraps to length - loopJump, the loop's first sample, so
            // these three samples span the jump.
            const double next = playedAt (d, d.length);
            // The step and the second difference across the jump may be no larger than the largest
            // ones inside the loop itself.
            EXPECT_LE (std::abs (next - last), largestStep) << "bank " << bank << " note " << i;
            EXPECT_LE (std::abs (next - 2.0 * last + beforeLast), largestBend) << "bank " << bank << " note " << i;
        }
}

TEST_F (Recordings, PeaksStayBelowMinusOneDecibelFullScale)
{
    // About 29205, 1 dB below 16-bit full scale.
    const double limit = 32768.0 * std::pow (10.0, -1.0 / 20.0);
    for (int bank = 0; bank < 2; ++bank)
        for (int i = 0; i < 30; ++i)
        {
            const SampleDescriptor& d = note (bank, i);
            int peak = 0;
            // Runs to the block-rounded length, so the padding in each note's last block is
            // checked too.
            for (std::size_t t = 0; t < wholeBlocks (d.length); ++t)
                peak = std::max (peak, std::abs (static_cast<int> (d.data[t])));
            EXPECT_LE (peak, limit) << "bank " << bank << " note " << i;
            EXPECT_GT (peak, limit / 4.0) << "bank " << bank << " note " << i << " is not too quiet";
        }
}

TEST_F (Recordings, StrongLayerIsBrighterAndALittleLouder)
{
    for (int bank = 0; bank < 2; ++bank)
        for (int k = 0; k < 15; ++k)
        {
            const auto soft = loopOf (note (bank, k));
            const auto strong = loopOf (note (bank, k + 15));
            // Loudness is compared over one loop each, the sustained part; the strong layer must
            // be 1 to 6 dB above the soft one.
            const double louder = decibels (rms (strong) / rms (soft));
            EXPECT_GT (louder, 1.0) << "bank " << bank << " root " << rootNotes[k];
            EXPECT_LT (louder, 6.0) << "bank " << bank << " root " << rootNotes[k];
            // The steps' share of the level grows with the weight of the upper partials.
            EXPECT_GT (rms (stepsOf (strong)) / rms (strong), rms (stepsOf (soft)) / rms (soft))
                << "bank " << bank << " root " << rootNotes[k];
        }
}

TEST_F (Recordings, ChannelsDifferSubtly)
{
    for (int i = 0; i < 30; ++i)
    {
        const SampleDescriptor& left = note (0, i);
        const SampleDescriptor& right = note (1, i);
        double both = 0.0, leftEnergy = 0.0, rightEnergy = 0.0;
        // 0.1 s to 0.6 s at 48 kHz, inside every note since lengths are at least 31000.
        for (std::size_t t = 4800; t < 28800; ++t)
        {
            const double l = playedAt (left, t), r = playedAt (right, t);
            both += l * r;
            leftEnergy += l * l;
            rightEnergy += r * r;
        }
        // Normalised cross-correlation: 1 for identical signals, so the two limits ask for similar
        // but unequal channels.
        const double correlation = both / std::sqrt (leftEnergy * rightEnergy);
        EXPECT_GT (correlation, 0.9) << "note " << i << ": the same organ in both channels";
        EXPECT_LT (correlation, 0.999) << "note " << i << ": yet not the same signal";
        // Energy levels of the two channels within 1.5 dB of each other.
        EXPECT_LT (std::abs (decibels (std::sqrt (leftEnergy / rightEnergy))), 1.5) << "note " << i;
    }
}

TEST_F (Recordings, PreparedProcessorHoldsBothBanks)
{
    auto processor = velmarin::test::makeProcessor();
    for (int bank = 0; bank < 2; ++bank)
    {
        EXPECT_EQ (EngineView (*processor).sampleCount (bank), 30);
        for (int i = 0; i < 30; ++i)
        {
            const SampleDescriptor& expected = note (bank, i);
            const SampleDescriptor& d = EngineView (*processor).sample (bank, i);
            EXPECT_EQ (d.rootNote, expected.rootNote);
            EXPECT_EQ (d.velocity, expected.velocity);
            EXPECT_EQ (d.looped, 1);
            EXPECT_EQ (d.loopJump, expected.loopJump);
            EXPECT_EQ (d.loopFactor, 1.0);
            EXPECT_EQ (d.inverseRate, expected.inverseRate);
            EXPECT_EQ (d.length, expected.length);
            EXPECT_EQ (d.secondData, nullptr);
            // Same offset within the processor's decode area as within the test's, so the
            // processor lays the notes out identically; ASSERT stops this note before its data is
            // compared.
            ASSERT_EQ (d.data - EngineView (*processor).decodeArea (bank), expected.data - banks[bank]->area.data());
            EXPECT_TRUE (std::equal (d.data, d.data + d.length, expected.data)) << "bank " << bank << " note " << i;
        }
    }
}
