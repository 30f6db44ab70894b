/*
 * Splits a mix buffer into three bands and sums them back with per-band gains. Each band gets its
 * own copy of the samples and runs it through a two-section SosFilter. A filter's coefficients and
 * gains point into static per-rate tables, so nothing is allocated and nothing is owned. prepare
 * must pick a table before process does any filtering: until then each filter returns at once, and
 * every band is the unfiltered input.
 */
#include "engine/EqFilterBank.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
/** One band's two sections (b0 b1 b2 a0 a1 a2 each) and its gains (1, 1, output gain). */
struct BandTable
{
    // Two sections of six values each; SosFilter::process reads them at offset 6 × section and
    // never reads a0 (index 3).
    float rows[12];
    // process reads only gains[sectionCount], which is index 2, the output gain.
    float gains[3];
};

struct RateTables
{
    int rate;
    BandTable low, mid, high;
};

// The numerators are the same at every rate except the high band at 176400 Hz.
constexpr BandTable lowPass (float a1, float a2, float a1b, float a2b, float outputGain)
{
    return { { 1.0f, 0.99998951f, 0.0f, 1.0f, a1, a2, 1.0f, 2.00001049f, 1.00001049f, 1.0f, a1b, a2b },
             { 1.0f, 1.0f, outputGain } };
}

constexpr BandTable bandPass (float a1, float a2, float a1b, float a2b, float outputGain)
{
    return { { 1.0f, 2.0f, 1.0f, 1.0f, a1, a2, 1.0f, -2.0f, 1.0f, 1.0f, a1b, a2b }, { 1.0f, 1.0f, outputGain } };
}

constexpr BandTable highPass (float a1, float a2, float a1b, float a2b, float outputGain)
{
    return { { 1.0f, -0.99998951f, 0.0f, 1.0f, a1, a2, 1.0f, -2.00001049f, 1.00001049f, 1.0f, a1b, a2b },
             { 1.0f, 1.0f, outputGain } };
}

// Searched in order, and only an exact rate matches: 44100 finds its entry, 44099 does not.
constexpr RateTables rateTables[] = {
    { 44100, lowPass (-0.982305765f, 0.0f, -1.98139048f, 0.982309818f, 2.02999991e-06f),
      bandPass (-1.89541769f, 0.915731907f, -1.96378589f, 0.966836512f, 0.00246135006f),
      highPass (-0.627361953f, 0.0f, -1.79085398f, 0.856549442f, 0.741955698f) },
    { 48000, lowPass (-0.983731866f, 0.0f, -1.98295844f, 0.983735025f, 1.58e-06f),
      bandPass (-1.90507615f, 0.922286749f, -1.96691465f, 0.96949327f, 0.00208782009f),
      highPass (-0.652681887f, 0.0f, -1.81140852f, 0.867217958f, 0.759949923f) },
    { 88200, lowPass (-0.99111402f, 0.0f, -1.99088371f, 0.991114557f, 2.60000007e-07f),
      bandPass (-1.95169413f, 0.956888616f, -1.98251915f, 0.983288407f, 0.000634199998f),
      highPass (-0.795479715f, 0.0f, -1.90792608f, 0.925010085f, 0.86024487f) },
    { 96000, lowPass (-0.991833091f, 0.0f, -1.99163854f, 0.991833448f, 2.00000002e-07f),
      bandPass (-1.95592594f, 0.960318565f, -1.9839865f, 0.984636247f, 0.000536650012f),
      highPass (-0.810568035f, 0.0f, -1.91639698f, 0.930863798f, 0.870715916f) },
    { 176400,
      lowPass (-0.995547175f, 0.0f, -1.99548936f, 0.995547235f, 2.99999989e-08f),
      bandPass (-1.97688723f, 0.978200436f, -1.99141717f, 0.991610289f, 0.000160969998f),
      { { 1.0f, -0.999992371f, 0.0f, 1.0f, -0.892359018f, 0.0f, 1.0f, -2.00000763f, 1.00000763f, 1.0f, -1.95735526f,
          0.961711168f },
        { 1.0f, 1.0f, 0.927035093f } } },
    { 192000, lowPass (-0.995908201f, 0.0f, -1.99585938f, 0.99590826f, 1.99999999e-08f),
      bandPass (-1.97884405f, 0.979953468f, -1.99212623f, 0.992289364f, 0.000136050003f),
      highPass (-0.900676727f, 0.0f, -1.96108091f, 0.964763582f, 0.932720184f) },
};

// Null for any rate not in the table, which lets prepare tell an unsupported rate apart.
const RateTables* findTables (int rate) noexcept
{
    for (const auto& tables : rateTables)
        if (tables.rate == rate)
            return &tables;
    return nullptr;
}

