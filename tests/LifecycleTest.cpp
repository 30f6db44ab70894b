// Building, preparing, resetting and releasing the processor, and what each leaves behind.
#include "AudioThread.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

using velmarin::test::makeProcessor;
using velmarin::test::runBlock;
using velmarin::test::sendMidi;
using velmarin::test::setParameter;

namespace
{
/** Puts state into the engine as a player would: a melody note, a chord (four voices), the pedal
    down and, after one block with the tremolo on, a tremolo phase other than 0. */
void play (OstrelAudioProcessor& processor)
{
    sendMidi (processor, { juce::MidiMessage::noteOn (1, 72, 0.8f), juce::MidiMessage::noteOn (1, 48, 0.8f),
                           juce::MidiMessage::controllerEvent (1, 64, 127) });
    setParameter (processor, "TREM_tremon", 1.0f);
    runBlock (processor, 64);
    setParameter (processor, "TREM_tremon", 0.0f);

    const EngineView view (processor);
    ASSERT_EQ (view.numActiveVoices (VoicePool::melody), 1);
    ASSERT_EQ (view.numActiveVoices (VoicePool::chord), 4);
    ASSERT_TRUE (view.sustainPedal());
    ASSERT_NE (view.tremoloPhase(), 0.0);
}
} // namespace

TEST (Lifecycle, IdentityAndPrograms)
{
    auto processor = makeProcessor (48000.0, 512, false);
    EXPECT_EQ (processor->getName(), "Velmarin");
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "");
    processor->setCurrentProgram (3);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_TRUE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
}

