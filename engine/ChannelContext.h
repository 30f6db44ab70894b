#pragma once

#include <cstdint>

/** A mix buffer as handed to the effect stages; rewritten every block after rendering. */
struct ChannelContext
{
    float* buffer = nullptr;
    std::int32_t numSamples = 0;
    std::int32_t sampleRate = 0; ///< the processor's current rate, truncated
};
