/*
 * Builds the processor and runs its message-thread lifecycle around the audio thread's blocks. The
 * constructor adds the default preset bank, loads the controller map, creates the parameters in
 * their fixed index order, then loads the preset banks and fills in default controller
 * assignments. prepareToPlay, reset and releaseResources do their engine work inside an
 * EngineHandOver::ScopedClaim and only touch the keyboard state after the claim ends. The news
 * ticker runs from prepareToPlay to releaseResources or destruction, calling
 * deliverAudioThreadNews every 10 ms.
 */
#include "engine/OstrelAudioProcessor.h"

#include "engine/CompiledBanks.h"
#include "ui/OstrelAudioProcessorEditor.h"

namespace
{
// Every ranged float parameter snaps to steps of 0.01 between minimum and maximum, with no skew.
juce::NormalisableRange<float> hundredthSteps (float minimum, float maximum)
{
    return { minimum, maximum, 0.01f };
}
} // namespace

OstrelAudioProcessor::OstrelAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), false)),
      stringFromBoolOnOff ([] (bool value, int) { return juce::String (value ? "On" : "Off"); })
{
    // The compiled-in default bank goes in first and the OwnedArray takes ownership;
    // loadPresetBanks later reads into the same array.
    presetBanks.add (makeDefaultPresetBank().release());

    // Loaded before any parameter exists; assignDefaultControllers compares the entry count with
    // the parameter count once all are created.
    midiMap.loadFromFile (MidiMap::getDefaultFile());

    using Float = juce::AudioParameterFloat;
    using Int = juce::AudioParameterInt;
    using Bool = juce::AudioParameterBool;
    // Every parameter ID carries version hint 1.
    const auto id = [] (const char* text) { return juce::ParameterID{ text, 1 }; };

    // Creation order is the parameter index that hosts and the controller map rely on.
    addParameter (MAIN_mainout =
                      new Float (id ("MAIN_mainout"), "Main output Vol.", hundredthSteps (0.0f, 1.0f), 0.7f));
    addParameter (CHORD_volume =
                      new Float (id ("CHORD_volume"), "Chord output Vol.", hundredthSteps (0.0f, 1.0f), 1.0f));
    addParameter (ADSR_attack_high =
                      new Float (id ("ADSR_attack_high"), "Attack upper", hundredthSteps (0.0f, 1.0f), 0.0f));
    addParameter (ADSR_decay_high =
                      new Float (id ("ADSR_decay_high"), "Decay upper", hundredthSteps (0.0f, 1.0f), 0.0f));
    addParameter (ADSR_sustain_high =
                      new Float (id ("ADSR_sustain_high"), "Sustain upper", hundredthSteps (0.0f, 1.0f), 1.0f));
    addParameter (ADSR_release_high =
                      new Float (id ("ADSR_release_high"), "Release upper", hundredthSteps (0.01f, 1.0f), 0.01f));
    addParameter (split_active = new Bool (id ("split_active"), "Split", true,
                                           juce::AudioParameterBoolAttributes()
                                               .withLabel ("Split is active")
                                               .withStringFromValueFunction (stringFromBoolOnOff)));
    addParameter (split_note = new Int (id ("split_note"), "Split note", 0, 127, 65));
    addParameter (low_channel = new Int (id ("low_channel"), "Midi channel chords", 1, 16, 2));
    addParameter (high_channel = new Int (id ("high_channel"), "Midi channel melody", 1, 16, 1));
    addParameter (Transpose = new Int (id ("Transpose"), "Transpose semitone", -24, 24, 0));
    addParameter (Octave_Low = new Int (id ("Octave_Low"), "Transpose octave chords", -5, 5, 0));
    addParameter (Octave_High = new Int (id ("Octave_High"), "Transpose octave melody", -5, 5, 0));
    addParameter (EQ_low = new Float (id ("EQ_low"), "EQ Low", hundredthSteps (0.1778f, 5.6234f), 1.0f));
    addParameter (EQ_mid = new Float (id ("EQ_mid"), "EQ Mid", hundredthSteps (0.1778f, 5.6234f), 1.0f));
    addParameter (EQ_high = new Float (id ("EQ_high"), "EQ High", hundredthSteps (0.1778f, 5.6234f), 1.0f));
    addParameter (EQ_eqon = new Bool (id ("EQ_eqon"), "EQ On/Off", false));
    addParameter (TREM_tremspeed =
                      new Float (id ("TREM_tremspeed"), "Tremolo Speed", hundredthSteps (0.0f, 10.0f), 3.0f));
    addParameter (TREM_tremapm =
                      new Float (id ("TREM_tremapm"), "Tremolo Amplitude", hundredthSteps (0.0f, 1.0f), 0.5f));
    addParameter (TREM_tremon = new Bool (id ("TREM_tremon"), "Tremolo On/Off", false));
    addParameter (TREM_stereo = new Bool (id ("TREM_stereo"), "Tremolo Stereo", false));
    addParameter (REVERB_reverbmix =
                      new Float (id ("REVERB_reverbmix"), "Reverb Mix", hundredthSteps (0.0f, 1.0f), 0.3f));
    addParameter (REVERB_reverbrefecl = new Float (id ("REVERB_reverbrefecl"), "Reverb Reflection Fact.",
                                                   hundredthSteps (0.0f, 1.0f), 0.3f));
    addParameter (REVERB_roomsize =
                      new Float (id ("REVERB_roomsize"), "Reverb Room Size", hundredthSteps (1.0f, 10.0f), 1.0f));
    addParameter (REVERB_tail = new Float (id ("REVERB_tail"), "Reverb Tail", hundredthSteps (0.0f, 1.0f), 0.2f));
    addParameter (REVERB_reverbon = new Bool (id ("REVERB_reverbon"), "Reverb  On/Off", false));
    addParameter (CHORUS_chorusdelay =
                      new Float (id ("CHORUS_chorusdelay"), "Chorus Speed.", hundredthSteps (0.3f, 8.0f), 3.0f));
    addParameter (CHORUS_chorusmix =
                      new Float (id ("CHORUS_chorusmix"), "Chorus Streng.", hundredthSteps (0.1f, 1.0f), 0.5f));
    addParameter (CHORUS_choruson = new Bool (id ("CHORUS_choruson"), "Chorus  On/Off", false));

    // Runs after every parameter is created, so the banks are read with the parameter set
    // complete.
    loadPresetBanks (presetBanks, getPresetBankFile());
    // Must follow the last addParameter, since the parameter count decides whether defaults are
    // written.
    assignDefaultControllers();

    // Added last, once every parameter and the maps are in place.
    addListener (this);
}

