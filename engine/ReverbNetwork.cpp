#include "engine/ReverbNetwork.h"

#include <algorithm>
#include <type_traits>

namespace
{
constexpr int lineSize = velmarin::limits::reverbLineSize;

/** A stage's delay in seconds for the room factor. */
float stageDelay (int length, float roomFactor) noexcept
{
    float delay = static_cast<float> (length) * roomFactor / 1618.0f;
    if (delay > 0.3f)
        delay = 0.3f;
    return delay;
}
} // namespace

ReverbNetwork::ReverbNetwork() noexcept
{
    reset();
}

void ReverbNetwork::prepare (double) noexcept
{
    reset();
}

void ReverbNetwork::reset() noexcept
{
    std::fill (&feedback[0][0], &feedback[0][0] + std::size (feedback) * std::size (feedback[0]), 0.0f);
    std::fill (std::begin (smoothed), std::end (smoothed), 0.0f);
    std::fill (&rings[0][0], &rings[0][0] + std::size (rings) * std::size (rings[0]), 0.0f);
    written = 0;
}

void ReverbNetwork::process (float* samples, int numSamples, const Settings& settings) noexcept
{
    const float roomSize = settings.roomSize, reflection = settings.reflection, mix = settings.mix;
    const float tail = settings.tail;
    if (numSamples <= 0)
        return;
    const int n = std::min (numSamples, velmarin::limits::maxBlockSize);
    const float rate = static_cast<float> (static_cast<int> (settings.sampleRate));

    // Room sizes that agree to a tenth give the same room.
    float roomFactor = static_cast<float> (static_cast<int> (roomSize * 10.0f) * 0.00294);
    roomFactor = std::min (0.3f, roomFactor);

    float gains[stageCount];
    double pulls[stageCount]; // the target's share of each smoothing step
    bool settled[stageCount];
    std::uint32_t positions[stageCount];
    float smooth[stageCount];
    for (int k = 0; k < stageCount; ++k)
    {
        const bool comb = k < combCount;
        gains[k] = comb ? static_cast<float> (static_cast<double> (combGains[k] * reflection) / 0.828)
                        : static_cast<float> (static_cast<double> (reflection * 0.7f) / 0.828);
        pulls[k] = static_cast<double> (stageDelay (comb ? combLengths[k] : sectionLengths[k - combCount], roomFactor) *
                                        rate) *
                   0.0005;
        smooth[k] = smoothed[k];
        // Once a step leaves the smoothed delay where it is, every later step does too.
        settled[k] = static_cast<float> (smooth[k] * 0.9995 + pulls[k]) == smooth[k];
        // Lines that start at different offsets keep the stages' streams out of each other's
        // cache sets.
        positions[k] = written + static_cast<std::uint32_t> (k) * 1040u;
    }

    const int oldestTap = lineSize - n; // the largest delay sample 0 may have

    // Once every delay has settled and none reaches past the line start, the taps stay where they
    // are for the whole block: a loop without smoothing and bounds gives the same samples.
    bool steady = true;
    std::uint32_t taps[stageCount];
    for (int k = 0; k < stageCount; ++k)
    {
        const int delay = static_cast<int> (smooth[k]);
        steady = steady && settled[k] && delay >= 0 && delay <= oldestTap;
        taps[k] = positions[k] - static_cast<std::uint32_t> (delay);
    }

    const auto run = [&] (auto steadyTag)
    {
        constexpr bool isSteady = decltype (steadyTag)::value;

        // Appends the input to the stage's line and returns the smoothed tap.
        const auto delayLine = [&] (int k, float input, int i)
        {
            float* const ring = rings[k];
            ring[(positions[k] + static_cast<std::uint32_t> (i)) & ringMask] = input;
            if constexpr (isSteady)
                return ring[(taps[k] + static_cast<std::uint32_t> (i)) & ringMask];

            if (! settled[k])
                smooth[k] = static_cast<float> (smooth[k] * 0.9995 + pulls[k]);
            // A tap may not reach past the oldest sample of the line: at high rates, large rooms
            // and long blocks it would, and there it reads that oldest sample.
            const int delay = std::clamp (static_cast<int> (smooth[k]), 0, oldestTap + i);
            return ring[(positions[k] + static_cast<std::uint32_t> (i - delay)) & ringMask];
        };

        // Every stage's work at sample i depends only on its own past and on sample i of the
        // running signal, so the stages run side by side, sample by sample.
        const float combShare = 1.0f - tail;
        for (int i = 0; i < n; ++i)
        {
            float* const back = feedback[i];

            // The combs all hear the dry signal; their sum joins it only after the last one has run.
            const float dry = samples[i];
            float combOutputs[combCount];
            for (int k = 0; k < combCount; ++k)
                back[k] = combOutputs[k] = delayLine (k, back[k] * gains[k] + dry, i);

            float x = dry;
            for (int k = 0; k < combCount; ++k)
                x = x + ((combOutputs[k] * 0.25f) * mix) * combShare;

            for (int k = combCount; k < stageCount; ++k)
            {
                const float input = back[k] * gains[k] + x;
                const float tap = back[k] = delayLine (k, input, i);
                const float output = input * gains[k] + tap;
                x = x + ((output * 0.25f) * mix) * tail;
            }
            samples[i] = x;
        }
    };

    if (steady)
        run (std::true_type{});
    else
        run (std::false_type{});

    std::copy (std::begin (smooth), std::end (smooth), smoothed);
    written += static_cast<std::uint32_t> (n);
}
