// The block chain, in the order a block runs it: the MIDI kept from blocks that met a claim,
// requests, MIDI pass, equaliser switch-on, rate check, then for each piece of at most
// maxBlockSize samples: render, equaliser, chorus, reverb, volume, tremolo, output.
#include "engine/OstrelAudioProcessor.h"

#include "engine/DspConstants.h"
#include "engine/EnvelopeStep.h"
#include "engine/VoiceKernel.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int noteOffStatus = 0x80, noteOnStatus = 0x90, controllerStatus = 0xB0, programChangeStatus = 0xC0,
              pitchBendStatus = 0xE0;
constexpr int sustainController = 64, allSoundOffController = 120, allNotesOffController = 123;

/** Playback speed factor of the pitch bend: 0.5 at the bottom, 1 at the centre, 2 at the top. */
float bendFactorOf (float pitchBend) noexcept
{
    const float b = pitchBend < 0.5f ? pitchBend - 0.5f : 2.0f * (pitchBend - 0.5f);
    return 1.0f + b;
}
} // namespace

void OstrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    const juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        if (channel < buffer.getNumChannels())
            buffer.clear (channel, 0, numSamples);

    if (! handOver.beginBlock())
    {
        // The message thread is preparing, resetting or loading a state: the block is silent, but
        // its MIDI waits for the first block that runs (the held chord notes outlive the reset).
        for (const auto metadata : midiMessages)
            keptMidi.keep (metadata.data, metadata.numBytes);
        buffer.clear();
        midiMessages.clear();
        return;
    }

    // The kept MIDI came in earlier blocks: it acts before anything this block takes up, panic
    // requests included, so a panic posted meanwhile also silences the notes it started.
    applyKeptMidi();
    applyRequests (handOver.takeRequests());

    keyboardBridge.mergeIntoBlock (midiMessages, numSamples);
    handleMidi (midiMessages);
    midiMessages.clear();

    prepareEqualiserOnSwitch();
    checkSampleRate();

    // The mix buffers hold maxBlockSize samples: longer host blocks render in pieces, with all
    // of the block's MIDI already applied before the first.
    for (int start = 0; start < numSamples; start += velmarin::limits::maxBlockSize)
        processPiece (buffer, start, std::min (velmarin::limits::maxBlockSize, numSamples - start));

    if (numSamples <= 0)
        processPiece (buffer, 0, 0);

    handOver.endBlock();
}

//==============================================================================
// Requests and the MIDI pass

void OstrelAudioProcessor::applyKeptMidi() noexcept
{
    keptMidi.takeAll (
        [this] (const juce::uint8* data, int numBytes)
        {
            keyboardBridge.recordDeviceMessage (data, numBytes);
            handleMidiMessage (data, numBytes);
        });
}

void OstrelAudioProcessor::applyRequests (std::uint32_t requests) noexcept
{
    if ((requests & EngineHandOver::panicRequest) != 0)
    {
        fastReleaseAllVoices();
        chordEngine.clearHeldNotes();
    }
}

void OstrelAudioProcessor::handleMidi (const juce::MidiBuffer& midiMessages) noexcept
{
    for (const auto metadata : midiMessages)
        handleMidiMessage (metadata.data, metadata.numBytes);
}

