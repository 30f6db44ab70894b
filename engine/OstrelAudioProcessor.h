#pragma once

#include "engine/BackgroundTicker.h"
#include "engine/ChordEngine.h"
#include "engine/Chorus.h"
#include "engine/DeferredParameterNotifier.h"
#include "engine/EngineHandOver.h"
#include "engine/EngineLimits.h"
#include "engine/EqFilterBank.h"
#include "engine/JuceIncludes.h"
#include "engine/KeptMidi.h"
#include "engine/KeyboardBridge.h"
#include "engine/MidiMap.h"
#include "engine/PresetBank.h"
#include "engine/ReverbNetwork.h"
#include "engine/SampleBank.h"
#include "engine/Voice.h"

#include <atomic>
#include <functional>

class EngineView;
namespace velmarin::test
{
struct EngineTestAccess;
}

/** The Velmarin sound engine: what a host and the editor may use.

    Real-time rule: processBlock and everything it calls allocate nothing, take no lock of
    their own, do no file or console I/O and throw nothing. The engine's working memory lives
    inside this object, sized once at construction; allocate the object on the heap (it holds
    several megabytes).

    Threads:
    - message thread: builds the object, prepares, resets and releases it, loads and saves state;
    - audio thread: processBlock;
    - any thread: the parameter objects (JUCE parameter values are atomics), keyboardState (the
      on-screen keyboard plays into it), splitLearn and requestPanic, which are requests the audio
      thread takes up at the start of (or during) its next block.
    Nothing else of the engine is public. Its state is written only by whoever owns the engine
    through the hand-over (see EngineHandOver): the audio thread during a block, or the message
    thread while preparing, resetting or loading a state. The one exception is the MIDI that
    blocks meeting the message thread's claim keep for the next block (KeptMidi): the audio
    thread's alone, owner or not. No JUCE lock is taken on the audio thread
    either: the keyboard bridge carries notes to and from keyboardState, and parameters that the
    MIDI pass writes tell their listeners later, from a background ticker.

    Where things are: the block chain in BlockChain.cpp (in the order a block runs it), the voice
    pools in VoicePools.cpp, the chord section in ChordEngine, the voice-reading kernel in
    VoiceKernel, state saving and loading in ProcessorState.cpp, the rest here and in
    OstrelAudioProcessor.cpp. Tests read the engine's state through EngineView. */
class OstrelAudioProcessor : public juce::AudioProcessor, public juce::AudioProcessorListener
{
public:
    OstrelAudioProcessor();
    ~OstrelAudioProcessor() override;

    //==============================================================================
    // juce::AudioProcessor. prepareToPlay, releaseResources, reset and the state calls: message
    // thread. processBlock: audio thread.
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // juce::AudioProcessorListener: the processor listens to itself and ignores what it hears.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override;
    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override;

    //==============================================================================
    // Requests, any thread.

    /** The "Midi Panic" action: every voice of both pools into the 0.01 s fast release and the
        held chord notes emptied. Applied at the start of the next block. */
    void requestPanic() noexcept;

    /** Set by the "Split learn" switch (message thread); the next note-on takes it. */
    std::atomic<bool> splitLearn{ false };

    /** The on-screen keyboard's state. Notes played into it reach the next block; device notes of
        past blocks show on it about every 10 ms while audio runs. */
    juce::MidiKeyboardState keyboardState;

    //==============================================================================
    // The parameters, in creation order (the index that hosts and the controller map rely on).
    // Any thread: read with get(), write through the parameter object.
    juce::AudioParameterFloat* MAIN_mainout = nullptr;
    juce::AudioParameterFloat* CHORD_volume = nullptr;
    juce::AudioParameterFloat* ADSR_attack_high = nullptr;
    juce::AudioParameterFloat* ADSR_decay_high = nullptr;
    juce::AudioParameterFloat* ADSR_sustain_high = nullptr;
    juce::AudioParameterFloat* ADSR_release_high = nullptr;
    juce::AudioParameterBool* split_active = nullptr;
    juce::AudioParameterInt* split_note = nullptr;
    juce::AudioParameterInt* low_channel = nullptr;
    juce::AudioParameterInt* high_channel = nullptr;
    juce::AudioParameterInt* Transpose = nullptr;
    juce::AudioParameterInt* Octave_Low = nullptr;
    juce::AudioParameterInt* Octave_High = nullptr;
    juce::AudioParameterFloat* EQ_low = nullptr;
    juce::AudioParameterFloat* EQ_mid = nullptr;
    juce::AudioParameterFloat* EQ_high = nullptr;
    juce::AudioParameterBool* EQ_eqon = nullptr;
    juce::AudioParameterFloat* TREM_tremspeed = nullptr;
    juce::AudioParameterFloat* TREM_tremapm = nullptr;
    juce::AudioParameterBool* TREM_tremon = nullptr;
    juce::AudioParameterBool* TREM_stereo = nullptr;
    juce::AudioParameterFloat* REVERB_reverbmix = nullptr;
    juce::AudioParameterFloat* REVERB_reverbrefecl = nullptr;
    juce::AudioParameterFloat* REVERB_roomsize = nullptr;
    juce::AudioParameterFloat* REVERB_tail = nullptr;
    juce::AudioParameterBool* REVERB_reverbon = nullptr;
    juce::AudioParameterFloat* CHORUS_chorusdelay = nullptr;
    juce::AudioParameterFloat* CHORUS_chorusmix = nullptr;
    juce::AudioParameterBool* CHORUS_choruson = nullptr;

private:
    friend class EngineView;
    friend struct velmarin::test::EngineTestAccess;

