#pragma once

#include "engine/OstrelAudioProcessor.h"

/** A read-only look at the engine's state, for tests (the engine's own and the editor's).

    The state belongs to the audio thread: read it only while no block runs (between blocks of a
    test that runs them itself, or with audio stopped). Nothing here changes the engine; tests
    drive it as a host would, through MIDI, parameters and requests. */
class EngineView
{
public:
    explicit EngineView (const OstrelAudioProcessor& p) noexcept : processor (p) {}

    static constexpr int voicesPerPool = velmarin::limits::voicesPerPool;

    /** Voice index (0 to voicesPerPool - 1) of a pool. */
    const Voice& voice (VoicePool pool, int index) const noexcept { return voicesOf (pool)[index]; }

    /** The voices of a pool that are sounding. */
    int numActiveVoices (VoicePool pool) const noexcept
    {
        int count = 0;
        for (int k = 0; k < voicesPerPool; ++k)
            count += voicesOf (pool)[k].active ? 1 : 0;
        return count;
    }

    // The chord engine.
    int numHeldChordNotes() const noexcept { return processor.chordEngine.numHeldNotes(); }
    juce::uint8 heldChordNote (int index) const noexcept { return processor.chordEngine.heldNote (index); }
    const juce::uint8 (&currentChord() const noexcept)[4] { return processor.chordEngine.chord(); }
    juce::uint8 chordVelocity() const noexcept { return processor.chordEngine.velocity(); }

    // Controllers and clocks of the engine.
    bool sustainPedal() const noexcept { return processor.sustainPedal; }
    float pitchBend() const noexcept { return processor.pitchBend; }
    double tremoloPhase() const noexcept { return processor.tremoloPhase; }
    std::int32_t engineSampleRate() const noexcept { return processor.engineSampleRate; }
    float envelopeTimeScale() const noexcept { return processor.envelopeTimeScale; }

    // The decoded sample banks (bank 0 holds the first channel, bank 1 the second).
    std::uint16_t sampleCount (int bank) const noexcept { return processor.sampleCounts[bank]; }
    const SampleDescriptor& sample (int bank, int index) const noexcept
    {
        return processor.sampleDescriptors[bank][index];
    }
    const std::int16_t* decodeArea (int bank) const noexcept { return processor.decodeAreas[bank]; }

    // The effects' state, the controller map and the preset banks.
    const Chorus& chorus() const noexcept { return processor.chorus; }
    const EqFilterBank& equaliser (int channel) const noexcept { return processor.eqBanks[channel]; }
    const ReverbNetwork& reverb (int channel) const noexcept { return processor.reverbNetworks[channel]; }
    const MidiMap& midiMap() const noexcept { return processor.midiMap; }
    const juce::OwnedArray<PresetBank>& presetBanks() const noexcept { return processor.presetBanks; }

    /** MIDI messages kept from blocks that met the engine claimed, for the next block that runs. */
    int numKeptMidiMessages() const noexcept { return processor.keptMidi.size(); }

    /** Requests posted (requestPanic) and not yet taken up by a block. */
    std::uint32_t pendingRequests() const noexcept { return processor.handOver.pendingRequests(); }

private:
    const Voice* voicesOf (VoicePool pool) const noexcept
    {
        return pool == VoicePool::chord ? processor.chordVoices : processor.melodyVoices;
    }

    const OstrelAudioProcessor& processor;
};
