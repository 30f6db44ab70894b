/*
 * Wraps decodeSampleBank with a target filled beforehand with known values, so a test can tell
 * what the decoder wrote and what it left. Each DecodedBank starts with every area entry, guard
 * included, at areaPattern, count at countPattern and every descriptor at patternDescriptor. The
 * decode overloads all forward to the pointer-and-size form, and offsetOf turns a decoded data
 * pointer back into an area index.
 */
#pragma once

#include "engine/CompiledBanks.h"
#include "engine/EngineLimits.h"
#include "engine/SampleBank.h"

#include <cstdint>
#include <vector>

namespace velmarin::test
{
/** One bank's decode target, on the heap, filled with a recognisable pattern before decoding so
    that anything the decoder writes, or leaves alone, shows. The area carries a guard after its
    2,000,000 samples. */
struct DecodedBank
{
    static constexpr std::int16_t areaPattern = 0x5a5a;
    static constexpr std::uint16_t countPattern = 1234;
    // Entries past limits::decodeAreaSize; any decoder write there shows as a changed pattern.
    static constexpr std::size_t guardLength = 256;

    std::vector<std::int16_t> area = std::vector<std::int16_t> (limits::decodeAreaSize + guardLength, areaPattern);
    SampleDescriptor descriptors[limits::samplesPerBank];
    std::uint16_t count = countPattern;

    DecodedBank()
    {
        for (auto& d : descriptors)
            d = patternDescriptor();
    }

    static SampleDescriptor patternDescriptor()
    {
        SampleDescriptor d;
        d.rootNote = 1;
        d.velocity = 2;
        d.looped = 7;
        d.loopJump = 777;
        d.loopFactor = -5.0;
        d.inverseRate = -1.0;
        d.length = 999;
        d.stereo = 9;
        return d;
    }

    void decode (const std::uint8_t* bytes, std::size_t size)
    {
        decodeSampleBank (bytes, size, &count, area.data(), descriptors);
    }

    void decode (const std::vector<std::uint8_t>& bytes) { decode (bytes.data(), bytes.size()); }

    void decode (const CompressedBank& bank) { decode (bank.bytes, bank.size); }

    // Meaningful only for pointers into area.
    std::size_t offsetOf (const std::int16_t* p) const { return static_cast<std::size_t> (p - area.data()); }
};

inline bool sameDescriptor (const SampleDescriptor& a, const SampleDescriptor& b)
{
    // Also compares data and secondData, so equal samples stored elsewhere still count as a
    // difference.
    return a.rootNote == b.rootNote && a.velocity == b.velocity && a.looped == b.looped && a.loopJump == b.loopJump &&
           a.loopFactor == b.loopFactor && a.inverseRate == b.inverseRate && a.length == b.length &&
           a.stereo == b.stereo && a.data == b.data && a.secondData == b.secondData;
}
} // namespace velmarin::test