OstrelAudioProcessor::~OstrelAudioProcessor()
{
    // A host may destroy the processor while prepared: the ticker's deliveries read the listener
    // list that removeListener changes, so the ticker stops first.
    newsTicker.stop();
    removeListener (this);
}

void OstrelAudioProcessor::assignDefaultControllers()
{
    const int numParameters = getParameters().size();
    // A map with exactly one entry per parameter is kept as it is; any other count rewrites an
    // assignment for every index, and with no parameters there is nothing to assign.
    if (midiMap.entries.size() == numParameters || numParameters == 0)
        return;

    const auto file = MidiMap::getDefaultFile();
    int cc = 12;
    for (int index = 0; index < numParameters; ++index)
    {
        // Each call rewrites the map file, so the whole map is saved once per parameter.
        midiMap.assignController (index, cc, file);
        // Controllers run from 12 upward: index 51 gets 63 and index 52 gets 75. With the 29
        // parameters created here, only 12 to 40 are used.
        if (++cc == 64)
            cc = 75; // 64 to 74 are the pedal and sound controllers
    }
}

//==============================================================================
const juce::String OstrelAudioProcessor::getName() const
{
    return "Velmarin";
}
double OstrelAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool OstrelAudioProcessor::acceptsMidi() const
{
    return true;
}
bool OstrelAudioProcessor::producesMidi() const
{
    return false;
}
bool OstrelAudioProcessor::isMidiEffect() const
{
    return false;
}
bool OstrelAudioProcessor::hasEditor() const
{
    return true;
}
int OstrelAudioProcessor::getNumPrograms()
{
    // One unnamed program is reported rather than none; program switching and renaming do nothing.
    return 1;
}
int OstrelAudioProcessor::getCurrentProgram()
{
    return 0;
}
void OstrelAudioProcessor::setCurrentProgram (int) {}
const juce::String OstrelAudioProcessor::getProgramName (int)
{
    return {};
}
void OstrelAudioProcessor::changeProgramName (int, const juce::String&) {}
void OstrelAudioProcessor::audioProcessorParameterChanged (juce::AudioProcessor*, int, float) {}
void OstrelAudioProcessor::audioProcessorChanged (juce::AudioProcessor*,
                                                  const juce::AudioProcessorListener::ChangeDetails&)
{
}

