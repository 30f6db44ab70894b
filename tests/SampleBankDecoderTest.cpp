/*
 * Builds sample banks bit by bit with BankBuilder, following the byte layout without any of the
 * decoder's word arithmetic, decodes them into a DecodedBank and compares every descriptor field
 * and every decoded sample with values worked out by hand. handMadeBank writes the four table
 * records, then fillers up to 30 records. zeroBank writes width-0 blocks to reach the decode
 * area's size limit exactly or to pass it. Every damaged bank, each built by a lambda, must leave
 * the count, the descriptors and the area exactly as DecodedBank's patterns left them, and
 * decoding the same bank twice must write the same values.
 */
#include "SampleBankTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using velmarin::test::DecodedBank;
using velmarin::test::sameDescriptor;

namespace
{
/** A block as stored: its width and its first raw deltas (the rest of its 64 are 0), with the
    sample values those deltas must decode to. */
struct Block
{
    // Stored in 4 bits; each of the block's 64 deltas then takes width + 1 bits, so width 15 gives
    // 16-bit deltas.
    int width;
    // Deltas past the end of this list are written as 0.
    std::vector<std::uint32_t> raw;
    // One value per raw delta. Example at width 3, starting from 0: raw 8 adds 8 to give 8, raw 9
    // adds 9 - 16 = -7 to give 1, raw 15 adds -1 to give 0, raw 1 gives 1.
    std::vector<int> expected;
};

struct Record
{
    bool looped;
    int rootNote, velocity, rate;
    bool stereo;
    // These three are written only when looped is set; tail is subtracted from the decoded length.
    std::uint32_t loopJump, loopValue, tail;
    std::vector<Block> blocks;
    std::vector<Block> secondBlocks; ///< stereo only: the second channel's block after each block
};

/** Writes a bank bit by bit straight from the byte layout: stream bit k is bit b mod 8 of byte
    b / 8, with b = 102 + k. No word arithmetic, so it checks the decoder's rather than sharing it. */
class BankBuilder
{
public:
    // Header of 12 bytes: byte 0 holds 30, bytes 1 to 4 hold total, least significant byte first,
    // and bytes 5 to 11 hold fixed filler; stream bits start after it.
    explicit BankBuilder (std::uint32_t total) : bytes (12, 0)
    {
        bytes[0] = 30;
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<std::size_t> (1 + i)] = static_cast<std::uint8_t> (total >> (8 * i));
        const std::uint8_t filler[7] = { 3, 1, 0, 0, 1, 0, 0 };
        std::copy (filler, filler + 7, bytes.begin() + 5);
    }

    // Writes the low bits of value, least significant first. Stream bit 0 is b = 102, so it lands
    // in byte 12, bit 6.
    void put (std::uint32_t value, int bits)
    {
        for (int i = 0; i < bits; ++i, ++streamBit)
        {
            const std::size_t b = 102 + streamBit;
            // streamBit rises by one per step, so b / 8 is never more than one past the end and a
            // single push_back is enough.
            if (bytes.size() <= b / 8)
                bytes.push_back (0);
            bytes[b / 8] = static_cast<std::uint8_t> (bytes[b / 8] | (((value >> i) & 1u) << (b % 8)));
        }
    }

    void putBlock (const Block& block)
    {
        put (static_cast<std::uint32_t> (block.width), 4);
        // Every block carries exactly 64 deltas, padded with zeros.
        for (std::size_t k = 0; k < 64; ++k)
            put (k < block.raw.size() ? block.raw[k] : 0u, block.width + 1);
    }

    void putRecord (const Record& r, std::size_t blockCount)
    {
        // A looped record's header takes 1 + 8 + 8 + 17 + 20 + 1 = 55 bits plus 19 + 20 + 7 = 46
        // loop bits, 101 in all; an unlooped one takes 55.
        put (r.looped ? 1 : 0, 1);
        put (static_cast<std::uint32_t> (r.rootNote), 8);
        put (static_cast<std::uint32_t> (r.velocity), 8);
        put (static_cast<std::uint32_t> (r.rate), 17);
        // The count is passed apart from r.blocks so zeroBank can write blocks that the record
        // does not list.
        put (static_cast<std::uint32_t> (blockCount), 20);
        put (r.stereo ? 1 : 0, 1);
        if (r.looped)
        {
            put (r.loopJump, 19);
            put (r.loopValue, 20);
            put (r.tail, 7);
        }
    }

