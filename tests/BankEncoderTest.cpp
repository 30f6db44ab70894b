/*
 * Checks the sample-bank encoder by decoding what it writes and comparing. Random banks of 30
 * samples must come back field for field through DecodedBank, with the header checked byte by
 * byte. Single-step blocks must get the narrowest block width, read straight from the encoded bit
 * stream. The two compiled banks, once decoded and re-encoded, must give their exact bytes again,
 * and samples the format cannot hold must make the encoder throw std::invalid_argument.
 */
#include "banks/BankEncoder.h"
#include "SampleBankTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

using velmarin::banks::BankSample;
using velmarin::banks::encodeSampleBank;
using velmarin::test::DecodedBank;

namespace
{
/** Stream bits of an encoded bank, read straight from the byte layout (bit b mod 8 of byte b / 8,
    b = 102 + k). */
std::uint32_t streamBits (const std::vector<std::uint8_t>& bank, std::size_t k, int count)
{
    // Bits are gathered least significant first, so bit i of the result is stream bit k + i; for
    // example k = 55 reads from b = 157, which is bit 5 of byte 19.
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
    {
        const std::size_t b = 102 + k + static_cast<std::size_t> (i);
        value |= static_cast<std::uint32_t> ((bank[b / 8] >> (b % 8)) & 1) << i;
    }
    return value;
}

/** 30 samples with random fields and sample values: some stereo, some unlooped, block widths from
    0 to 15 and steps up to the full 16-bit range. */
std::vector<BankSample> randomSamples (unsigned seed)
{
    std::mt19937 random (seed);
    // Draws 0 to n - 1 from the generator by remainder; n must be positive.
    auto below = [&random] (int n) { return static_cast<int> (random() % static_cast<unsigned> (n)); };
    std::vector<BankSample> samples (30);
    for (auto& s : samples)
    {
        s.rootNote = static_cast<std::uint8_t> (below (128));
        s.velocity = static_cast<std::uint8_t> (below (128));
        // The rate is never 0 (1 to 2^17 - 1), so 1.0 / s.rate in expectRoundTrip stays finite.
        s.rate = static_cast<std::uint32_t> (1 + below ((1 << 17) - 1));
        s.looped = below (4) != 0;
        // Unlooped lengths are whole 64-sample blocks (0 to 2496), since an unlooped length such
        // as 65 is refused; looped ones take any length up to 2999.
        const int length = s.looped ? below (3000) : 64 * below (40);
        if (s.looped)
        {
            // Kept below 2^19, the loop jump that RefusesWhatTheFormatCannotHold shows the encoder
            // rejecting.
            s.loopJump = static_cast<std::uint32_t> (below (1 << 19));
            s.loopValue = static_cast<std::uint32_t> (below (1 << 20));
        }
        const bool stereo = below (3) == 0;
        for (auto* channel : { &s.channel, &s.secondChannel })
        {
            // A second channel is filled only for stereo samples, always at the same length as the
            // first.
            if (channel == &s.secondChannel && ! stereo)
                break;
            int value = below (65536) - 32768;
            int spread = 0;
            for (int t = 0; t < length; ++t)
            {
                // The spread changes only on 64-sample block edges, so each block gets its own
                // largest step and with it a different width.
                if (t % 64 == 0)
                    spread = 1 << below (17); // 1 to 65536: every width turns up
                // The sum wraps through 16 bits, so a step can cross from 32767 to -32768 as the
                // format's 16-bit deltas do.
                value = static_cast<std::int16_t> (static_cast<std::uint16_t> (value + below (spread) - spread / 2));
                channel->push_back (static_cast<std::int16_t> (value));
            }
        }
    }
    return samples;
}

void expectRoundTrip (const std::vector<BankSample>& samples, const DecodedBank& decoded)
{
    ASSERT_EQ (decoded.count, 30);
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        SCOPED_TRACE ("sample " + std::to_string (i));
        const BankSample& s = samples[i];
        const SampleDescriptor& d = decoded.descriptors[i];
        EXPECT_EQ (d.rootNote, s.rootNote);
        EXPECT_EQ (d.velocity, s.velocity);
        // Compared exactly: the decoded inverse rate must equal 1.0 / rate in double, bit for bit.
        EXPECT_EQ (d.inverseRate, 1.0 / s.rate);
        EXPECT_EQ (d.looped, s.looped ? 1 : 0);
        if (s.looped)
        {
            EXPECT_EQ (d.loopJump, s.loopJump);
            // The factor is formed in float and only then widened, so the expected value carries
            // float rounding.
            EXPECT_EQ (d.loopFactor, static_cast<double> (1.0f - static_cast<float> (s.loopValue) / 1000000.0f));
        }
        ASSERT_EQ (d.length, s.channel.size());
        EXPECT_EQ (std::vector<std::int16_t> (d.data, d.data + d.length), s.channel);
        EXPECT_EQ (d.stereo, s.secondChannel.empty() ? 0 : 1);
        if (! s.secondChannel.empty())
        {
            ASSERT_NE (d.secondData, nullptr);
            EXPECT_EQ (std::vector<std::int16_t> (d.secondData, d.secondData + d.length), s.secondChannel);
        }
    }
}

class RandomRoundTrip : public ::testing::TestWithParam<unsigned>
{
};
} // namespace

