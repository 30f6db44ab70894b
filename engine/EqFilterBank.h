#pragma once

#include "engine/EngineLimits.h"
#include "engine/JuceIncludes.h"

/** A cascade of second-order sections in transposed direct form II, single precision. */
struct SosFilter
{
    static constexpr int maxSections = 25;

    float state[maxSections * 4]{};      ///< per section: z1, z1 before flushing, z2, z2 before flushing
    const float* coefficients = nullptr; ///< b0 b1 b2 a0 a1 a2 per section
    const float* gains = nullptr;        ///< one per section, then the output gain
    int sectionCount = 0;

    /** Filters count samples in place. A filter without tables leaves the samples alone.
        Audio thread; no allocation. */
    void process (float* samples, int count) noexcept;
};

/** The equaliser of one mix buffer: low, mid and high filters with their work buffers. */
struct EqFilterBank
{
    /** The linear gains of the three bands, read once per block. */
    struct Settings
    {
        float lowGain = 1.0f;
        float midGain = 1.0f;
        float highGain = 1.0f;
    };

    EqFilterBank() = default;

    SosFilter low, mid, high;
    float lowBand[velmarin::limits::maxBlockSize]{};
    float midBand[velmarin::limits::maxBlockSize]{};
    float highBand[velmarin::limits::maxBlockSize]{};

    /** Selects the tables for a supported rate (44100, 48000, 88200, 96000, 176400, 192000) and
        clears the state. Another rate changes nothing once a table has been chosen; before that
        it selects the nearest supported rate's tables. */
    void prepare (int sampleRate) noexcept;

    /** Clears the filters' state; the tables stay. */
    void reset() noexcept;

    /** Splits samples into the three bands and mixes them back with the settings' gains.
        numSamples at most maxBlockSize. Audio thread; no allocation. */
    void process (float* samples, int numSamples, const Settings& settings) noexcept;

    JUCE_DECLARE_NON_COPYABLE (EqFilterBank)
};