    std::vector<std::uint8_t> bytes;

private:
    // Counts bits across every put call, so consecutive fields pack with no gaps.
    std::size_t streamBit = 0;
};

// The records ahead of the empty fillers. The first record's rate field straddles the first word
// (17 + 17 bits against the 26 left in it). Expected values follow the delta rule: a width of w
// covers -(2^w - 1) .. 2^w, width 0 stands for 0 and -1, and the running value wraps at 16 bits.
const std::vector<Record> records = {
    { true,
      60,
      70,
      48000,
      false,
      100,
      123457,
      5,
      { { 15, { 32767, 1, 32768, 32769, 65535 }, { 32767, -32768, 0, -32767, -32768 } },
        { 0, { 1, 0, 1 }, { 32767, 32767, 32766 } } },
      {} },
    // Loop flag 0: no loop fields, the block follows the stereo flag at once.
    { false, 62, 90, 44100, false, 0, 0, 0, { { 3, { 8, 9, 15, 1 }, { 8, 1, 0, 1 } } }, {} },
    // Stereo: each block is followed by the second channel's, with its own width and running value.
    { true,
      64,
      70,
      48000,
      true,
      64,
      0,
      0,
      { { 2, { 4, 7 }, { 4, 3 } }, { 2, { 5 }, { 0 } } },
      { { 5, { 32, 33 }, { 32, 1 } }, { 9, { 512, 513 }, { 513, 2 } } } },
    { true, 84, 90, 96000, false, 30, 1000000, 63, { { 1, { 2, 3, 1 }, { 2, 1, 2 } } }, {} },
};

/** Records after the table: no blocks, alternating loop flags. */
Record filler (int index)
{
    // Even indexes are looped with tail 0, so the loop fields are written but nothing is taken off
    // a length of 0.
    return { index % 2 == 0,
             30 + index,
             index,
             22050 + index,
             false,
             5u + static_cast<std::uint32_t> (index),
             static_cast<std::uint32_t> (index) * 1000u,
             0,
             {},
             {} };
}

Record recordAt (int index)
{
    return index < static_cast<int> (records.size()) ? records[static_cast<std::size_t> (index)] : filler (index);
}

std::vector<std::uint8_t> handMadeBank()
{
    // Counts first-channel blocks only: 2 + 1 + 2 + 1 = 6 blocks give 384, while the stereo
    // record's second blocks are written but not counted.
    std::uint32_t total = 0;
    for (const auto& r : records)
        total += static_cast<std::uint32_t> (r.blocks.size()) * 64;
    BankBuilder builder (total);
    for (int i = 0; i < 30; ++i)
    {
        const Record r = recordAt (i);
        builder.putRecord (r, r.blocks.size());
        // In a stereo record each block is followed at once by its second channel's block, so
        // secondBlocks needs as many entries as blocks.
        for (std::size_t b = 0; b < r.blocks.size(); ++b)
        {
            builder.putBlock (r.blocks[b]);
            if (r.stereo)
                builder.putBlock (r.secondBlocks[b]);
        }
    }
    return builder.bytes;
}

/** A bank of width-0 blocks, all zero deltas, for size limits: the first record has the given
    blocks, the others none. */
std::vector<std::uint8_t> zeroBank (std::size_t blockCount, bool stereo, std::uint32_t total)
{
    // total is taken apart from the blocks so the damaged cases can make the header disagree with
    // them.
    BankBuilder builder (total);
    Record first = filler (0);
    first.stereo = stereo;
    builder.putRecord (first, blockCount);
    // Stereo doubles the blocks written. Example: 31250 mono blocks of 64 give 2,000,000 samples.
    for (std::size_t b = 0; b < blockCount * (stereo ? 2 : 1); ++b)
        builder.putBlock ({ 0, {}, {} });
    for (int i = 1; i < 30; ++i)
        builder.putRecord (filler (i), 0);
    return builder.bytes;
}

