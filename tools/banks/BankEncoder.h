#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmarin::banks
{
/** One recorded note as the encoder takes it: the playable samples of each channel. */
struct BankSample
{
    std::uint8_t rootNote = 60;
    std::uint8_t velocity = 70;
    std::uint32_t rate = 48000;
    bool looped = true;
    std::uint32_t loopJump = 0;  ///< samples played back from the end; only when looped
    std::uint32_t loopValue = 0; ///< loop decay in millionths; only when looped
    std::vector<std::int16_t> channel;
    std::vector<std::int16_t> secondChannel; ///< empty for a mono sample, else as long as channel
};

/** Appends fields least significant bit first: stream bit k is bit k mod 8 of byte k / 8. */
class BitWriter
{
public:
    void write (std::uint32_t value, int bits);
    std::uint64_t bitCount() const noexcept { return count; }
    std::vector<std::uint8_t>& bytes() noexcept { return buffer; }

private:
    std::vector<std::uint8_t> buffer;
    std::uint64_t count = 0;
};

/** The smallest block width w whose deltas (w + 1 bits) represent the 16-bit step delta. */
int deltaWidth (int delta) noexcept;

/** Encodes the samples as a compressed bank: count byte, total, the fixed header bytes and the
    bit stream, padded with zero bits to whole 32-bit words. Every block gets the smallest width
    that holds its 64 deltas. A looped sample whose length is not a whole number of blocks is
    padded with the continuation of its loop, carried as the tail. Throws std::invalid_argument
    for a sample the format cannot hold (a field out of range, an unlooped sample that is not a
    whole number of blocks, channels of different lengths, more than 255 samples). */
std::vector<std::uint8_t> encodeSampleBank (const std::vector<BankSample>& samples);

/** Bytes 5 to 11 of every bank. */
inline constexpr std::uint8_t headerFiller[7] = { 0x03, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00 };
} // namespace velmarin::banks
