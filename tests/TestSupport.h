#pragma once

#include "engine/EngineView.h"
#include "engine/OstrelAudioProcessor.h"
#include "engine/ParameterLookup.h"

#include <memory>
#include <random>
#include <vector>

namespace velmarin::test
{
/** A processor on the heap (it is several megabytes) with both stereo buses enabled, at the
    given rate and block size; prepared unless asked not to be. */
inline std::unique_ptr<OstrelAudioProcessor> makeProcessor (double sampleRate = 48000.0, int blockSize = 512,
                                                            bool prepare = true)
{
    auto processor = std::make_unique<OstrelAudioProcessor>();
    processor->enableAllBuses();
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    if (prepare)
        processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

/** Runs one block of numSamples with the given MIDI; returns the stereo output. */
inline juce::AudioBuffer<float> runBlock (OstrelAudioProcessor& processor, int numSamples, juce::MidiBuffer midi = {})
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    processor.processBlock (buffer, midi);
    return buffer;
}

/** Sets a parameter by ID to a value in its own range, as a host or control would. */
inline void setParameter (OstrelAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = velmarin::findParameter (processor, id);
    jassert (parameter != nullptr);
    if (parameter != nullptr)
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Runs the messages through the MIDI pass in a block of no samples: the engine takes them up and
    nothing renders, so no voice moves on. */
inline void sendMidi (OstrelAudioProcessor& processor, std::initializer_list<juce::MidiMessage> messages)
{
    juce::MidiBuffer midi;
    for (const auto& message : messages)
        midi.addEvent (message, 0);
    runBlock (processor, 0, midi);
}

/** The sustain pedal down or up, by its controller. */
inline void setPedal (OstrelAudioProcessor& processor, bool down)
{
    sendMidi (processor, { juce::MidiMessage::controllerEvent (1, 64, down ? 127 : 0) });
}

/** A voice of either pool, read through the engine's view. */
inline const Voice& melodyVoice (const OstrelAudioProcessor& processor, int index)
{
    return EngineView (processor).voice (VoicePool::melody, index);
}
inline const Voice& chordVoice (const OstrelAudioProcessor& processor, int index)
{
    return EngineView (processor).voice (VoicePool::chord, index);
}

/** count samples of uniform noise between -amplitude and amplitude. */
inline std::vector<float> noise (int count, std::mt19937& generator, float amplitude = 1.0f)
{
    std::uniform_real_distribution<float> uniform (-amplitude, amplitude);
    std::vector<float> samples (static_cast<std::size_t> (count));
    for (auto& s : samples)
        s = uniform (generator);
    return samples;
}
} // namespace velmarin::test
