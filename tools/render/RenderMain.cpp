// velmarin-render: plays a Standard MIDI File through the engine, offline, into a float WAV.
#include "engine/OstrelAudioProcessor.h"
#include "engine/ParameterLookup.h"
#include "render/MidiFileReader.h"
#include "render/RenderOptions.h"

#include <iostream>

namespace
{
// Events stay in the reader's merged time order, so the block loop in run can walk them with a
// single index.
struct TimedMessage
{
    juce::int64 sample;
    juce::MidiMessage message;
};

// Exit status for bad arguments or files, as the help text promises.
constexpr int badInput = 2;

// Returns badInput so that callers can write "return fail (...)".
int fail (const juce::String& message)
{
    std::cerr << "velmarin-render: " << message << std::endl;
    return badInput;
}

/** The channel messages of the file, each at its sample time, in the file's own order. */
bool readMidiEvents (const juce::File& file, double sampleRate, std::vector<TimedMessage>& events, juce::String& error)
{
    juce::MemoryBlock data;
    if (! file.existsAsFile() || ! file.loadFileAsData (data))
    {
        error = "cannot read MIDI file '" + file.getFullPathName() + "'";
        return false;
    }
    std::vector<FileMidiMessage> messages;
    juce::String reason;
    if (! readMidiFileMessages (data, messages, reason))
    {
        error = "'" + file.getFullPathName() + "' is not a readable Standard MIDI File: " + reason;
        return false;
    }

    for (const auto& timed : messages)
    {
        // This rejects times that are not finite, that are negative or that lie beyond ten hours
        // before they are turned into sample counts.
        if (! std::isfinite (timed.seconds) || timed.seconds < 0.0 || timed.seconds > 36000.0)
        {
            error = "MIDI file '" + file.getFullPathName() + "' has an event at an impossible time";
            return false;
        }
        // The floor picks the sample at or before the event's time: 1.5 s at 48000 Hz gives sample
        // 72000.
        events.push_back ({ static_cast<juce::int64> (std::floor (timed.seconds * sampleRate)), timed.message });
    }
    return true;
}

// The value is in the parameter's own units. It is checked against the normalisable range and then
// converted to the normalised value that setValueNotifyingHost takes.
bool applySetting (juce::AudioProcessor& processor, const RenderOptions::Setting& setting, juce::String& error)
{
    auto* parameter = velmarin::findParameter (processor, setting.parameterID);
    if (parameter == nullptr)
    {
        error = "unknown parameter ID '" + setting.parameterID + "'";
        return false;
    }
    const auto& range = parameter->getNormalisableRange();
    if (setting.value < range.start || setting.value > range.end)
    {
        error = "value " + juce::String (setting.value) + " is outside the range of " + setting.parameterID + " (" +
                juce::String (range.start) + " to " + juce::String (range.end) + ")";
        return false;
    }
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (setting.value));
    return true;
}

// Returns 0 on success and badInput on any failure.
int run (const RenderOptions& options)
{
    juce::String error;
    std::vector<TimedMessage> events;
    if (! readMidiEvents (options.midiFile, options.sampleRate, events, error))
        return fail (error);

    juce::MemoryBlock state;
    // An empty File means that no --state was given.
    if (options.stateFile != juce::File() && ! options.stateFile.loadFileAsData (state))
        return fail ("cannot read state file '" + options.stateFile.getFullPathName() + "'");

    // Without --seconds, the length is the last event's sample plus 3 s: an event at sample 96000
    // at 48000 Hz gives 96000 + 144000 = 240000 samples. With no events, it is 3 s of output.
    const juce::int64 totalSamples =
        options.seconds.has_value() ? static_cast<juce::int64> (std::llround (*options.seconds * options.sampleRate))
                                    : (events.empty() ? 0 : events.back().sample) +
                                          static_cast<juce::int64> (std::llround (3.0 * options.sampleRate));

    auto processor = std::make_unique<OstrelAudioProcessor>();
    processor->enableAllBuses();
    processor->setRateAndBufferSizeDetails (options.sampleRate, options.blockSize);
    processor->prepareToPlay (options.sampleRate, options.blockSize);
    // The state is loaded before the --set values are applied, so a setting overrides the same
    // parameter in the state.
    if (state.getSize() > 0)
        processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    for (const auto& setting : options.settings)
        if (! applySetting (*processor, setting, error))
            return fail (error);

    // Render into a temporary file beside the target so a failure leaves no partial output.
    juce::TemporaryFile temporary (options.outputFile);
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
        if (! stream->openedOk())
            return fail ("cannot write '" + options.outputFile.getFullPathName() + "'");

        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (stream.get(), options.sampleRate, 2, 32, {}, 0));
        if (writer == nullptr)
            return fail ("cannot write a WAV file at " + juce::String (options.sampleRate) + " Hz");
        // Ownership is released only after the writer exists, so on failure the unique_ptr still
        // deletes the stream.
        stream.release(); // the writer owns it now

        const int block = options.blockSize;
        // The buffer holds every processor output, with at least two channels for the stereo
        // writer.
        juce::AudioBuffer<float> buffer (std::max (2, processor->getTotalNumOutputChannels()), block);
        juce::MidiBuffer midi;
        size_t next = 0;

        for (juce::int64 blockStart = 0; blockStart < totalSamples; blockStart += block)
        {
            midi.clear();
            // An event joins the first block that ends after its sample, at its offset within that
            // block. With blocks of 512, sample 1000 lands in the block starting at 512, at offset
            // 488.
            for (; next < events.size() && events[next].sample < blockStart + block; ++next)
                midi.addEvent (events[next].message,
                               static_cast<int> (std::max<juce::int64> (0, events[next].sample - blockStart)));

            // Each block starts from silence instead of feeding the last block's output back in as
            // input.
            buffer.clear();
            processor->processBlock (buffer, midi);

            // The last block is trimmed: for 1000 samples in blocks of 512, the second block keeps
            // 488.
            const int keep = static_cast<int> (std::min<juce::int64> (block, totalSamples - blockStart));
            if (! writer->writeFromAudioSampleBuffer (buffer, 0, keep))
                return fail ("writing '" + options.outputFile.getFullPathName() + "' failed");
        }
    }

    // The inner scope has already destroyed the writer and closed the file, so the finished WAV
    // replaces the target only after every block has been written.
    if (! temporary.overwriteTargetFileWithTemporary())
        return fail ("cannot write '" + options.outputFile.getFullPathName() + "'");

    if (options.saveStateFile != juce::File())
    {
        juce::MemoryBlock saved;
        // The state is taken after rendering, so it includes the --set values.
        processor->getStateInformation (saved);
        if (! options.saveStateFile.replaceWithData (saved.getData(), saved.getSize()))
            return fail ("cannot write state file '" + options.saveStateFile.getFullPathName() + "'");
    }
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    // argv[0] is skipped, and each argument is read as UTF-8.
    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    juce::String error;
    const auto options = parseRenderOptions (args, error);
    if (! options.has_value())
    {
        std::cerr << "velmarin-render: " << error << "\n" << renderUsage << std::endl;
        return badInput;
    }
    if (options->helpAsked)
    {
        std::cout << renderUsage << "\n" << renderHelp << std::endl;
        return 0;
    }
    return run (*options);
}
