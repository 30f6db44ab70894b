#include "engine/Chorus.h"

#include "engine/DspConstants.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void Chorus::prepare (double) noexcept
{
    reset();
}

void Chorus::reset() noexcept
{
    phase = 0.0f;
    std::fill (std::begin (history), std::end (history), 0.0f);
}

void Chorus::process (float* samples, int numSamples, const Settings& settings) noexcept
{
    const double sampleRate = settings.sampleRate;
    if (numSamples <= 0 || ! (sampleRate > 0.0))
        return;
    const int n = std::min (numSamples, velmarin::limits::maxBlockSize);

    float depth = static_cast<float> (static_cast<double> (settings.strength) * 0.002);
    depth = std::min (0.1f, depth);

    // The history holds D + 1 old samples and the block. D only reaches this bound at rates of
    // several MHz; there the swing is cut short rather than read past the history.
    const int maxSwing = velmarin::limits::chorusHistorySize - 1 - n;
    const int swing = std::max (0, std::min (static_cast<int> (sampleRate * depth), maxSwing));

    // The last swing + 1 samples of the previous block move to the front; the ranges overlap
    // when the block is shorter than that.
    std::memmove (history, history + n, sizeof (float) * static_cast<std::size_t> (swing + 1));
    std::memcpy (history + swing + 1, samples, sizeof (float) * static_cast<std::size_t> (n));

    const float increment = static_cast<float> (static_cast<double> (settings.speed) / sampleRate);
    const double maxDelay = static_cast<double> (swing);

    float cycle = phase;
    for (int i = 0; i < n; ++i)
    {
        cycle = cycle + increment;
        if (cycle > 1.0f)
            cycle = cycle - 1.0f;

        double d = (0.5 * std::sin (cycle * velmarin::dsp::twoPiElevenDigits) + 0.5) * depth * sampleRate;
        if (d >= maxDelay + 1.0)
            d = maxDelay; // only when the swing was cut short above
        const int whole = static_cast<int> (d);
        const double fraction = d - whole;
        const int k = i + whole;

        const double tap = history[k] + (static_cast<double> (history[k + 1]) - history[k]) * fraction;
        samples[i] = static_cast<float> (tap) * 0.5f + samples[i] * 0.5f;
    }
    phase = cycle;
}
