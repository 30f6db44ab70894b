// The message thread's requests against a playing audio thread; meant for the ThreadSanitizer
// build, where any unordered access between the two is reported, and useful in every build for
// the final state it checks.
#include "AudioThread.h"
#include "EngineTestAccess.h"
#include "RandomMidi.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using velmarin::test::EngineTestAccess;
namespace
{
juce::MemoryBlock stateOf (OstrelAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void load (OstrelAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}
} // namespace

TEST (ThreadStress, MessageThreadRequestsDuringPlayLeaveTheLastRequestedState)
{
    auto processor = velmarin::test::makeProcessor (48000.0, 128);
    const auto defaults = stateOf (*processor);

    // A second state with every effect on and the split moved.
    for (const char* id : { "EQ_eqon", "CHORUS_choruson", "REVERB_reverbon", "TREM_tremon" })
        velmarin::test::setParameter (*processor, id, 1.0f);
    velmarin::test::setParameter (*processor, "split_note", 40.0f);
    velmarin::test::setParameter (*processor, "Transpose", 5.0f);
    const auto effects = stateOf (*processor);
    std::vector<float> effectsValues;
    for (auto* parameter : processor->getParameters())
        effectsValues.push_back (parameter->getValue());
    load (*processor, defaults);

    // Random notes on three channels until the test asks for quiet.
    std::atomic<bool> quiet{ false };
    velmarin::test::AudioThread audio (
        *processor,
        [&quiet, random = velmarin::test::RandomMidi (99, { 3, 0, 127, 3, true })] (juce::MidiBuffer& midi) mutable
        {
            if (! quiet)
                random.fill (midi, 64);
        });
    const auto waitForBlocks = [&audio] (int n)
    {
        const int target = audio.blocks() + n;
        velmarin::test::waitFor ([&] { return audio.blocks() >= target; });
    };
    for (int step = 0; step < 60; ++step)
    {
        processor->requestPanic();
        processor->splitLearn = step % 2 == 0;
        processor->keyboardState.noteOn (1, 40 + step % 40, 0.7f);
        velmarin::test::setParameter (*processor, "MAIN_mainout", static_cast<float> (step % 10) / 10.0f);
        velmarin::test::setParameter (*processor, "EQ_low", 0.5f + static_cast<float> (step % 5));
        if (step % 6 == 0)
            load (*processor, step % 12 == 0 ? effects : defaults);
        processor->keyboardState.noteOff (1, 40 + step % 40, 0.0f);
        std::this_thread::yield();
    }

    // The last requests, with nothing else playing: a state, a panic, split learning armed and
    // one parameter moved after the load.
    quiet = true;
    waitForBlocks (2);
    load (*processor, effects);
    processor->requestPanic();
    processor->splitLearn = true;
    velmarin::test::setParameter (*processor, "MAIN_mainout", 0.25f);
    waitForBlocks (3);
    audio.stop();

    EXPECT_EQ (EngineTestAccess::handOver (*processor).pendingRequests(), 0u);
    EXPECT_TRUE (processor->splitLearn.load());
    const auto& parameters = processor->getParameters();
    for (int i = 1; i < parameters.size(); ++i)
        EXPECT_EQ (parameters[i]->getValue(), effectsValues[static_cast<size_t> (i)]) << i;
    EXPECT_EQ (processor->MAIN_mainout->get(), 0.25f);

    // The panic came after the load: every voice of both pools in fast release, none sounding.
    const EngineView view (*processor);
    for (const auto pool : { VoicePool::melody, VoicePool::chord })
        for (int k = 0; k < EngineView::voicesPerPool; ++k)
        {
            EXPECT_FALSE (view.voice (pool, k).active) << k;
            EXPECT_EQ (view.voice (pool, k).stage, EnvelopeStage::release) << k;
            EXPECT_TRUE (view.voice (pool, k).fastRelease) << k;
        }
    EXPECT_EQ (view.numHeldChordNotes(), 0);
    EXPECT_FALSE (EngineView (*processor).sustainPedal());
}
