#pragma once

#include "engine/EngineLimits.h"

/** Modulated-delay chorus of the first mix buffer; its phase and history live across blocks. */
struct Chorus
{
    float phase = 0.0f;  ///< cycles, 0 to 1
    float history[velmarin::limits::chorusHistorySize] {};

    void reset() noexcept;

    /** speed in cycles per second, strength 0.1 to 1 (the delay swing's depth). Audio thread. */
    void process (float* samples, int numSamples, double sampleRate, float speed, float strength) noexcept;
};
