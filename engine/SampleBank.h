#pragma once

#include <cstddef>
#include <cstdint>

/** One decoded sampled note of a bank. */
struct SampleDescriptor
{
    std::uint8_t rootNote = 0;
    std::uint8_t velocity = 0;
    std::uint8_t looped = 0;
    std::uint32_t loopJump = 0; ///< set only when looped
    double loopFactor = 0.0;    ///< 1 - loop value / 1e6 in float, widened; only when looped
    double inverseRate = 0.0;   ///< 1 / recording rate
    std::uint32_t length = 0;   ///< playable samples: blocks x 64, minus the tail when looped
    std::uint8_t stereo = 0;
    std::int16_t* data = nullptr;       ///< first entry in the bank's decode area
    std::int16_t* secondData = nullptr; ///< second channel of a stereo sample; null when mono
};

/** Expands one compressed bank of bankSize bytes into its decode area, its 30 descriptors and its
    sample count. A null bank or a total of 0 writes nothing. Neither does a damaged bank: one whose
    total or records would pass the end of the 2,000,000-sample area, whose records run past its
    last byte, or whose tail is longer than its sample; it is checked whole before anything is
    written. The second channel of a stereo sample follows its first in the area. Allocates nothing.
    Message thread; never called while the audio thread reads the same area. */
void decodeSampleBank (const std::uint8_t* bank, std::size_t bankSize, std::uint16_t* count, std::int16_t* area,
                       SampleDescriptor* descriptors) noexcept;
