#pragma once

#include "engine/EngineLimits.h"
#include "engine/JuceIncludes.h"

/** Modulated-delay chorus of the first mix buffer; its phase and history live across blocks. */
struct Chorus
{
    /** The values the chorus reads once per block. */
    struct Settings
    {
        double sampleRate = 0.0; ///< the processor's rate as it stands in the block
        float speed = 0.0f;      ///< cycles per second
        float strength = 0.0f;   ///< 0.1 to 1
    };

    Chorus() = default;

    float phase = 0.0f; ///< cycles, 0 to 1
    float history[velmarin::limits::chorusHistorySize]{};

    /** The history is sized at construction for every rate up to 192 kHz (and beyond, with the
        swing cut short), so preparing for a rate only clears the state. */
    void prepare (double sampleRate) noexcept;

    /** Phase and history to zero. */
    void reset() noexcept;

    /** Mixes the samples half and half with a copy whose delay swings sinusoidally between about
        one sample and strength x 2 ms. numSamples at most maxBlockSize. Audio thread; no
        allocation. */
    void process (float* samples, int numSamples, const Settings& settings) noexcept;

    JUCE_DECLARE_NON_COPYABLE (Chorus)
};
