#include "engine/JuceIncludes.h"

#include <gtest/gtest.h>

namespace
{
struct ToolResult
{
    int exitCode = -1;
    juce::String output;
};

ToolResult runRenderTool (const juce::StringArray& args)
{
    juce::StringArray command { VELMARIN_RENDER_TOOL };
    command.addArray (args);
    juce::ChildProcess process;
    ToolResult result;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;
    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    result.exitCode = static_cast<int> (process.getExitCode());
    return result;
}

class RenderTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("velmarin-render-test");
        ASSERT_TRUE (folder.createDirectory());
        midiFile = folder.getChildFile ("in.mid");
        writeMidi (midiFile, 0.5);
    }
    void TearDown() override { folder.deleteRecursively(); }

    /** One note from 0 to lastEventSeconds at 120 bpm, 480 ticks per quarter. */
    static void writeMidi (const juce::File& file, double lastEventSeconds)
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
        track.addEvent (juce::MidiMessage::noteOn (1, 69, 0.8f), 0.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 69), lastEventSeconds * 960.0);
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (track);
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (midi.writeTo (stream));
    }

    static std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
    {
        return std::unique_ptr<juce::AudioFormatReader> (juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
    }

    juce::File folder, midiFile;
};
} // namespace

TEST_F (RenderTool, WritesFloatStereoWavOfTheExactLength)
{
    struct Case
    {
        juce::StringArray extra;
        double rate;
        juce::int64 samples;
    };
    const Case cases[] = {
        { { "--seconds", "0.5" }, 48000.0, 24000 },
        { { "--seconds", "0.25", "--rate", "44100", "--block", "100" }, 44100.0, 11025 },
        { { "--block", "8192" }, 48000.0, 24000 + 144000 },  // last event at 0.5 s plus 3 s
        { { "--seconds", "0.1", "--block", "10000" }, 48000.0, 4800 },
    };
    for (const auto& c : cases)
    {
        const auto out = folder.getChildFile ("out.wav");
        out.deleteFile();
        juce::StringArray args { "--midi", midiFile.getFullPathName(), "--out", out.getFullPathName() };
        args.addArray (c.extra);
        const auto result = runRenderTool (args);
        ASSERT_EQ (result.exitCode, 0) << result.output;

        auto reader = openWav (out);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, c.samples) << c.extra.joinIntoString (" ");
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->bitsPerSample, 32u);
        EXPECT_TRUE (reader->usesFloatingPointData);
        EXPECT_EQ (reader->sampleRate, c.rate);
    }
}

TEST_F (RenderTool, SetsParametersAndSavesTheState)
{
    const auto out = folder.getChildFile ("out.wav");
    const auto state = folder.getChildFile ("state.bin");
    const auto result = runRenderTool ({ "--midi", midiFile.getFullPathName(), "--out", out.getFullPathName(), "--seconds",
                                         "0.1", "--set", "EQ_eqon=1", "--set", "REVERB_roomsize=3.5", "--save-state",
                                         state.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (out.existsAsFile());
    EXPECT_TRUE (state.existsAsFile());
}

TEST_F (RenderTool, BadInputFailsWithOneLineAndNoOutput)
{
    const auto garbage = folder.getChildFile ("garbage.mid");
    garbage.replaceWithText ("MThd this is not really a MIDI file");
    const auto missing = folder.getChildFile ("missing.mid");
    const auto out = folder.getChildFile ("never.wav");
    const auto midi = midiFile.getFullPathName();
    const auto outPath = out.getFullPathName();

    struct Case
    {
        juce::StringArray args;
        const char* mentions;
    };
    const Case cases[] = {
        { { "--out", outPath }, "--midi" },
        { { "--midi", midi }, "--out" },
        { { "--midi", midi, "--out", outPath, "--loud" }, "--loud" },
        { { "--midi", midi, "--out", outPath, "--rate" }, "--rate" },
        { { "--midi", midi, "--out", outPath, "--rate", "fast" }, "--rate" },
        { { "--midi", midi, "--out", outPath, "--block", "0" }, "--block" },
        { { "--midi", midi, "--out", outPath, "--block", "1.5" }, "--block" },
        { { "--midi", midi, "--out", outPath, "--seconds", "-1" }, "--seconds" },
        { { "--midi", missing.getFullPathName(), "--out", outPath }, "missing.mid" },
        { { "--midi", garbage.getFullPathName(), "--out", outPath }, "garbage.mid" },
        { { "--midi", midi, "--out", outPath, "--set", "NO_such=1" }, "NO_such" },
        { { "--midi", midi, "--out", outPath, "--set", "EQ_low=9" }, "EQ_low" },
        { { "--midi", midi, "--out", outPath, "--set", "Transpose=-25" }, "Transpose" },
        { { "--midi", midi, "--out", outPath, "--set", "EQ_eqon" }, "EQ_eqon" },
        { { "--midi", midi, "--out", outPath, "--state", missing.getFullPathName() }, "missing.mid" },
    };
    for (const auto& c : cases)
    {
        const auto result = runRenderTool (c.args);
        const auto joined = c.args.joinIntoString (" ");
        EXPECT_EQ (result.exitCode, 2) << joined << "\n" << result.output;
        EXPECT_TRUE (result.output.startsWith ("velmarin-render: ")) << result.output;
        EXPECT_TRUE (result.output.upToFirstOccurrenceOf ("\n", false, false).contains (c.mentions)) << result.output;
        EXPECT_FALSE (out.exists()) << joined;
    }
}