juce::AudioProcessorEditor* OstrelAudioProcessor::createEditor()
{
    // The caller takes ownership of the new editor.
    return new OstrelAudioProcessorEditor (*this);
}

//==============================================================================
void OstrelAudioProcessor::prepareToPlay (double, int)
{
    // The engine is ready before the ticker starts delivering news from it.
    restartEngine();
    newsTicker.start();
}

void OstrelAudioProcessor::restartEngine()
{
    {
        const EngineHandOver::ScopedClaim claim (handOver);
        // Clears the engine before the banks are decoded into the decode areas the voices read.
        resetEngine();
        clearAllVoices();
        decodeSampleBanks();
        // Runs again after decoding, so the engine starts from a cleared state with the new bank
        // contents.
        resetEngine();
    }
    // After the claim ends: plays in the device notes and the keyboard-state reset that
    // resetEngine requested, in order.
    keyboardBridge.applyToKeyboardState();
}

void OstrelAudioProcessor::releaseResources()
{
    {
        const EngineHandOver::ScopedClaim claim (handOver);
        // Drops the on-screen keyboard's pending notes and requests a keyboard-state reset while
        // the audio thread cannot be reading the fifo.
        keyboardBridge.reset();
    }
    newsTicker.stop();
    // The ticker no longer runs, so this one call passes on the news the last blocks and the reset
    // above left behind.
    deliverAudioThreadNews();
}

void OstrelAudioProcessor::reset()
{
    {
        const EngineHandOver::ScopedClaim claim (handOver);
        resetEngine();
    }
    keyboardBridge.applyToKeyboardState();
}

void OstrelAudioProcessor::resetEngine() noexcept
{
    // The keyboard state itself is reset off the audio thread (see KeyboardBridge).
    keyboardBridge.reset();
    clearAllVoices();
    sustainPedal = false;
    tremoloPhase = 0.0;
    // Truncated to whole hertz; the equaliser takes this integer rate, while chorus and reverb
    // take the host's double.
    engineSampleRate = static_cast<std::int32_t> (getSampleRate());
    // Both mix buffers have their own equaliser and reverb, one per channel of channelMix.
    eqBanks[0].prepare (engineSampleRate);
    eqBanks[1].prepare (engineSampleRate);
    chorus.prepare (getSampleRate());
    reverbNetworks[0].prepare (getSampleRate());
    reverbNetworks[1].prepare (getSampleRate());
}

void OstrelAudioProcessor::decodeSampleBanks() noexcept
{
    // Bank 0 and bank 1 each fill their own decode area, descriptors and sample count;
    // sampleCounts is written through the pointer.
    for (int bank = 0; bank < 2; ++bank)
    {
        const auto compressed = velmarin::getCompiledBank (bank);
        decodeSampleBank (compressed.bytes, compressed.size, &sampleCounts[bank], decodeAreas[bank],
                          sampleDescriptors[bank]);
    }
}

void OstrelAudioProcessor::deliverAudioThreadNews()
{
    // Keyboard first, then the parameter listeners of writes the MIDI pass made since the last
    // delivery.
    keyboardBridge.applyToKeyboardState();
    parameterNotifier.deliver (getParameters());
}

void OstrelAudioProcessor::requestPanic() noexcept
{
    // Only posts a flag; applyRequests carries out the panic at the start of the next block, so
    // any thread may call it.
    handOver.post (EngineHandOver::panicRequest);
}