void OstrelAudioProcessor::handleMidiMessage (const juce::uint8* data, int numBytes) noexcept
{
    if (numBytes <= 0)
        return;

    // Data bytes a short message does not carry read as 0.
    const int status = data[0];
    const int d1 = numBytes > 1 ? data[1] : 0;
    const int d2 = numBytes > 2 ? data[2] : 0;
    const int type = status & 0xF0;

    // All Notes Off and All Sound Off act on every voice, then still reach the controller map.
    if (type == controllerStatus && (d1 == allNotesOffController || d1 == allSoundOffController))
    {
        if (d1 == allSoundOffController)
            fastReleaseAllVoices();
        else
            releaseAllVoices();
    }

    if (type == noteOnStatus && d2 != 0)
    {
        // Parameters written here tell their listeners later: JUCE calls them under its locks.
        if (splitLearn.exchange (false) && split_note->get() != d1)
            parameterNotifier.setValue (*split_note, split_note->convertTo0to1 (static_cast<float> (d1)));
        routeNote (status, d1, d2, false);
    }
    else if (type == noteOffStatus || type == noteOnStatus)
    {
        routeNote (status, d1, d2, true);
    }
    else if (type == pitchBendStatus)
    {
        pitchBend = static_cast<float> ((d2 << 7) | d1) / 16384.0f;
    }
    else if (type == controllerStatus && d1 == sustainController)
    {
        sustainPedal = d2 >= 64;
    }
    else if (type == programChangeStatus)
    {
        clearAllVoices();
    }
    else if (type == controllerStatus)
    {
        const int index = midiMap.findParameterIndex (d1);
        const auto& parameters = getParameters();
        if (index >= 0 && index < parameters.size())
            parameterNotifier.setValue (*parameters.getUnchecked (index), static_cast<float> (d2) / 127.0f);

        // The modulation wheel is also the main volume, mapped or not.
        if (const float volume = static_cast<float> (d2) / 127.0f; d1 == 1 && MAIN_mainout->get() != volume)
            parameterNotifier.setValue (*MAIN_mainout, MAIN_mainout->convertTo0to1 (volume));
    }
    // Aftertouch, channel pressure and system messages play no part.
}

void OstrelAudioProcessor::routeNote (int status, int d1, int d2, bool isNoteOff) noexcept
{
    // Read now, not when the note started: a note-off after a transposition change may miss its voice.
    const int transposed = d1 + Transpose->get();
    const int melodyNote = transposed + 12 * Octave_High->get();
    const int chordNote = transposed + 12 * Octave_Low->get();
    const int chordVelocityNow = static_cast<int> (CHORD_volume->get() * static_cast<float> (d2));

    bool toMelody, toChords;
    if (split_active->get())
    {
        toMelody = d1 >= split_note->get();
        toChords = ! toMelody;
    }
    else
    {
        const int channel = (status & 0x0F) + 1;
        toMelody = channel == high_channel->get();
        toChords = channel == low_channel->get();
    }

    if (toMelody)
        handleNote (VoicePool::melody, melodyNote, isNoteOff ? 0 : d2);
    if (toChords)
        handleChordNote (chordNote, chordVelocityNow, isNoteOff);
}

void OstrelAudioProcessor::handleChordNote (int note, int velocity, bool isNoteOff) noexcept
{
    const auto change = chordEngine.handleNote (note, velocity, isNoteOff);
    for (const auto released : change.released)
        handleNote (VoicePool::chord, released, 0);
    if (change.starts)
        for (const auto started : change.started)
            handleNote (VoicePool::chord, started, change.velocity);
}

//==============================================================================
// Equaliser switch-on and rate check

void OstrelAudioProcessor::prepareEqualiserOnSwitch() noexcept
{
    if (EQ_eqon->get())
    {
        if (! eqWasOn)
        {
            eqWasOn = true;
            const auto rate = static_cast<int> (getSampleRate());
            eqBanks[0].prepare (rate);
            eqBanks[1].prepare (rate);
        }
    }
    else
    {
        eqWasOn = false;
    }
}

void OstrelAudioProcessor::checkSampleRate() noexcept
{
    // A host may change the rate without preparing again: the engine starts over at the new rate.
    if (static_cast<std::int32_t> (getSampleRate()) != engineSampleRate)
        resetEngine();
}

//==============================================================================
// One piece: render, scale, effects, volume, tremolo, output

void OstrelAudioProcessor::processPiece (juce::AudioBuffer<float>& buffer, int start, int n) noexcept
{
    renderVoices (n);

    const int count = std::max (n, 0);

    // One voice at full scale, velocity 127 and level 1 comes out at about 0.25.
    constexpr float sampleScale = 1.5130093e-05f;
    for (auto& mix : channelMix)
        juce::FloatVectorOperations::multiply (mix, sampleScale, count);

    applyEqualiser (count);
    applyChorus (count);
    applyReverb (count);
    applyVolume (count);
    applyTremolo (count);
    copyToOutput (buffer, start, count);
}