TEST_P (RandomRoundTrip, EncodeThenDecodeGivesEverySampleAndField)
{
    const auto samples = randomSamples (GetParam());
    const auto bank = encodeSampleBank (samples);

    // Header: count, total of whole blocks, the fixed bytes, a clear byte 12 and whole 32-bit words.
    std::uint32_t total = 0;
    // Each first channel counts in whole blocks: 65 samples count 128, 0 count 0.
    for (const auto& s : samples)
        total += static_cast<std::uint32_t> ((s.channel.size() + 63) / 64 * 64);
    ASSERT_GE (bank.size(), 13u);
    EXPECT_EQ (bank[0], 30);
    // Bytes 1 to 4 hold the block total little-endian.
    EXPECT_EQ (bank[1] | bank[2] << 8 | bank[3] << 16 | static_cast<std::uint32_t> (bank[4]) << 24, total);
    EXPECT_EQ (std::vector<std::uint8_t> (bank.begin() + 5, bank.begin() + 12),
               (std::vector<std::uint8_t>{ 3, 1, 0, 0, 1, 0, 0 }));
    EXPECT_EQ (bank[12] & 0x3f, 0);
    // Past the 12 fixed bytes the bank is padded to whole 32-bit words.
    EXPECT_EQ ((bank.size() - 12) % 4, 0u);

    DecodedBank decoded;
    decoded.decode (bank);
    expectRoundTrip (samples, decoded);
}

INSTANTIATE_TEST_SUITE_P (BankEncoder, RandomRoundTrip, ::testing::Values (1u, 2u, 3u, 4u));

namespace
{
struct WidthCase
{
    int delta; ///< the one step in an otherwise flat block
    std::uint32_t width;
};

// Width w covers -(2^w - 1) .. 2^w; width 0 covers 0 and -1; -32768 is +32768 in 16 bits.
const WidthCase widthCases[] = {
    { 0, 0 },       { -1, 0 },     { 1, 1 },       { 2, 1 },       { -2, 2 },      { 4, 2 },
    { -3, 2 },      { 5, 3 },      { -4, 3 },      { 16384, 14 },  { -16383, 14 }, { 16385, 15 },
    { -16384, 15 }, { 32767, 15 }, { -32767, 15 }, { -32768, 15 },
};

class SmallestWidth : public ::testing::TestWithParam<WidthCase>
{
};
} // namespace

TEST_P (SmallestWidth, BlockTakesTheNarrowestWidthForItsLargestStep)
{
    // One unlooped block: the record is 55 bits, then the block's width.
    BankSample sample;
    sample.looped = false;
    // Flat at 0, then one step to delta at t = 10: the block's largest step is delta itself.
    sample.channel.assign (64, 0);
    for (std::size_t t = 10; t < 64; ++t)
        sample.channel[t] = static_cast<std::int16_t> (GetParam().delta);
    const auto bank = encodeSampleBank ({ sample });
    // The width takes 4 bits right after the 55-bit record of an unlooped sample.
    EXPECT_EQ (streamBits (bank, 55, 4), GetParam().width);
    // The encoder's own width function must agree with what it wrote.
    EXPECT_EQ (velmarin::banks::deltaWidth (GetParam().delta), static_cast<int> (GetParam().width));
}

INSTANTIATE_TEST_SUITE_P (BankEncoder, SmallestWidth, ::testing::ValuesIn (widthCases));

TEST (BankEncoder, ReencodingTheDecodedCompiledBanksGivesTheirBytes)
{
    for (int index = 0; index < 2; ++index)
    {
        const auto compiled = velmarin::getCompiledBank (index);
        DecodedBank decoded;
        decoded.decode (compiled);
        ASSERT_EQ (decoded.count, 30);

        std::vector<BankSample> samples;
        for (const auto& d : decoded.descriptors)
        {
            BankSample s;
            s.rootNote = d.rootNote;
            s.velocity = d.velocity;
            // Rate and loop value are recovered by rounding the decoded reciprocal and factor back
            // to integers.
            s.rate = static_cast<std::uint32_t> (std::lround (1.0 / d.inverseRate));
            s.looped = d.looped == 1;
            s.loopJump = d.loopJump;
            s.loopValue = static_cast<std::uint32_t> (std::lround ((1.0 - d.loopFactor) * 1000000.0));
            // Only the first channel is carried over into the re-encoded sample.
            s.channel.assign (d.data, d.data + d.length);
            samples.push_back (std::move (s));
        }
        EXPECT_EQ (encodeSampleBank (samples),
                   std::vector<std::uint8_t> (compiled.bytes, compiled.bytes + compiled.size))
            << "bank " << index;
    }
}

TEST (BankEncoder, RefusesWhatTheFormatCannotHold)
{
    BankSample unlooped;
    unlooped.looped = false;
    // 65 samples, not a whole number of blocks, in an unlooped sample.
    unlooped.channel.assign (65, 0);
    EXPECT_THROW (encodeSampleBank ({ unlooped }), std::invalid_argument);

    BankSample uneven;
    uneven.channel.assign (64, 0);
    // Channels of different lengths.
    uneven.secondChannel.assign (63, 0);
    EXPECT_THROW (encodeSampleBank ({ uneven }), std::invalid_argument);

    BankSample farLoop;
    // 2^19, one past the largest loop jump the random samples use.
    farLoop.loopJump = 1u << 19;
    EXPECT_THROW (encodeSampleBank ({ farLoop }), std::invalid_argument);
}
