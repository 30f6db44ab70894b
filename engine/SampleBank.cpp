#include "engine/SampleBank.h"

#include "engine/EngineLimits.h"

#include <cstring>

namespace
{
constexpr int samplesPerBank = velmarin::limits::samplesPerBank;
constexpr std::uint64_t areaSize = velmarin::limits::decodeAreaSize;
constexpr int blockLength = 64;

/** The bit stream begins at bit 6 of byte 12: 12 x 8 + 6. */
constexpr std::uint64_t streamStartBit = 102;

/** Reads the bank's bit stream least significant bit first. Reading 64-bit little-endian windows at
    any bit position gives the same fields as reading 32-bit words with fields straddling them, and
    no window ever reaches past the bank's last byte. */
class BitReader
{
public:
    BitReader (const std::uint8_t* bankBytes, std::size_t bankSize) noexcept
        : bytes (bankBytes), size (bankSize), sizeInBits (static_cast<std::uint64_t> (bankSize) * 8)
    {
    }

    bool hasBits (std::uint64_t count) const noexcept
    {
        return position <= sizeInBits && count <= sizeInBits - position;
    }

    /** The next count bits (1 to 32); the caller has made sure they lie inside the bank. */
    std::uint32_t read (int count) noexcept
    {
        const auto value = static_cast<std::uint32_t> (window (position) & lowBits (count));
        position += static_cast<std::uint64_t> (count);
        return value;
    }

    void skip (std::uint64_t count) noexcept { position += count; }

    /** Decodes one block of deltas of the given width into out, carrying the running value. A
        delta above the threshold stands for d - 2^bits, which modulo 2^16 is the same subtraction. */
    void readBlock (std::uint32_t width, std::uint32_t& running, std::int16_t* out) noexcept
    {
        const int bits = static_cast<int> (width) + 1;
        const std::uint64_t mask = lowBits (bits);
        const std::uint32_t threshold = width == 0 ? 0u : (1u << width);
        const std::uint64_t end = position + static_cast<std::uint64_t> (blockLength * bits);

        // Only the bank's last blocks need windows that stop at its end.
        if ((end >> 3) + 8 <= size)
            readDeltas ([this] (std::uint64_t b) { return fastWindow (b); }, bits, mask, threshold, running, out);
        else
            readDeltas ([this] (std::uint64_t b) { return window (b); }, bits, mask, threshold, running, out);
    }

    /** Skips the 64 deltas of a block of the given width. */
    void skipBlock (std::uint32_t width) noexcept { skip (blockBits (width)); }

    static std::uint64_t blockBits (std::uint32_t width) noexcept
    {
        return static_cast<std::uint64_t> (blockLength) * (width + 1);
    }

private:
    template <typename Window>
    void readDeltas (Window windowAt, int bits, std::uint64_t mask, std::uint32_t threshold, std::uint32_t& running,
                     std::int16_t* out) noexcept
    {
        const std::uint32_t span = 1u << bits;
        std::uint64_t p = position;
        std::uint32_t value = running;
        for (int k = 0; k < blockLength; ++k, p += static_cast<std::uint64_t> (bits))
        {
            const auto d = static_cast<std::uint32_t> (windowAt (p) & mask);
            value = (value + d - (d > threshold ? span : 0u)) & 0xffffu;
            out[k] = static_cast<std::int16_t> (static_cast<std::uint16_t> (value));
        }
        position = p;
        running = value;
    }

    static std::uint64_t lowBits (int count) noexcept { return (std::uint64_t{ 1 } << count) - 1; }

    /** At least 57 valid bits from bit b on; needs 8 bytes from byte b / 8 inside the bank. */
    std::uint64_t fastWindow (std::uint64_t b) const noexcept
    {
        std::uint64_t word;
        std::memcpy (&word, bytes + (b >> 3), sizeof (word));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        word = __builtin_bswap64 (word);
#endif
        return word >> (b & 7);
    }

    /** As fastWindow, but bytes past the bank's end read as 0. */
    std::uint64_t window (std::uint64_t b) const noexcept
    {
        const std::uint64_t first = b >> 3;
        if (first + 8 <= size)
            return fastWindow (b);
        std::uint64_t word = 0;
        for (std::uint64_t i = 8; i-- > 0;)
            word = (word << 8) | (first + i < size ? bytes[first + i] : 0u);
        return word >> (b & 7);
    }

