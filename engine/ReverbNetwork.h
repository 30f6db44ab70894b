#pragma once

#include "engine/EngineLimits.h"
#include "engine/JuceIncludes.h"

#include <cstdint>

/** Four parallel feedback combs and three series sections on one mix buffer.

    Every stage delays through a line of reverbLineSize samples. The lines are rings: appending
    a block moves a write position instead of shifting the whole line, with the same outputs as
    a line that shifts by the block length each block. */
class ReverbNetwork
{
public:
    /** The values the reverb reads once per block, in their own ranges. */
    struct Settings
    {
        double sampleRate = 0.0; ///< the processor's rate as it stands in the block
        float roomSize = 1.0f;   ///< 1 to 10
        float reflection = 0.0f; ///< 0 to 1
        float mix = 0.0f;        ///< 0 to 1
        float tail = 0.0f;       ///< 0 to 1
    };

    ReverbNetwork() noexcept;

    /** The lines are sized at construction for every rate up to 192 kHz, so preparing for a rate
        only clears the state. */
    void prepare (double sampleRate) noexcept;

    /** Zeroes every line, feedback array and smoothed delay. */
    void reset() noexcept;

    /** numSamples at most maxBlockSize. Audio thread; no allocation. */
    void process (float* samples, int numSamples, const Settings& settings) noexcept;

    static constexpr int combCount = 4;
    static constexpr int sectionCount = 3;

private:
    static constexpr int stageCount = combCount + sectionCount;

    // A power of two at least the line length, so a position wraps with a mask.
    static constexpr int ringSize = 65536;
    static constexpr std::uint32_t ringMask = ringSize - 1;
    static_assert (ringSize >= velmarin::limits::reverbLineSize);

    static constexpr int combLengths[combCount] = { 1116, 1356, 1422, 1617 };
    static constexpr float combGains[combCount] = { 0.805f, 0.827f, 0.783f, 0.764f };
    static constexpr int sectionLengths[sectionCount] = { 225, 341, 441 };

    /** Stages 0 to 3 are the combs, 4 to 6 the series sections. For each sample index, the comb's
        output or the section's delayed signal of the last block that reached that index: the
        feedback of the next block. The stages of one index share a cache line. */
    float feedback[velmarin::limits::maxBlockSize][8]{};
    /** Each stage's delay in samples, gliding towards its target. */
    float smoothed[stageCount]{};
    /** The stages' lines. */
    float rings[stageCount][ringSize]{};
    /** Samples appended to every line since the reset; all lines advance together. */
    std::uint32_t written = 0;

    JUCE_DECLARE_NON_COPYABLE (ReverbNetwork)
};