/** For a device that opens at an unsupported rate before any supported one; ties go to the lower. */
const RateTables& nearestTables (int rate) noexcept
{
    // Strict less-than keeps the earlier, lower entry on a tie. Example: 60000 is 12000 from 48000
    // and 15900 from 44100, so 48000 wins. Widening to long long keeps the difference from
    // overflowing at extreme rates.
    const RateTables* nearest = &rateTables[0];
    for (const auto& tables : rateTables)
        if (std::llabs (static_cast<long long> (tables.rate) - rate) <
            std::llabs (static_cast<long long> (nearest->rate) - rate))
            nearest = &tables;
    return *nearest;
}

// The old state belongs to other coefficients, so it is zeroed; 8 floats cover 2 sections × 4
// values.
void useTable (SosFilter& filter, const BandTable& table) noexcept
{
    filter.sectionCount = 2;
    filter.coefficients = table.rows;
    filter.gains = table.gains;
    std::fill (filter.state, filter.state + 8, 0.0f);
}
} // namespace

void SosFilter::process (float* samples, int count) noexcept
{
    if (count <= 0 || coefficients == nullptr || gains == nullptr)
        return;

    // The sections run in cascade: each one overwrites samples in place, and the next section
    // reads that output.
    for (int section = 0; section < sectionCount; ++section)
    {
        const float* row = coefficients + 6 * section;
        const float b0 = row[0], b1 = row[1], b2 = row[2], a1 = row[4], a2 = row[5];
        float* z = state + 4 * section;
        // Each section keeps four state values: flushed z1, raw z1, flushed z2, raw z2.
        float z1 = z[0], z1Raw = z[1], z2 = z[2], z2Raw = z[3];

        for (int i = 0; i < count; ++i)
        {
            const float x = samples[i];
            float y = b0 * x + z1;
            // Flushes near-silent outputs to exact zero, so they do not feed tiny values back
            // through the state.
            if (std::fabs (static_cast<double> (y)) < 1.0e-10)
                y = 0.0f;
            z1Raw = b1 * x + z2 - a1 * y;
            z2Raw = b2 * x - a2 * y;
            // Adding and removing 1 drops state values far below the float spacing near 1, so a
            // decaying filter reaches exact zero instead of running on in denormals.
            z1 = (z1Raw + 1.0f) - 1.0f;
            z2 = (z2Raw + 1.0f) - 1.0f;
            samples[i] = y;
        }

        z[0] = z1;
        z[1] = z1Raw;
        z[2] = z2;
        z[3] = z2Raw;
    }

    // With sectionCount 2 this is gains[2]; a gain of exactly 1 skips the multiply.
    const float outputGain = gains[sectionCount];
    if (outputGain != 1.0f)
        for (int i = 0; i < count; ++i)
            samples[i] *= outputGain;
}

void EqFilterBank::prepare (int sampleRate) noexcept
{
    const RateTables* tables = findTables (sampleRate);
    if (tables == nullptr)
    {
        // Non-null coefficients mean an earlier prepare already chose a table.
        if (low.coefficients != nullptr)
            return; // keeps the last supported rate's tables and the filters' state
        // Reached only on a first prepare at an unsupported rate.
        tables = &nearestTables (sampleRate);
    }

    useTable (low, tables->low);
    useTable (mid, tables->mid);
    useTable (high, tables->high);
}

void EqFilterBank::reset() noexcept
{
    for (auto* filter : { &low, &mid, &high })
        std::fill (std::begin (filter->state), std::end (filter->state), 0.0f);
}

void EqFilterBank::process (float* samples, int numSamples, const Settings& settings) noexcept
{
    if (numSamples <= 0)
        return;
    // The band buffers hold maxBlockSize samples, so any samples past 8192 are left untouched.
    numSamples = std::min (numSamples, velmarin::limits::maxBlockSize);

    const auto bytes = sizeof (float) * static_cast<std::size_t> (numSamples);
    // Each band filters its own copy, because the filters overwrite in place and all three must
    // start from the same input.
    std::memcpy (lowBand, samples, bytes);
    std::memcpy (midBand, samples, bytes);
    std::memcpy (highBand, samples, bytes);

    low.process (lowBand, numSamples);
    mid.process (midBand, numSamples);
    high.process (highBand, numSamples);

    // Example: with gains 1, 0.5 and 0, each output sample is low + 0.5 × mid.
    for (int i = 0; i < numSamples; ++i)
        samples[i] = lowBand[i] * settings.lowGain + midBand[i] * settings.midGain + highBand[i] * settings.highGain;
}