TEST (Lifecycle, BusesAreStereoAndOffUntilEnabled)
{
    auto processor = std::make_unique<OstrelAudioProcessor>();
    ASSERT_EQ (processor->getBusCount (true), 1);
    ASSERT_EQ (processor->getBusCount (false), 1);
    EXPECT_EQ (processor->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");
    EXPECT_FALSE (processor->getBus (true, 0)->isEnabledByDefault());
    EXPECT_FALSE (processor->getBus (false, 0)->isEnabledByDefault());
    EXPECT_EQ (processor->getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
}

TEST (Lifecycle, FreshProcessorBeforePreparing)
{
    auto processor = std::make_unique<OstrelAudioProcessor>();
    EXPECT_EQ (EngineView (*processor).engineSampleRate(), 44100);
    EXPECT_EQ (EngineView (*processor).sampleCount (0), 0);
    EXPECT_EQ (EngineView (*processor).sampleCount (1), 0);
    EXPECT_EQ (EngineView (*processor).envelopeTimeScale(), 3.0f);
    EXPECT_EQ (EngineView (*processor).pitchBend(), 0.5f);
    EXPECT_FALSE (processor->splitLearn.load());
    EXPECT_FALSE (EngineView (*processor).sustainPedal());
    EXPECT_EQ (EngineView (*processor).numHeldChordNotes(), 0);
    EXPECT_EQ (EngineView (*processor).numActiveVoices (VoicePool::melody), 0);
    EXPECT_EQ (EngineView (*processor).numActiveVoices (VoicePool::chord), 0);
}

TEST (Lifecycle, PrepareStoresTheRateAndClearsTheEngine)
{
    auto processor = makeProcessor (44100.0, 512);
    play (*processor);

    processor->setRateAndBufferSizeDetails (48000.0, 512);
    processor->prepareToPlay (48000.0, 512);

    const EngineView view (*processor);
    EXPECT_EQ (view.engineSampleRate(), 48000);
    for (const auto pool : { VoicePool::melody, VoicePool::chord })
        for (int k = 0; k < EngineView::voicesPerPool; ++k)
        {
            EXPECT_FALSE (view.voice (pool, k).active);
            EXPECT_EQ (view.voice (pool, k).level, 0.0);
        }
    EXPECT_FALSE (view.sustainPedal());
    EXPECT_EQ (view.tremoloPhase(), 0.0);
}

TEST (Lifecycle, ReleaseThenPrepareClearsVoicesAgain)
{
    auto processor = makeProcessor();
    processor->keyboardState.noteOn (1, 60, 1.0f);
    processor->releaseResources();
    EXPECT_FALSE (processor->keyboardState.isNoteOn (1, 60));

    sendMidi (*processor, { juce::MidiMessage::noteOn (1, 72, 0.8f) });
    ASSERT_TRUE (velmarin::test::melodyVoice (*processor, 0).active);
    processor->prepareToPlay (48000.0, 512);
    EXPECT_FALSE (velmarin::test::melodyVoice (*processor, 0).active);
}

TEST (Lifecycle, WholeHzRateChangeResetsInTheBlockThatSeesIt)
{
    auto processor = makeProcessor (44100.0, 256);
    ASSERT_EQ (EngineView (*processor).engineSampleRate(), 44100);
    play (*processor);
    const double phase = EngineView (*processor).tremoloPhase();

    // A change only in the fractional part is the same rate: nothing is reset.
    processor->setRateAndBufferSizeDetails (44100.75, 256);
    runBlock (*processor, 256);
    EXPECT_EQ (EngineView (*processor).engineSampleRate(), 44100);
    EXPECT_TRUE (EngineView (*processor).sustainPedal());
    EXPECT_EQ (EngineView (*processor).tremoloPhase(), phase);
    EXPECT_EQ (EngineView (*processor).numActiveVoices (VoicePool::chord), 4);

    processor->setRateAndBufferSizeDetails (48000.0, 256);
    runBlock (*processor, 256);
    EXPECT_EQ (EngineView (*processor).engineSampleRate(), 48000);
    EXPECT_FALSE (EngineView (*processor).sustainPedal());
    EXPECT_EQ (EngineView (*processor).tremoloPhase(), 0.0);
    EXPECT_EQ (EngineView (*processor).numActiveVoices (VoicePool::chord), 0);
}

TEST (Lifecycle, HeldKeyboardNoteIsReleasedByReset)
{
    auto processor = makeProcessor();
    processor->keyboardState.noteOn (1, 64, 0.8f);
    processor->reset();
    EXPECT_FALSE (processor->keyboardState.isNoteOn (1, 64));

    // Nothing for the dropped note is pending: the next block's MIDI stays empty of it.
    juce::MidiBuffer midi;
    processor->keyboardState.processNextMidiBuffer (midi, 0, 512, true);
    EXPECT_TRUE (midi.isEmpty());
}

TEST (Lifecycle, SilentOutputOfTheRequestedSizeForAnyBlock)
{
    auto processor = makeProcessor (48000.0, 512);
    for (const int n : { 0, 1, 64, 512, 8192, 8193, 20000 })
    {
        juce::AudioBuffer<float> buffer (2, std::max (n, 1));
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.5f, buffer.getNumSamples());
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
        processor->processBlock (view, midi);
        EXPECT_TRUE (midi.isEmpty()) << n;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (view.getSample (channel, i), 0.0f) << n << " " << i;
    }
}

// A host may destroy the processor while it is prepared, with no releaseResources first. The
// background delivery of audio-thread parameter news must be over before the destructor touches
// anything a delivery reads (the ThreadSanitizer build reports it otherwise).
TEST (Lifecycle, DestroyedWhilePreparedAfterParameterNews)
{
    struct Heard : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { calls.fetch_add (1); }
        void parameterGestureChanged (int, bool) override {}
        std::atomic<int> calls{ 0 };
    };

    for (int round = 0; round < 4; ++round)
    {
        Heard heard; // outlives the processor: its parameter goes with it, still listened to
        auto processor = makeProcessor (48000.0, 64);
        processor->MAIN_mainout->addListener (&heard);
        // The modulation wheel moves "Main volume" from the audio thread; its listeners hear of
        // it from the background delivery, which then also reads the processor's own listeners.
        sendMidi (*processor, { juce::MidiMessage::controllerEvent (1, 1, 10 + round) });
        ASSERT_TRUE (velmarin::test::waitFor ([&] { return heard.calls.load() > 0; })) << round;
        EXPECT_EQ (heard.calls.load(), 1) << round;
        processor.reset();
    }
}
