#include "TestSupport.h"

#include <gtest/gtest.h>

using velmarin::test::makeProcessor;
using velmarin::test::runBlock;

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
    EXPECT_EQ (processor->engineSampleRate, 44100);
    EXPECT_EQ (processor->sampleCounts[0], 0);
    EXPECT_EQ (processor->sampleCounts[1], 0);
    EXPECT_EQ (processor->envelopeTimeScale, 3.0f);
    EXPECT_EQ (processor->pitchBend, 0.5f);
    EXPECT_FALSE (processor->splitLearn.load());
    EXPECT_FALSE (processor->sustainPedal);
    EXPECT_TRUE (processor->heldChordNotes.isEmpty());
    for (const auto& voice : processor->melodyVoices)
        EXPECT_FALSE (voice.active);
    for (const auto& voice : processor->chordVoices)
        EXPECT_FALSE (voice.active);
}

TEST (Lifecycle, PrepareStoresTheRateAndClearsTheEngine)
{
    auto processor = makeProcessor (48000.0, 512, false);
    processor->melodyVoices[5].active = true;
    processor->chordVoices[99].active = true;
    processor->chordVoices[99].level = 0.5;
    processor->sustainPedal = true;
    processor->tremoloPhase = 0.25;

    processor->prepareToPlay (48000.0, 512);

    EXPECT_EQ (processor->engineSampleRate, 48000);
    EXPECT_FALSE (processor->melodyVoices[5].active);
    EXPECT_FALSE (processor->chordVoices[99].active);
    EXPECT_EQ (processor->chordVoices[99].level, 0.0);
    EXPECT_FALSE (processor->sustainPedal);
    EXPECT_EQ (processor->tremoloPhase, 0.0);
}

TEST (Lifecycle, ReleaseThenPrepareClearsVoicesAgain)
{
    auto processor = makeProcessor();
    processor->keyboardState.noteOn (1, 60, 1.0f);
    processor->releaseResources();
    EXPECT_FALSE (processor->keyboardState.isNoteOn (1, 60));

    processor->melodyVoices[0].active = true;
    processor->prepareToPlay (48000.0, 512);
    EXPECT_FALSE (processor->melodyVoices[0].active);
}

TEST (Lifecycle, WholeHzRateChangeResetsInTheBlockThatSeesIt)
{
    auto processor = makeProcessor (44100.0, 256);
    ASSERT_EQ (processor->engineSampleRate, 44100);
    processor->sustainPedal = true;
    processor->tremoloPhase = 0.5;

    // A change only in the fractional part is the same rate: nothing is reset.
    processor->setRateAndBufferSizeDetails (44100.75, 256);
    runBlock (*processor, 256);
    EXPECT_EQ (processor->engineSampleRate, 44100);
    EXPECT_TRUE (processor->sustainPedal);
    EXPECT_EQ (processor->tremoloPhase, 0.5);

    processor->setRateAndBufferSizeDetails (48000.0, 256);
    runBlock (*processor, 256);
    EXPECT_EQ (processor->engineSampleRate, 48000);
    EXPECT_FALSE (processor->sustainPedal);
    EXPECT_EQ (processor->tremoloPhase, 0.0);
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
        const int lastPiece = n == 0 ? 0 : n - (n - 1) / 8192 * 8192;
        EXPECT_EQ (processor->channelContexts[0].numSamples, lastPiece) << n;
        EXPECT_EQ (processor->channelContexts[1].sampleRate, 48000) << n;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (view.getSample (channel, i), 0.0f) << n << " " << i;
    }
}