void OstrelAudioProcessor::renderVoices (int n) noexcept
{
    if (n <= 0)
        return;
    for (auto& mix : channelMix)
        std::fill (mix, mix + n, 0.0f);

    // Parameters are read once per block: the values current at its start serve all its samples.
    const auto envelope =
        EnvelopeSteps::make (ADSR_attack_high->get(), ADSR_decay_high->get(), ADSR_sustain_high->get(),
                             ADSR_release_high->get(), engineSampleRate, envelopeTimeScale, sustainPedal);
    const float bendFactor = bendFactorOf (pitchBend);

    // Voices are independent, so summing them one whole voice at a time in the order melody k,
    // chord k adds into every mix sample in that same order. The first channel of a voice goes to
    // channelMix[1], the second to channelMix[0].
    for (int k = 0; k < velmarin::limits::voicesPerPool; ++k)
    {
        if (melodyVoices[k].active)
            velmarin::renderVoice (melodyVoices[k], n, envelope, bendFactor, channelMix[1], channelMix[0]);
        if (chordVoices[k].active)
            velmarin::renderVoice (chordVoices[k], n, envelope, bendFactor, channelMix[1], channelMix[0]);
    }
}

void OstrelAudioProcessor::applyEqualiser (int count) noexcept
{
    if (! EQ_eqon->get())
        return;

    const EqFilterBank::Settings settings{ EQ_low->get(), EQ_mid->get(), EQ_high->get() };
    for (int channel = 0; channel < 2; ++channel)
        eqBanks[channel].process (channelMix[channel], count, settings);
}

void OstrelAudioProcessor::applyChorus (int count) noexcept
{
    if (! CHORUS_choruson->get())
        return;

    // The chorus works on the first mix buffer only.
    const Chorus::Settings settings{ getSampleRate(), CHORUS_chorusdelay->get(), CHORUS_chorusmix->get() };
    chorus.process (channelMix[0], count, settings);
}

void OstrelAudioProcessor::applyReverb (int count) noexcept
{
    if (! REVERB_reverbon->get())
        return;

    const ReverbNetwork::Settings settings{ getSampleRate(), REVERB_roomsize->get(), REVERB_reverbrefecl->get(),
                                            REVERB_reverbmix->get(), REVERB_tail->get() };
    for (int channel = 0; channel < 2; ++channel)
        reverbNetworks[channel].process (channelMix[channel], count, settings);
}

void OstrelAudioProcessor::applyVolume (int count) noexcept
{
    if (count <= 0)
        return;

    // -30 dB at 0, +10 dB at 1; read for each buffer.
    const auto volumeGain = [this] { return std::pow (10.0f, (MAIN_mainout->get() * 40.0f - 30.0f) * 0.05f); };
    juce::FloatVectorOperations::multiply (channelMix[0], volumeGain(), count);
    juce::FloatVectorOperations::multiply (channelMix[1], volumeGain(), count);
}

void OstrelAudioProcessor::applyTremolo (int count) noexcept
{
    float* const a = channelMix[0];
    float* const b = channelMix[1];
    const double sampleRate = getSampleRate();
    for (int i = 0; i < count; ++i)
    {
        // Off, both gains are 1 and the phase keeps its value.
        if (! TREM_tremon->get())
            continue;

        const float increment = static_cast<float> (static_cast<double> (TREM_tremspeed->get()) / sampleRate);
        double phase = tremoloPhase + increment;
        if (phase > 1.0)
            phase -= 1.0;
        tremoloPhase = phase;

        const double s = (std::sin (phase * velmarin::dsp::twoPiSingle) + 1.0) * 0.5;
        const double depth = TREM_tremapm->get();
        const double gainA = 1.0 - depth * s;
        const double gainB = TREM_stereo->get() ? 1.0 - depth * (1.0 - s) : gainA;
        a[i] = static_cast<float> (static_cast<double> (a[i]) * gainA);
        b[i] = static_cast<float> (static_cast<double> (b[i]) * gainB);
    }
}

void OstrelAudioProcessor::copyToOutput (juce::AudioBuffer<float>& buffer, int start, int count) noexcept
{
    const int numOutputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
    if (count <= 0 || numOutputs <= 0)
        return;

    if (getTotalNumOutputChannels() == 2 && numOutputs == 2)
    {
        buffer.copyFrom (0, start, channelMix[0], count);
        buffer.copyFrom (1, start, channelMix[1], count);
    }
    else
    {
        buffer.copyFrom (0, start, channelMix[1], count);
    }
}
