#pragma once

#include "EngineTestAccess.h"
#include "engine/OstrelAudioProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace velmarin::test
{
/** Stand-in sample banks for tests and benchmarks: the shipped layout of 30 notes (roots
    60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81, 83, 84 at velocity 70 for indices 0-14
    and 90 for 15-29, recorded at 48000 Hz, looped), each a sine recorded so that it sounds at
    its root's equal-tempered pitch after the engine's 440/454 tuning. Sample 5 (root 69, 454 Hz)
    loops seamlessly: its loop of 24000 samples holds exactly 227 periods. The other loops hold
    a whole number of periods rounded to the nearest sample.

    The first bank is louder than the second, and the two channels differ in length, as the
    shipped banks do. Fill after prepareToPlay: preparing decodes the compiled banks over them. */
struct TestSampleBanks
{
    static constexpr int count = 30;
    static constexpr double rate = 48000.0;
    static constexpr std::uint32_t length[2] = { 60000, 58000 };
    static constexpr double amplitude[2] = { 16000.0, 8000.0 };
    static constexpr std::uint32_t seamlessLoopJump = 24000;

    static int rootNote (int index) noexcept
    {
        constexpr int roots[15] = { 60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81, 83, 84 };
        return roots[index % 15];
    }

    static int velocity (int index) noexcept { return index < 15 ? 70 : 90; }

    /** Frequency of the recorded sine, in Hz at the recording rate. */
    static double recordedFrequency (int index) noexcept
    {
        return 440.0 * std::pow (2.0, (rootNote (index) - 69) / 12.0) * 454.0 / 440.0;
    }

    /** Whole periods nearest to half a second of recording. */
    static std::uint32_t loopJump (int index) noexcept
    {
        const double period = rate / recordedFrequency (index);
        return static_cast<std::uint32_t> (std::lround (std::round (seamlessLoopJump / period) * period));
    }

    /** Writes both banks into the processor's decode areas, descriptors and sample counts. */
    static void fill (OstrelAudioProcessor& processor)
    {
        const auto& areas = decodedAreas();
        for (int bank = 0; bank < 2; ++bank)
        {
            std::memcpy (EngineTestAccess::decodeArea (processor, bank), areas[bank].data(),
                         areas[bank].size() * sizeof (std::int16_t));
            EngineTestAccess::setSampleCount (processor, bank, count);
            for (int index = 0; index < count; ++index)
            {
                auto& descriptor = EngineTestAccess::sampleDescriptor (processor, bank, index);
                descriptor = {};
                descriptor.rootNote = static_cast<std::uint8_t> (rootNote (index));
                descriptor.velocity = static_cast<std::uint8_t> (velocity (index));
                descriptor.looped = 1;
                descriptor.loopJump = loopJump (index);
                descriptor.loopFactor = 1.0;
                descriptor.inverseRate = 1.0 / rate;
                descriptor.length = length[bank];
                descriptor.data =
                    EngineTestAccess::decodeArea (processor, bank) + static_cast<std::size_t> (index) * length[bank];
            }
        }
    }

    /** The same layout with every recorded value set to `value`: a steady signal whose level after
        the voice and output stages is easy to predict. */
    static void fillSteady (OstrelAudioProcessor& processor, std::int16_t value)
    {
        fill (processor);
        for (int bank = 0; bank < 2; ++bank)
            std::fill_n (EngineTestAccess::decodeArea (processor, bank),
                         static_cast<std::size_t> (count) * length[bank], value);
    }

private:
    /** Computed once: the sines of both banks, back to back. */
    static const std::array<std::vector<std::int16_t>, 2>& decodedAreas()
    {
        static const auto areas = []
        {
            std::array<std::vector<std::int16_t>, 2> result;
            for (int bank = 0; bank < 2; ++bank)
            {
                result[bank].reserve (static_cast<std::size_t> (count) * length[bank]);
                for (int index = 0; index < count; ++index)
                {
                    const double frequency = recordedFrequency (index);
                    for (std::uint32_t t = 0; t < length[bank]; ++t)
                    {
                        // With a whole-number frequency (454 Hz) the phase is exact, so the values
                        // repeat to the bit after each loop.
                        const double cycles = std::fmod (frequency * t, rate) / rate;
                        const double value = amplitude[bank] * std::sin (2.0 * M_PI * cycles);
                        result[bank].push_back (static_cast<std::int16_t> (std::lround (value)));
                    }
                }
            }
            return result;
        }();
        return areas;
    }
};
} // namespace velmarin::test
