#include "engine/ReverbNetwork.h"

#include <algorithm>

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

void ReverbNetwork::reset() noexcept
{
    const auto clear = [] (Stage& stage)
    {
        stage.smoothed = 0.0f;
        std::fill (std::begin (stage.feedback), std::end (stage.feedback), 0.0f);
        std::fill (std::begin (stage.ring), std::end (stage.ring), 0.0f);
    };
    for (auto& comb : combs)
        clear (comb);
    for (auto& section : sections)
        clear (section);
    written = 0;
}

template <typename AfterTap>
void ReverbNetwork::runStage (Stage& stage, const float* x, int n, float target, float gain,
                              AfterTap&& afterTap) noexcept
{
    const double pull = static_cast<double> (target) * 0.0005;
    float smoothed = stage.smoothed;
    // Once a step leaves the smoothed delay where it is, every later step does too.
    const bool settled = static_cast<float> (smoothed * 0.9995 + pull) == smoothed;
    float* const feedback = stage.feedback;
    float* const ring = stage.ring;
    const std::uint32_t start = written;

    for (int i = 0; i < n; ++i)
    {
        const float input = feedback[i] * gain + x[i];
        ring[(start + static_cast<std::uint32_t> (i)) & ringMask] = input;

        if (! settled)
            smoothed = static_cast<float> (smoothed * 0.9995 + pull);

        // A tap may not reach past the oldest sample of the line: at high rates, large rooms
        // and long blocks it would, and there it reads that oldest sample.
        const int delay = std::clamp (static_cast<int> (smoothed), 0, lineSize - n + i);
        const float tap = ring[(start + static_cast<std::uint32_t> (i - delay)) & ringMask];
        feedback[i] = tap;
        afterTap (i, input, tap);
    }
    stage.smoothed = smoothed;
}

void ReverbNetwork::process (float* samples, int numSamples, double sampleRate, float roomSize, float reflection,
                             float mix, float tail) noexcept
{
    if (numSamples <= 0)
        return;
    const int n = std::min (numSamples, velmarin::limits::maxBlockSize);
    const float rate = static_cast<float> (static_cast<int> (sampleRate));

    // Room sizes that agree to a tenth give the same room.
    float roomFactor = static_cast<float> (static_cast<int> (roomSize * 10.0f) * 0.00294);
    roomFactor = std::min (0.3f, roomFactor);

    // The combs all hear the dry signal; their sum joins it only after the last one has run.
    for (int k = 0; k < combCount; ++k)
    {
        const float gain = static_cast<float> (static_cast<double> (combGains[k] * reflection) / 0.828);
        runStage (combs[k], samples, n, stageDelay (combLengths[k], roomFactor) * rate, gain,
                  [] (int, float, float) {});
    }

    const float combShare = 1.0f - tail;
    for (int i = 0; i < n; ++i)
        for (const auto& comb : combs)
            samples[i] = samples[i] + ((comb.feedback[i] * 0.25f) * mix) * combShare;

    const float sectionGain = static_cast<float> (static_cast<double> (reflection * 0.7f) / 0.828);
    for (int k = 0; k < sectionCount; ++k)
        runStage (sections[k], samples, n, stageDelay (sectionLengths[k], roomFactor) * rate, sectionGain,
                  [samples, sectionGain, mix, tail] (int i, float input, float tap)
                  {
                      const float output = input * sectionGain + tap;
                      samples[i] = samples[i] + ((output * 0.25f) * mix) * tail;
                  });

    written += static_cast<std::uint32_t> (n);
}
