// The cost of MIDI that meets the engine claimed: a block that keeps its messages while the
// message thread holds the engine, then the first block that owns it again and plays them.
#include "engine/EngineView.h"
#include "engine/OstrelAudioProcessor.h"
#include "tests/EngineTestAccess.h"
#include "tests/TestSampleBanks.h"

#include <benchmark/benchmark.h>

namespace
{
/** Argument: messages in the claimed block, chord-zone keys pressed and released in turn (each
    re-voices the chord), up to the store's capacity. Blocks of 256 samples at 48 kHz. */
void claimedBlockThenFirstBlock (benchmark::State& state)
{
    const int messages = static_cast<int> (state.range (0));
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    auto processor = std::make_unique<OstrelAudioProcessor>();
    processor->enableAllBuses();
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);
    if (EngineView (*processor).sampleCount (0) == 0)
        velmarin::test::TestSampleBanks::fill (*processor);

    juce::MidiBuffer keptMidi, empty;
    keptMidi.ensureSize (static_cast<size_t> (messages) * 16);
    for (int i = 0; i < messages; ++i)
    {
        const int note = 36 + (i / 2) % 24;
        keptMidi.addEvent (i % 2 == 0 ? juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100))
                                      : juce::MidiMessage::noteOff (1, note),
                           i % blockSize);
    }

    auto& handOver = velmarin::test::EngineTestAccess::handOver (*processor);
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (auto _ : state)
    {
        auto midi = keptMidi;
        handOver.claim();
        processor->processBlock (buffer, midi);
        handOver.release();
        processor->processBlock (buffer, empty);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    if (EngineView (*processor).numKeptMidiMessages() != 0)
        state.SkipWithError ("messages left in the store");
    if (messages > 0)
        state.counters["per_message"] = benchmark::Counter (static_cast<double> (state.iterations()) * messages,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (claimedBlockThenFirstBlock)
    ->ArgName ("messages")
    ->Arg (0)
    ->Arg (16)
    ->Arg (256)
    ->Arg (velmarin::limits::keptMidiMessages)
    ->Unit (benchmark::kMicrosecond);
