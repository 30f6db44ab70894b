/*
 * Packs recorded notes into a bank. encodeSampleBank checks every field against its bit width and
 * pads each channel to 64-sample blocks with paddedChannel. It then drives one BitWriter through a
 * 96-bit header, a header per sample, and writeBlock's delta blocks. A stereo sample interleaves
 * its two channels block by block.
 */
#include "banks/BankEncoder.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace velmarin::banks
{
namespace
{
constexpr std::size_t blockLength = 64;

void require (bool condition, const std::string& what)
{
    if (! condition)
        throw std::invalid_argument ("sample bank: " + what);
}

/** The channel padded to whole blocks: a looped sample continues its loop into the tail, so the
    padding costs no more bits than the sound itself. */
std::vector<std::int16_t> paddedChannel (const std::vector<std::int16_t>& channel, const BankSample& sample)
{
    std::vector<std::int16_t> padded (channel);
    const std::size_t length = channel.size();
    // The loop continues only when loopJump reaches back into the channel: length 100 and loopJump
    // 40 fill samples 100 to 127 with copies of samples 60 to 87. Otherwise the last sample
    // repeats, or 0 fills an empty channel.
    const bool canContinueLoop = sample.loopJump >= 1 && sample.loopJump <= length;
    while (padded.size() % blockLength != 0)
    {
        const std::size_t next = padded.size();
        const std::int16_t value = canContinueLoop ? padded[next - sample.loopJump] : (length > 0 ? channel.back() : 0);
        padded.push_back (value);
    }
    return padded;
}

/** One block of 64 samples: its width, then its deltas against the running value. */
void writeBlock (BitWriter& writer, const std::int16_t* block, std::int16_t& running)
{
    int deltas[blockLength];
    int width = 0;
    for (std::size_t k = 0; k < blockLength; ++k)
    {
        // The step is wrapped to 16 bits: running -30000 to 30000 gives 60000, stored as -5536,
        // and adding -5536 to -30000 in 16-bit arithmetic returns 30000.
        deltas[k] = static_cast<std::int16_t> (static_cast<std::uint16_t> (block[k] - running));
        running = block[k];
        width = std::max (width, deltaWidth (deltas[k]));
    }
    // The width fits the 4-bit field because deltaWidth returns at most 15 for a 16-bit step,
    // which makes 16-bit deltas.
    writer.write (static_cast<std::uint32_t> (width), 4);
    // Keeps the low width + 1 bits of the two's-complement delta; width 3 gives 0xf.
    const std::uint32_t mask = (1u << (width + 1)) - 1;
    for (const int delta : deltas)
        writer.write (static_cast<std::uint32_t> (delta) & mask, width + 1);
}
} // namespace

void BitWriter::write (std::uint32_t value, int bits)
{
    for (int done = 0; done < bits;)
    {
        // count locates the next free bit, and a new byte starts at zero, so OR-ing chunks in is
        // enough. With count 5 and a 6-bit value, 3 bits land in bits 5 to 7 of byte 0 and 3 in
        // bits 0 to 2 of byte 1.
        const std::size_t byteIndex = static_cast<std::size_t> (count >> 3);
        if (byteIndex == buffer.size())
            buffer.push_back (0);
        const int bitInByte = static_cast<int> (count & 7);
        const int take = std::min (8 - bitInByte, bits - done);
        const std::uint32_t chunk = (value >> done) & ((1u << take) - 1);
        buffer[byteIndex] = static_cast<std::uint8_t> (buffer[byteIndex] | (chunk << bitInByte));
        done += take;
        count += static_cast<std::uint64_t> (take);
    }
}

int deltaWidth (int delta) noexcept
{
    // Zero and -1 are the two values of a single two's-complement bit, so they need width 0.
    if (delta == 0 || delta == -1)
        return 0;
    if (delta == -32768) // the same step as +32768 in 16-bit arithmetic
        return 15;
    int width = 1;
    while (delta > 0 ? (1 << width) < delta : (1 << width) - 1 < -delta)
        ++width;
    return width;
}

std::vector<std::uint8_t> encodeSampleBank (const std::vector<BankSample>& samples)
{
    // Each limit matches a field written below: an 8-bit count, a 17-bit rate, a 20-bit block
    // count, 19- and 20-bit loop fields and a 32-bit total.
    require (samples.size() <= 255, "more than 255 samples");

    std::uint64_t total = 0;
    for (const auto& sample : samples)
    {
        require (sample.rate < (1u << 17), "rate out of range");
        require (sample.secondChannel.empty() || sample.secondChannel.size() == sample.channel.size(),
                 "channels of different lengths");
        require (sample.looped || sample.channel.size() % blockLength == 0,
                 "an unlooped sample must be a whole number of blocks");
        require (! sample.looped || (sample.loopJump < (1u << 19) && sample.loopValue < (1u << 20)),
                 "loop field out of range");
        const std::uint64_t blocks = (sample.channel.size() + blockLength - 1) / blockLength;
        require (blocks < (1u << 20), "too many blocks");
        // total counts the padded samples of one channel, so 100 samples count as 128.
        total += blocks * blockLength;
    }
    require (total <= 0xffffffffu, "total out of range");

    BitWriter writer;
    // The count, total and seven filler bytes make the 96-bit prefix that the final word padding
    // is measured from.
    writer.write (static_cast<std::uint32_t> (samples.size()), 8);
    writer.write (static_cast<std::uint32_t> (total), 32);
    for (const auto byte : headerFiller)
        writer.write (byte, 8);
    writer.write (0, 6);

    for (const auto& sample : samples)
    {
        const auto first = paddedChannel (sample.channel, sample);
        const bool stereo = ! sample.secondChannel.empty();
        const auto second = stereo ? paddedChannel (sample.secondChannel, sample) : std::vector<std::int16_t>();
        const std::size_t blocks = first.size() / blockLength;

        writer.write (sample.looped ? 1u : 0u, 1);
        writer.write (sample.rootNote, 8);
        writer.write (sample.velocity, 8);
        writer.write (sample.rate, 17);
        writer.write (static_cast<std::uint32_t> (blocks), 20);
        writer.write (stereo ? 1u : 0u, 1);
        if (sample.looped)
        {
            writer.write (sample.loopJump, 19);
            writer.write (sample.loopValue, 20);
            // The tail is the number of padded samples beyond the channel. It is under 64, so it
            // fits 7 bits.
            writer.write (static_cast<std::uint32_t> (first.size() - sample.channel.size()), 7);
        }

        // Each channel's running value restarts at 0 for every sample, so a sample's first delta
        // is taken against zero.
        std::int16_t running = 0;
        std::int16_t secondRunning = 0;
        for (std::size_t block = 0; block < blocks; ++block)
        {
            writeBlock (writer, first.data() + block * blockLength, running);
            if (stereo)
                writeBlock (writer, second.data() + block * blockLength, secondRunning);
        }
    }

    // Whole 32-bit words from byte 12 on, so a reader taking words never runs past the end.
    while ((writer.bitCount() - 96) % 32 != 0)
        writer.write (0, 1);
    return writer.bytes();
}
} // namespace velmarin::banks
