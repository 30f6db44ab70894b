#pragma once

#include "engine/JuceIncludes.h"

namespace velmarin::test
{
struct ToolRun
{
    int exitCode = -1;
    juce::String output; ///< standard output and error together
};

/** Runs the built velmarin-render with the given arguments and waits for it. */
inline ToolRun runRenderTool (const juce::StringArray& args)
{
    juce::StringArray command{ VELMARIN_RENDER_TOOL };
    command.addArray (args);
    juce::ChildProcess process;
    ToolRun run;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = static_cast<int> (process.getExitCode());
    return run;
}

/** The whole of a WAV file; no channels when it cannot be read. */
inline juce::AudioBuffer<float> readWav (const juce::File& file)
{
    std::unique_ptr<juce::AudioFormatReader> reader (
        juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    if (! reader->read (&audio, 0, audio.getNumSamples(), 0, true, true))
        return {};
    return audio;
}
} // namespace velmarin::test