    //==============================================================================
    // Lifecycle, message thread (OstrelAudioProcessor.cpp).

    /** Clears the engine, decodes both banks and clears it again, under the hand-over's claim
        (the audio thread outputs silence meanwhile); then updates the keyboard state. Preparing
        and loading a state. */
    void restartEngine();

    /** What reset() does, for the current owner of the engine. */
    void resetEngine() noexcept;

    /** Decodes both compiled-in banks into the decode areas; owner of the engine only. */
    void decodeSampleBanks() noexcept;

    /** Writes the default controller assignment when the map does not hold one entry per parameter. */
    void assignDefaultControllers();

    /** Any thread but the audio thread: shows the keyboard state the device notes of past blocks
        and tells parameter listeners of the MIDI pass's writes. Every 10 ms while audio runs. */
    void deliverAudioThreadNews();

    //==============================================================================
    // The block chain, audio thread (BlockChain.cpp), in the order a block runs it.

    /** Plays the MIDI kept from blocks that met the engine claimed through the MIDI pass, in the
        order it came, and shows its notes on the keyboard state; at the start of the first block
        the audio thread owns again. */
    void applyKeptMidi() noexcept;

    /** Applies requests posted from other threads, at the start of a block. */
    void applyRequests (std::uint32_t requests) noexcept;

    /** The MIDI pass: every message of the block in order, before any sample is rendered. */
    void handleMidi (const juce::MidiBuffer& midiMessages) noexcept;

    /** The MIDI pass for one message, status byte first. */
    void handleMidiMessage (const juce::uint8* data, int numBytes) noexcept;

    /** Sends a note-on or note-off to the melody pool and/or the chord engine, by split point or
        channel, transposed with the parameters' values now. */
    void routeNote (int status, int d1, int d2, bool isNoteOff) noexcept;

    /** Chord-section note on or off: the chord engine re-voices the chord pool. */
    void handleChordNote (int note, int velocity, bool isNoteOff) noexcept;

    /** Prepares both equaliser banks on a block that sees the equaliser switched on. */
    void prepareEqualiserOnSwitch() noexcept;

    /** Resets the engine when the host's rate (in whole hertz) is no longer the engine's. */
    void checkSampleRate() noexcept;

    /** Render, scale, effects, volume, tremolo and output for samples [start, start + n) of the
        buffer; n at most the mix buffers' size. */
    void processPiece (juce::AudioBuffer<float>& buffer, int start, int n) noexcept;

    /** Sums every active voice into both mix buffers for n samples (VoiceKernel). */
    void renderVoices (int n) noexcept;

    void applyEqualiser (int count) noexcept;
    void applyChorus (int count) noexcept;
    void applyReverb (int count) noexcept;
    void applyVolume (int count) noexcept;
    void applyTremolo (int count) noexcept;

    /** Copies count samples of the mix buffers into the output channels at sample offset start. */
    void copyToOutput (juce::AudioBuffer<float>& buffer, int start, int count) noexcept;

    //==============================================================================
    // The voice pools, owner of the engine (VoicePools.cpp).

    /** Note on (velocity > 0) or off (velocity 0) in a pool. */
    void handleNote (VoicePool pool, int note, int velocity) noexcept;

    void releaseAllVoices() noexcept;     ///< release stage on all 200 voices
    void fastReleaseAllVoices() noexcept; ///< release stage and fast release on all 200 voices
    void clearAllVoices() noexcept;       ///< both pools cleared: silent at once

    //==============================================================================
    // Engine state. Written only by the owner of the engine (see handOver).
    std::function<juce::String (bool, int)> stringFromBoolOnOff;

    float channelMix[2][velmarin::limits::maxBlockSize]{};
    Voice melodyVoices[velmarin::limits::voicesPerPool]{};
    Voice chordVoices[velmarin::limits::voicesPerPool]{};
    std::int16_t decodeAreas[2][velmarin::limits::decodeAreaSize]{};
    SampleDescriptor sampleDescriptors[2][velmarin::limits::samplesPerBank]{};
    std::uint16_t sampleCounts[2]{};
    /** Envelope times are fractions of this many seconds. */
    float envelopeTimeScale = 3.0f;
    ChordEngine chordEngine;
    std::int32_t engineSampleRate = 44100;
    juce::OwnedArray<PresetBank> presetBanks;

    EqFilterBank eqBanks[2];
    ReverbNetwork reverbNetworks[2];
    Chorus chorus;

    bool eqWasOn = false;
    bool sustainPedal = false;
    double tremoloPhase = 0.0;
    MidiMap midiMap;

    /** Last pitch-bend value, 0 to 1 (0.5 = centre). */
    float pitchBend = 0.5f;

    /** Mutual exclusion between the audio thread's blocks and the message thread's heavy work. */
    EngineHandOver handOver;

    /** The MIDI of blocks that met the engine claimed, for the next block that runs; written and
        read by the audio thread alone, never by the engine's owner on the message thread. */
    KeptMidi<velmarin::limits::keptMidiMessages> keptMidi;

    /** Carries keyboard notes into the blocks and device notes onto the keyboard, lock-free. */
    KeyboardBridge keyboardBridge{ keyboardState };

    /** Parameter writes of the MIDI pass; their listeners are told off the audio thread. */
    DeferredParameterNotifier parameterNotifier;

    /** Passes the audio thread's news on while audio runs (from prepareToPlay to
        releaseResources, or until destruction begins). */
    BackgroundTicker newsTicker{ std::chrono::milliseconds (10), [this] { deliverAudioThreadNews(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstrelAudioProcessor)
};
