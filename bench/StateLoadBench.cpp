// What the standalone wrapper's "Load a saved state..." and "Reset to default state" cost the
// message thread: a state set on a prepared processor, and a fresh processor made and prepared.
#include "engine/OstrelAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
std::unique_ptr<OstrelAudioProcessor> makePrepared()
{
    auto processor = std::make_unique<OstrelAudioProcessor>();
    processor->setRateAndBufferSizeDetails (48000.0, 256);
    processor->prepareToPlay (48000.0, 256);
    return processor;
}

void loadState (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    auto processor = makePrepared();
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    for (auto _ : state)
        processor->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
}

void resetToDefaults (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    for (auto _ : state)
    {
        auto processor = makePrepared();
        benchmark::DoNotOptimize (processor.get());
    }
}
} // namespace

BENCHMARK (loadState)->Unit (benchmark::kMillisecond);
BENCHMARK (resetToDefaults)->Unit (benchmark::kMillisecond);