/** The values a channel's blocks decode to, block after block. */
std::vector<int> expectedChannel (const std::vector<Block>& blocks)
{
    std::vector<int> values;
    // The running value starts at 0 for each channel and carries from block to block. Padded zero
    // deltas leave it unchanged, so entries past a block's expected list repeat its last value.
    int last = 0;
    for (const auto& block : blocks)
        for (std::size_t k = 0; k < 64; ++k)
        {
            if (k < block.expected.size())
                last = block.expected[k];
            values.push_back (last);
        }
    return values;
}

std::vector<int> channelAt (const std::int16_t* data, std::size_t length)
{
    // Widens each int16 sample so the channel compares directly with expectedChannel's values.
    return std::vector<int> (data, data + length);
}
} // namespace

TEST (SampleBankDecoder, HandMadeBankDecodesFieldByFieldAndSampleBySample)
{
    DecodedBank decoded;
    decoded.decode (handMadeBank());

    EXPECT_EQ (decoded.count, 30);
    // Channels are expected packed in record order, a stereo record's second channel right after
    // its first.
    std::size_t offset = 0;
    for (int i = 0; i < 30; ++i)
    {
        SCOPED_TRACE ("record " + std::to_string (i));
        const Record r = recordAt (i);
        const SampleDescriptor& d = decoded.descriptors[i];
        // Storage covers every block's 64 entries, even where the length is shorter by the tail.
        const std::size_t blockEntries = r.blocks.size() * 64;

        EXPECT_EQ (d.rootNote, r.rootNote);
        EXPECT_EQ (d.velocity, r.velocity);
        EXPECT_EQ (d.looped, r.looped ? 1 : 0);
        EXPECT_EQ (d.stereo, r.stereo ? 1 : 0);
        // Exact equality: the decoder must produce the same double as 1.0 / rate.
        EXPECT_EQ (d.inverseRate, 1.0 / r.rate);
        // Example: record 0 has 2 blocks and tail 5, so 128 - 5 = 123.
        EXPECT_EQ (d.length, blockEntries - (r.looped ? r.tail : 0));
        // The loop fields are written only for a looped record.
        EXPECT_EQ (d.loopJump, r.looped ? r.loopJump : 777u);
        EXPECT_EQ (d.loopFactor,
                   r.looped ? static_cast<double> (1.0f - static_cast<float> (r.loopValue) / 1000000.0f) : -5.0);

        // ASSERT, so a wrong data pointer stops the test before its samples are read.
        ASSERT_EQ (decoded.offsetOf (d.data), offset);
        EXPECT_EQ (channelAt (d.data, blockEntries), expectedChannel (r.blocks));
        offset += blockEntries;
        if (r.stereo)
        {
            ASSERT_NE (d.secondData, nullptr);
            EXPECT_EQ (decoded.offsetOf (d.secondData), offset);
            EXPECT_EQ (channelAt (d.secondData, blockEntries), expectedChannel (r.secondBlocks));
            offset += blockEntries;
        }
        else
        {
            EXPECT_EQ (d.secondData, nullptr);
        }
    }
    EXPECT_EQ (decoded.descriptors[0].loopFactor, static_cast<double> (1.0f - 0.123457f));
    // After the table the offset is 128 + 64 + 256 + 64 = 512; nothing past it may be written.
    EXPECT_TRUE (std::all_of (decoded.area.begin() + static_cast<std::ptrdiff_t> (offset), decoded.area.end(),
                              [] (std::int16_t v) { return v == DecodedBank::areaPattern; }));
}

TEST (SampleBankDecoder, DecodingTwiceWritesTheSameValues)
{
    const auto bank = handMadeBank();
    DecodedBank decoded;
    decoded.decode (bank);
    const auto firstArea = decoded.area;
    // Taken before the second decode; sameDescriptor later also compares the data pointers.
    SampleDescriptor firstDescriptors[30];
    std::copy (decoded.descriptors, decoded.descriptors + 30, firstDescriptors);

    decoded.decode (bank);
    EXPECT_EQ (decoded.area, firstArea);
    EXPECT_EQ (decoded.count, 30);
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE (sameDescriptor (decoded.descriptors[i], firstDescriptors[i])) << "record " << i;
}

