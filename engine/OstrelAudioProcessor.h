#pragma once

#include "engine/BackgroundTicker.h"
#include "engine/ChannelContext.h"
#include "engine/Chorus.h"
#include "engine/DeferredParameterNotifier.h"
#include "engine/EngineHandOver.h"
#include "engine/EngineLimits.h"
#include "engine/EqFilterBank.h"
#include "engine/JuceIncludes.h"
#include "engine/KeyboardBridge.h"
#include "engine/MidiMap.h"
#include "engine/PresetBank.h"
#include "engine/ReverbNetwork.h"
#include "engine/SampleBank.h"
#include "engine/Voice.h"

#include <array>
#include <atomic>
#include <functional>

/** The Velmarin sound engine.

    Real-time rule: processBlock and everything it calls allocate nothing, take no lock of
    their own, do no file or console I/O and throw nothing. The engine's working memory lives
    inside this object, sized once at construction; allocate the object on the heap (it holds
    several megabytes).

    Threads: the message thread builds the object, loads and saves state and edits parameters
    (JUCE parameter values are atomics); the audio thread runs processBlock. Engine state other
    than parameters is written only by whoever owns the engine through handOver (see
    EngineHandOver): the audio thread during a block, or the message thread during prepareToPlay,
    reset and state loading. The panic action and split learning are atomic requests that the
    audio thread applies at the start of (or during) its next block. No JUCE lock is taken on the
    audio thread either: keyboardBridge carries notes to and from the keyboard state, and
    parameters that the MIDI pass writes tell their listeners later (deliverAudioThreadNews). */
class OstrelAudioProcessor : public juce::AudioProcessor, public juce::AudioProcessorListener
{
public:
    OstrelAudioProcessor();
    ~OstrelAudioProcessor() override;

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
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override;
    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override;

    /** Any thread but the audio thread: shows the keyboard state the device notes of past blocks
        and tells parameter listeners of the MIDI pass's writes. Runs every 10 ms while audio
        runs; tests call it directly. */
    void deliverAudioThreadNews();

    /** The "Midi Panic" action: every voice of both pools into the 0.01 s fast release and the
        held chord notes emptied. Any thread; applied at the start of the next block. */
    void requestPanic() noexcept;

    //==============================================================================
    // Engine operations, audio thread (or the owner of handOver).

    /** Note on (velocity > 0) or off (velocity 0) in a pool: 1 the chord pool, else melody. */
    void handleNote (int pool, int note, int velocity) noexcept;

    /** One envelope step of a voice with the current envelope parameters. */
    void advanceEnvelope (Voice& voice, float attack, float decay, float sustain, float release) noexcept;

    /** Chord-section note on or off: re-voices the chord from the held notes. */
    void handleChordNote (int note, int velocity, bool isNoteOff) noexcept;

    void releaseAllVoices() noexcept;     ///< stage 3 on all 200 voices
    void fastReleaseAllVoices() noexcept; ///< stage 3 and fast release on all 200 voices
    void clearAllVoices() noexcept;       ///< both pools cleared: silent at once

    //==============================================================================
    std::function<juce::String (bool, int)> stringFromBoolOnOff;
    juce::MidiKeyboardState keyboardState;

    float channelMix[2][velmarin::limits::maxBlockSize]{};
    Voice melodyVoices[velmarin::limits::voicesPerPool]{};
    Voice chordVoices[velmarin::limits::voicesPerPool]{};
    std::int16_t decodeAreas[2][velmarin::limits::decodeAreaSize]{};
    SampleDescriptor sampleDescriptors[2][velmarin::limits::samplesPerBank]{};
    std::uint16_t sampleCounts[2]{};
    float envelopeTimeScale = 3.0f;
    juce::uint8 currentChord[4]{};
    // A minimum allocation keeps removals from shrinking the storage on the audio thread.
    juce::Array<juce::uint8, juce::DummyCriticalSection, velmarin::limits::heldChordNotesReserve> heldChordNotes;
    juce::uint8 chordVelocity = 0;
    std::int32_t engineSampleRate = 44100;
    juce::OwnedArray<PresetBank> presetBanks;

    EqFilterBank eqBanks[2];
    ReverbNetwork reverbNetworks[2];
    Chorus chorus;

    ChannelContext channelContexts[2]{};
    bool eqWasOn = false;
    bool sustainPedal = false;
    double tremoloPhase = 0.0;
    MidiMap midiMap;

