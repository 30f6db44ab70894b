#pragma once

#include "engine/EngineLimits.h"

/** Modulated-delay chorus of the first mix buffer; its phase and history live across blocks. */
struct Chorus
{
    float phase = 0.0f; ///< cycles, 0 to 1
    float history[velmarin::limits::chorusHistorySize]{};

    /** Phase and history to zero. */
    void reset() noexcept;

    /** Mixes the samples half and half with a copy whose delay swings sinusoidally between about
        one sample and strength x 2 ms. speed in cycles per second, strength 0.1 to 1; numSamples
        at most maxBlockSize. Audio thread; no allocation. */
    void process (float* samples, int numSamples, double sampleRate, float speed, float strength) noexcept;
};