TEST (SampleBankDecoder, BankFillingTheWholeAreaDecodesWithoutPassingIt)
{
    DecodedBank decoded;
    decoded.decode (zeroBank (31250, false, 2000000));
    EXPECT_EQ (decoded.count, 30);
    // Record 0 is a looped filler with tail 0, so its length is the full 31250 x 64.
    EXPECT_EQ (decoded.descriptors[0].length, 2000000u);
    EXPECT_EQ (decoded.area[1999999], 0);
    // The first guard entry must keep its pattern: the decoder writes no sample past the area.
    EXPECT_EQ (decoded.area[2000000], DecodedBank::areaPattern);
    // Records without blocks point at the end of the used area.
    EXPECT_EQ (decoded.offsetOf (decoded.descriptors[29].data), 2000000u);
}

namespace
{
struct DamagedBank
{
    const char* name;
    std::function<std::vector<std::uint8_t>()> make;
    // When set, null is passed in place of the data, with the made bytes' size.
    bool nullPointer = false;
};

std::vector<std::uint8_t> withTotal (std::vector<std::uint8_t> bank, std::uint32_t total)
{
    // Same layout as the BankBuilder header: bytes 1 to 4, least significant first.
    for (int i = 0; i < 4; ++i)
        bank[static_cast<std::size_t> (1 + i)] = static_cast<std::uint8_t> (total >> (8 * i));
    return bank;
}

std::vector<std::uint8_t> cut (std::vector<std::uint8_t> bank, std::size_t size)
{
    bank.resize (size);
    return bank;
}

std::vector<std::uint8_t> compiledBank()
{
    const auto bank = velmarin::getCompiledBank (0);
    // Copied so the test can cut it.
    return std::vector<std::uint8_t> (bank.bytes, bank.bytes + bank.size);
}

// Each of these must be refused as a whole. RecordsBeyondTheArea asks for 31251 x 64 = 2,000,064
// samples, one block more than fits; StereoBeyondTheArea asks for 15626 x 2 x 64 = 2,000,128.
const DamagedBank damagedBanks[] = {
    { "NullBank", handMadeBank, true },
    { "TotalZero", [] { return withTotal (handMadeBank(), 0); } },
    { "TotalBeyondTheArea", [] { return withTotal (handMadeBank(), 2000001); } },
    { "TooShortForTheTotal", [] { return cut (handMadeBank(), 4); } },
    { "HeaderOnly", [] { return cut (handMadeBank(), 12); } },
    { "LastByteMissing", [] { return cut (handMadeBank(), handMadeBank().size() - 1); } },
    { "CompiledBankHalved", [] { return cut (compiledBank(), compiledBank().size() / 2); } },
    { "RecordsBeyondTheArea", [] { return zeroBank (31251, false, 64); } },
    { "StereoBeyondTheArea", [] { return zeroBank (15626, true, 15626 * 64); } },
    { "TailLongerThanTheSample",
      []
      {
          BankBuilder builder (64);
          Record first = filler (0);
          // A tail of 5 against a record of 0 blocks, so a length of 0.
          first.tail = 5;
          builder.putRecord (first, 0);
          for (int i = 1; i < 30; ++i)
              builder.putRecord (filler (i), 0);
          return builder.bytes;
      } },
};

class DamagedBankTest : public ::testing::TestWithParam<DamagedBank>
{
};
} // namespace

TEST_P (DamagedBankTest, LeavesCountDescriptorsAndAreaUnchanged)
{
    const auto bytes = GetParam().make();
    DecodedBank decoded;
    // The size stays that of the made bytes even when the pointer is null.
    decoded.decode (GetParam().nullPointer ? nullptr : bytes.data(), bytes.size());

    // The test fails if anything at all is written, even when decoding later gives up.
    EXPECT_EQ (decoded.count, DecodedBank::countPattern);
    for (const auto& d : decoded.descriptors)
        EXPECT_TRUE (sameDescriptor (d, DecodedBank::patternDescriptor()));
    EXPECT_TRUE (std::all_of (decoded.area.begin(), decoded.area.end(),
                              [] (std::int16_t v) { return v == DecodedBank::areaPattern; }));
}

INSTANTIATE_TEST_SUITE_P (SampleBankDecoder, DamagedBankTest, ::testing::ValuesIn (damagedBanks),
                          [] (const auto& info) { return std::string (info.param.name); });