    const std::uint8_t* bytes;
    std::size_t size;
    std::uint64_t sizeInBits;
    std::uint64_t position = streamStartBit;
};

struct RecordHeader
{
    std::uint32_t looped = 0;
    std::uint32_t rootNote = 0;
    std::uint32_t velocity = 0;
    std::uint32_t rate = 0;
    std::uint32_t blockCount = 0;
    std::uint32_t stereo = 0;
    std::uint32_t loopJump = 0;
    std::uint32_t loopValue = 0;
    std::uint32_t tail = 0;
};

constexpr int fixedHeaderBits = 1 + 8 + 8 + 17 + 20 + 1;
constexpr int loopFieldBits = 19 + 20 + 7;

/** Reads a sample record's fields; false when they run past the bank's end. */
bool readHeader (BitReader& reader, RecordHeader& header) noexcept
{
    if (! reader.hasBits (fixedHeaderBits))
        return false;
    header.looped = reader.read (1);
    header.rootNote = reader.read (8);
    header.velocity = reader.read (8);
    header.rate = reader.read (17);
    header.blockCount = reader.read (20);
    header.stereo = reader.read (1);
    if (header.looped == 1)
    {
        if (! reader.hasBits (loopFieldBits))
            return false;
        header.loopJump = reader.read (19);
        header.loopValue = reader.read (20);
        header.tail = reader.read (7);
    }
    return true;
}

std::uint64_t entriesOf (const RecordHeader& header) noexcept
{
    return static_cast<std::uint64_t> (header.blockCount) * blockLength * (header.stereo == 1 ? 2u : 1u);
}

/** Walks all records without writing: true when every bit lies inside the bank, every decoded entry
    inside the area and no tail longer than its sample (which would give a wrapped-around length). */
bool bankIsDecodable (const std::uint8_t* bank, std::size_t bankSize) noexcept
{
    BitReader reader (bank, bankSize);
    std::uint64_t entries = 0;
    for (int sample = 0; sample < samplesPerBank; ++sample)
    {
        RecordHeader header;
        if (! readHeader (reader, header) || header.tail > header.blockCount * std::uint64_t{ blockLength })
            return false;
        entries += entriesOf (header);
        if (entries > areaSize)
            return false;

        const std::uint64_t blocks = static_cast<std::uint64_t> (header.blockCount) * (header.stereo == 1 ? 2u : 1u);
        for (std::uint64_t block = 0; block < blocks; ++block)
        {
            if (! reader.hasBits (4))
                return false;
            const std::uint32_t width = reader.read (4);
            if (! reader.hasBits (BitReader::blockBits (width)))
                return false;
            reader.skipBlock (width);
        }
    }
    return true;
}
} // namespace

void decodeSampleBank (const std::uint8_t* bank, std::size_t bankSize, std::uint16_t* count, std::int16_t* area,
                       SampleDescriptor* descriptors) noexcept
{
    if (bank == nullptr || count == nullptr || area == nullptr || descriptors == nullptr || bankSize < 5)
        return;

    const std::uint32_t total = static_cast<std::uint32_t> (bank[1]) | (static_cast<std::uint32_t> (bank[2]) << 8) |
                                (static_cast<std::uint32_t> (bank[3]) << 16) |
                                (static_cast<std::uint32_t> (bank[4]) << 24);
    if (total == 0)
        return;

    // A damaged bank must not leave half a decode behind: check it whole before writing anything.
    if (total > areaSize || ! bankIsDecodable (bank, bankSize))
        return;

    *count = static_cast<std::uint16_t> (samplesPerBank);
    BitReader reader (bank, bankSize);
    std::int16_t* out = area;

    for (int sample = 0; sample < samplesPerBank; ++sample)
    {
        RecordHeader header;
        readHeader (reader, header);

        const std::size_t channelLength = static_cast<std::size_t> (header.blockCount) * blockLength;
        // The second channel of a stereo sample follows its first in the area.
        std::int16_t* second = header.stereo == 1 ? out + channelLength : nullptr;

        std::uint32_t running = 0;
        std::uint32_t secondRunning = 0;
        for (std::uint32_t block = 0; block < header.blockCount; ++block)
        {
            reader.readBlock (reader.read (4), running, out + static_cast<std::size_t> (block) * blockLength);
            if (second != nullptr)
                reader.readBlock (reader.read (4), secondRunning,
                                  second + static_cast<std::size_t> (block) * blockLength);
        }

        SampleDescriptor& descriptor = descriptors[sample];
        descriptor.looped = static_cast<std::uint8_t> (header.looped);
        if (header.looped == 1)
        {
            descriptor.loopJump = header.loopJump;
            descriptor.loopFactor = static_cast<double> (1.0f - static_cast<float> (header.loopValue) / 1000000.0f);
        }
        descriptor.length = static_cast<std::uint32_t> (channelLength) - (header.looped == 1 ? header.tail : 0u);
        descriptor.rootNote = static_cast<std::uint8_t> (header.rootNote);
        descriptor.velocity = static_cast<std::uint8_t> (header.velocity);
        descriptor.inverseRate = 1.0 / static_cast<double> (header.rate);
        descriptor.stereo = static_cast<std::uint8_t> (header.stereo);
        descriptor.data = out;
        descriptor.secondData = second;

        out += entriesOf (header);
    }
}
