// Cost of the effect stages: the processor with equaliser, chorus and reverb on and no voices,
// and the reverb network alone, as audio seconds per CPU second.
#include "engine/OstrelAudioProcessor.h"
#include "tests/TestSupport.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
using velmarin::test::setParameter;

constexpr double benchRate = 48000.0;

void reportRealtime (benchmark::State& state, int blockSize)
{
    const double audioSeconds = static_cast<double> (state.iterations()) * blockSize / benchRate;
    state.counters["realtime_x"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

/** state.range (1) chooses the effects: 1 equaliser, 2 chorus, 4 reverb, 7 all three. */
void processEffects (benchmark::State& state)
{
    const int blockSize = static_cast<int> (state.range (0));
    const auto effects = state.range (1);
    auto processor = std::make_unique<OstrelAudioProcessor>();
    processor->enableAllBuses();
    processor->setRateAndBufferSizeDetails (benchRate, blockSize);
    processor->prepareToPlay (benchRate, blockSize);
    setParameter (*processor, "EQ_eqon", (effects & 1) != 0 ? 1.0f : 0.0f);
    setParameter (*processor, "CHORUS_choruson", (effects & 2) != 0 ? 1.0f : 0.0f);
    setParameter (*processor, "REVERB_reverbon", (effects & 4) != 0 ? 1.0f : 0.0f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportRealtime (state, blockSize);
}

/** One reverb network on noise. state.range (1) = 1: the room changes every second (48000
    samples), so the delays are still gliding for a good part of the time; 0: settled delays. */
void reverbNetwork (benchmark::State& state)
{
    const int blockSize = static_cast<int> (state.range (0));
    const bool gliding = state.range (1) != 0;
    auto network = std::make_unique<ReverbNetwork>();

    std::mt19937 generator (1);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    std::vector<float> input (48000);
    for (auto& s : input)
        s = uniform (generator);
    std::vector<float> block (static_cast<std::size_t> (blockSize));

    const juce::ScopedNoDenormals noDenormals;
    std::size_t position = 0;
    long long samples = 0;
    for (auto _ : state)
    {
        if (position + static_cast<std::size_t> (blockSize) > input.size())
            position = 0;
        std::copy_n (input.begin() + static_cast<std::ptrdiff_t> (position), blockSize, block.begin());
        const float room = gliding && (samples / 48000) % 2 == 1 ? 6.0f : 1.0f;
        network->process (block.data(), blockSize, { benchRate, room, 0.3f, 0.3f, 0.2f });
        benchmark::DoNotOptimize (block.data());
        position += static_cast<std::size_t> (blockSize);
        samples += blockSize;
    }
    reportRealtime (state, blockSize);
}
} // namespace

BENCHMARK (processEffects)
    ->Args ({ 64, 7 })
    ->Args ({ 512, 7 })
    ->Args ({ 64, 1 })
    ->Args ({ 64, 2 })
    ->Args ({ 64, 4 })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (reverbNetwork)
    ->Args ({ 1, 0 })
    ->Args ({ 64, 0 })
    ->Args ({ 512, 0 })
    ->Args ({ 64, 1 })
    ->Args ({ 512, 1 })
    ->Unit (benchmark::kMicrosecond);
