#pragma once

#include "engine/OstrelAudioProcessor.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace velmarin::test
{
/** Runs processBlock in a loop on its own thread, as an audio device would, with blocks of 64
    samples; each block's MIDI comes from fillMidi (on that thread) when one is given. */
class AudioThread
{
public:
    explicit AudioThread (OstrelAudioProcessor& p, std::function<void (juce::MidiBuffer&)> midiSource = {})
        : processor (p), fillMidi (std::move (midiSource)), thread ([this] { run(); })
    {
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    int blocks() const { return blockCount.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        while (running)
        {
            if (fillMidi)
                fillMidi (midi);
            processor.processBlock (buffer, midi);
            midi.clear();
            ++blockCount;
        }
    }

    OstrelAudioProcessor& processor;
    const std::function<void (juce::MidiBuffer&)> fillMidi;
    std::atomic<bool> running{ true };
    std::atomic<int> blockCount{ 0 };
    std::thread thread;
};

/** Waits until condition holds; returns whether it does. The minute's limit only guards against
    a hang: what is waited for takes milliseconds, on a busy machine too. */
inline bool waitFor (const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (! condition() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return condition();
}
} // namespace velmarin::test