    juce::AudioParameterFloat* MAIN_mainout = nullptr;
    juce::AudioParameterFloat* CHORD_volume = nullptr;
    juce::AudioParameterFloat* ADSR_attack_high = nullptr;
    juce::AudioParameterFloat* ADSR_release_high = nullptr;
    juce::AudioParameterFloat* ADSR_decay_high = nullptr;
    juce::AudioParameterFloat* ADSR_sustain_high = nullptr;
    juce::AudioParameterInt* split_note = nullptr;
    juce::AudioParameterBool* split_active = nullptr;
    juce::AudioParameterInt* low_channel = nullptr;
    juce::AudioParameterInt* high_channel = nullptr;
    juce::AudioParameterInt* Transpose = nullptr;
    juce::AudioParameterInt* Octave_Low = nullptr;
    juce::AudioParameterInt* Octave_High = nullptr;

    /** Set by the "Split learn" switch (message thread); the next note-on takes it. */
    std::atomic<bool> splitLearn{ false };

    juce::AudioParameterFloat* EQ_low = nullptr;
    juce::AudioParameterFloat* EQ_mid = nullptr;
    juce::AudioParameterFloat* EQ_high = nullptr;
    juce::AudioParameterBool* EQ_eqon = nullptr;
    juce::AudioParameterFloat* TREM_tremspeed = nullptr;
    juce::AudioParameterFloat* TREM_tremapm = nullptr;
    juce::AudioParameterBool* TREM_tremon = nullptr;
    juce::AudioParameterBool* TREM_stereo = nullptr;
    juce::AudioParameterFloat* REVERB_reverbmix = nullptr;
    juce::AudioParameterFloat* REVERB_roomsize = nullptr;
    juce::AudioParameterFloat* REVERB_tail = nullptr;
    juce::AudioParameterFloat* REVERB_reverbrefecl = nullptr;
    juce::AudioParameterBool* REVERB_reverbon = nullptr;
    juce::AudioParameterFloat* CHORUS_chorusmix = nullptr;
    juce::AudioParameterFloat* CHORUS_chorusdelay = nullptr;
    juce::AudioParameterBool* CHORUS_choruson = nullptr;

    /** Last pitch-bend value, 0 to 1 (0.5 = centre). Audio thread. */
    float pitchBend = 0.5f;

    /** Mutual exclusion between the audio thread's blocks and the message thread's heavy work. */
    EngineHandOver handOver;

private:
    /** What reset() does, for the current owner of the engine. */
    void resetEngine() noexcept;

    /** Decodes both compiled-in banks into the decode areas; owner of the engine only. */
    /** Clears the engine, decodes both banks and clears it again, under the hand-over's claim
        (the audio thread outputs silence meanwhile); then updates the keyboard state. Message
        thread: preparing and loading a state. */
    void restartEngine();

    void decodeSampleBanks() noexcept;

    /** Applies requests posted from other threads; audio thread at the start of a block. */
    void applyRequests (std::uint32_t requests) noexcept;

    /** The MIDI pass: every message of the block in order, before any sample is rendered. */
    void handleMidi (const juce::MidiBuffer& midiMessages) noexcept;

    /** Sends a note-on or note-off to the melody pool and/or the chord engine, by split point or
        channel, transposed with the parameters' values now. */
    void routeNote (int status, int d1, int d2, bool isNoteOff) noexcept;

    /** Prepares both equaliser banks on a block that sees the equaliser switched on. */
    void prepareEqualiserOnSwitch() noexcept;

    /** Render, scale, effects and output for samples [start, start + n) of the buffer; n at most
        the mix buffers' size. */
    void processPiece (juce::AudioBuffer<float>& buffer, int start, int n) noexcept;

    /** Sums every active voice into both mix buffers for n samples. */
    void renderVoices (int n) noexcept;

    void applyEqualiser() noexcept;
    void applyChorus() noexcept;
    void applyReverb() noexcept;

    /** Master volume and tremolo on both mix buffers. */
    void applyVolumeAndTremolo() noexcept;

    /** Copies the mix buffers into the output channels at sample offset start. */
    void copyToOutput (juce::AudioBuffer<float>& buffer, int start) noexcept;

    /** Writes the default controller assignment when the map does not hold one entry per parameter. */
    void assignDefaultControllers();

    /** Carries keyboard notes into the blocks and device notes onto the keyboard, lock-free. */
    KeyboardBridge keyboardBridge{ keyboardState };

    /** Parameter writes of the MIDI pass; their listeners are told off the audio thread. */
    DeferredParameterNotifier parameterNotifier;

    /** Passes the audio thread's news on while audio runs (from prepareToPlay to
        releaseResources). Declared last: it stops before anything it uses goes. */
    BackgroundTicker newsTicker{ std::chrono::milliseconds (10), [this] { deliverAudioThreadNews(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstrelAudioProcessor)
};
