#pragma once

#include "engine/EngineLimits.h"

/** Four parallel feedback combs and three series sections on one mix buffer. */
class ReverbNetwork
{
public:
    ReverbNetwork() noexcept;

    /** Zeroes every line, array and smoothed delay. */
    void reset() noexcept;

    /** Audio thread; parameters in their own ranges (room size 1 to 10, the rest 0 to 1). */
    void process (float* samples,
                  int numSamples,
                  double sampleRate,
                  float roomSize,
                  float reflection,
                  float mix,
                  float tail) noexcept;
};
