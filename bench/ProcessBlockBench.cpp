// Real-time factors of processBlock: audio seconds rendered per CPU second.
#include "engine/EngineView.h"
#include "engine/OstrelAudioProcessor.h"
#include "engine/VoiceKernel.h"
#include "tests/EngineTestAccess.h"
#include "tests/TestSampleBanks.h"

#include <benchmark/benchmark.h>

namespace
{
/** processBlock at 48 kHz with the given number of sustained voices, half in each pool (the pools
    hold 100 each). Arguments: voices, block size, 1 for the four-wide voice reads (where the
    processor has them) or 0 for one-at-a-time reads, and 1 for equaliser, chorus and reverb on. */
void processVoices (benchmark::State& state)
{
    const int numVoices = static_cast<int> (state.range (0));
    const int blockSize = static_cast<int> (state.range (1));
    const bool wide = state.range (2) != 0;
    const bool effects = state.range (3) != 0;
    if (wide && ! velmarin::wideVoiceReadsAvailable())
    {
        state.SkipWithError ("this processor has no four-wide reads");
        return;
    }
    velmarin::setWideVoiceReads (wide);
    constexpr double rate = 48000.0;
    auto processor = std::make_unique<OstrelAudioProcessor>();
    processor->enableAllBuses();
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);
    for (auto* effectSwitch : { processor->EQ_eqon, processor->CHORUS_choruson, processor->REVERB_reverbon })
        *effectSwitch = effects;
    // Until the compiled-in banks hold recordings, play looped stand-in samples of the same layout.
    if (EngineView (*processor).sampleCount (0) == 0)
        velmarin::test::TestSampleBanks::fill (*processor);

    // Distinct notes over the whole keyboard, so voices read every sample at many speeds and loop.
    for (int v = 0; v < numVoices; ++v)
        velmarin::test::EngineTestAccess::playInPool (*processor, v % 2 == 0 ? VoicePool::melody : VoicePool::chord,
                                                      28 + v / 2, 100);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const EngineView view (*processor);
    if (view.numActiveVoices (VoicePool::melody) + view.numActiveVoices (VoicePool::chord) != numVoices)
        state.SkipWithError ("voices stopped sounding");

    const double audioSeconds = static_cast<double> (state.iterations()) * blockSize / rate;
    state.counters["realtime_x"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    if (numVoices > 0)
        state.counters["per_voice_sample"] = benchmark::Counter (
            audioSeconds * rate * numVoices, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    velmarin::setWideVoiceReads (true);
}
} // namespace

BENCHMARK (processVoices)
    ->ArgNames ({ "voices", "block", "wide", "effects" })
    ->ArgsProduct ({ { 0, 16, 64, 200 }, { 64, 512 }, { 1, 0 }, { 0 } })
    ->ArgsProduct ({ { 200 }, { 64, 512 }, { 1 }, { 1 } })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
