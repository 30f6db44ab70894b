// Real-time factors of processBlock: audio seconds rendered per CPU second.
#include "engine/OstrelAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
void processSilence (benchmark::State& state)
{
    const int blockSize = static_cast<int> (state.range (0));
    constexpr double rate = 48000.0;
    auto processor = std::make_unique<OstrelAudioProcessor>();
    processor->enableAllBuses();
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const double audioSeconds = static_cast<double> (state.iterations()) * blockSize / rate;
    state.counters["realtime_x"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (processSilence)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
