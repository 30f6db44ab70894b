/*
 * Checks the velmarin-render tool from outside, running it as a child process through
 * runRenderTool and reading back the WAV and state files it writes. Each fixture gets a fresh
 * temporary folder holding in.mid, one note 69 from 0 to 0.5 s, written with juce::MidiFile. The
 * tests cover the WAV's format and length, the one-line errors and exit code 2 for bad input, the
 * help text, and what --set, --state and --save-state do to loudness and to saved parameters. One
 * test also plays the same file block by block through an in-process processor to see which notes
 * each pool holds, and another measures single pitches in the rendered WAV.
 */
#include "EngineText.h"
#include "RenderToolSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <complex>

using velmarin::test::runRenderTool;

namespace
{
// One note of the file, played on channel 1 at velocity 100 by writeMidiFile.
struct PlayedNote
{
    double start, end; ///< seconds
    int note;
};

/** A one-track Standard MIDI File at 120 bpm, 480 ticks per quarter, playing the notes on channel 1. */
void writeMidiFile (const juce::File& file, const std::vector<PlayedNote>& notes)
{
    // 480 ticks per quarter at 500000 microseconds per quarter gives 960 ticks a second: a note at
    // 0.5 s sits at tick 480.
    constexpr double ticksPerSecond = 960.0;
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    for (const auto& played : notes)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, played.note, static_cast<juce::uint8> (100)),
                        played.start * ticksPerSecond);
        track.addEvent (juce::MidiMessage::noteOff (1, played.note), played.end * ticksPerSecond);
    }
    // Links each note-off to its note-on in the sequence before the file is written.
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    // FileOutputStream writes after any existing content, so the old file is removed first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (midi.writeTo (stream));
}

class RenderTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile names a file that does not yet exist, and it becomes the folder; TearDown
        // removes it with everything in it.
        folder = juce::File::createTempFile ("velmarin-render-test");
        ASSERT_TRUE (folder.createDirectory());
        midiFile = folder.getChildFile ("in.mid");
        writeMidi (midiFile, 0.5);
    }
    void TearDown() override { folder.deleteRecursively(); }

    /** One note from 0 to lastEventSeconds. */
    static void writeMidi (const juce::File& file, double lastEventSeconds)
    {
        writeMidiFile (file, { { 0.0, lastEventSeconds, 69 } });
    }

    // The reader takes ownership of the input stream; the result is null when no WAV reader can be
    // made, which the tests assert against.
    static std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
    {
        return std::unique_ptr<juce::AudioFormatReader> (
            juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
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
    // Expected lengths are seconds times rate: 0.25 s at 44100 Hz is 11025 samples; without
    // --seconds the render runs to the last event at 0.5 s plus 3 s, 24000 + 144000 at 48000 Hz; a
    // block of 10000, longer than the 4800-sample render, still yields exactly 4800.
    const Case cases[] = {
        { { "--seconds", "0.5" }, 48000.0, 24000 },
        { { "--seconds", "0.25", "--rate", "44100", "--block", "100" }, 44100.0, 11025 },
        { { "--block", "8192" }, 48000.0, 24000 + 144000 }, // last event at 0.5 s plus 3 s
        { { "--seconds", "0.1", "--block", "10000" }, 48000.0, 4800 },
    };
    for (const auto& c : cases)
    {
        const auto out = folder.getChildFile ("out.wav");
        // Removed before each case so a file left by the previous case cannot pass the checks.
        out.deleteFile();
        juce::StringArray args{ "--midi", midiFile.getFullPathName(), "--out", out.getFullPathName() };
        args.addArray (c.extra);
        const auto result = runRenderTool (args);
        ASSERT_EQ (result.exitCode, 0) << result.output;

        auto reader = openWav (out);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, c.samples) << c.extra.joinIntoString (" ");
        EXPECT_EQ (reader->numChannels, 2u);
        // Every case must give 32-bit float stereo whatever the rate and block.
        EXPECT_EQ (reader->bitsPerSample, 32u);
        EXPECT_TRUE (reader->usesFloatingPointData);
        EXPECT_EQ (reader->sampleRate, c.rate);
    }
}

TEST_F (RenderTool, SetsParametersAndSavesTheState)
{
    const auto out = folder.getChildFile ("out.wav");
    const auto state = folder.getChildFile ("state.bin");
    const auto result = runRenderTool ({ "--midi", midiFile.getFullPathName(), "--out", out.getFullPathName(),
                                         "--seconds", "0.1", "--set", "EQ_eqon=1", "--set", "REVERB_roomsize=3.5",
                                         "--save-state", state.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    // Only the files' existence is checked here; RenderToolSettings checks what the values do.
    EXPECT_TRUE (out.existsAsFile());
    EXPECT_TRUE (state.existsAsFile());
}

TEST_F (RenderTool, BadInputFailsWithOneLineAndNoOutput)
{
    const auto garbage = folder.getChildFile ("garbage.mid");
    // Begins with the four bytes of a MIDI header tag but is plain text after them.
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
    // Each case lacks a value, names an unknown option or parameter, or gives a value the tool
    // must refuse; the expected text is the option, parameter or file name that the first line of
    // the message must contain.
    const Case cases[] = {
        { { "--out", outPath }, "--midi" },
        { { "--midi", midi }, "--out" },
        { { "--midi", midi, "--out", outPath, "--loud" }, "--loud" },
        { { "--loud", "--help" }, "--loud" },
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
        // Exit code 2 for every refusal, distinct from the 0 of a render or of help.
        EXPECT_EQ (result.exitCode, 2) << joined << "\n" << result.output;
        EXPECT_TRUE (result.output.startsWith ("velmarin-render: ")) << result.output;
        // Only the first line is searched, so the culprit must be named in it.
        EXPECT_TRUE (result.output.upToFirstOccurrenceOf ("\n", false, false).contains (c.mentions)) << result.output;
        // No case may leave an output file, not even those whose fault lies in the input file or
        // the state file.
        EXPECT_FALSE (out.exists()) << joined;
    }
}

TEST_F (RenderTool, HelpPrintsTheUsageAndRendersNothing)
{
    const auto out = folder.getChildFile ("never.wav");
    const juce::StringArray asks[] = {
        { "--help" },
        { "-h" },
        { "--midi", midiFile.getFullPathName(), "--out", out.getFullPathName(), "--help" },
    };
    for (const auto& args : asks)
    {
        const auto result = runRenderTool (args);
        // Help exits 0 and renders nothing, even when --midi and --out are also given.
        EXPECT_EQ (result.exitCode, 0) << args.joinIntoString (" ") << "\n" << result.output;
        EXPECT_TRUE (result.output.startsWith ("usage: velmarin-render --midi IN.mid --out OUT.wav")) << result.output;
        // Each option must begin a line of the usage text indented by two spaces and be followed
        // by a space.
        for (const auto* option : { "--rate", "--block", "--seconds", "--set", "--state", "--save-state" })
            EXPECT_TRUE (result.output.contains (juce::String ("\n  ") + option + " ")) << option << "\n"
                                                                                        << result.output;
        EXPECT_FALSE (out.exists()) << args.joinIntoString (" ");
    }
}

namespace
{
/** Melody above the split point and chords below it: melody note 78 alone, then with the chord
    on 48, then the chord alone, then silence. */
const PlayedNote melodyAndChords[] = { { 0.0, 1.0, 78 }, { 0.5, 1.5, 48 } };

/** Which notes each section holds in each half second. */
struct Moment
{
    double seconds;
    const char* melody;
    const char* chords;
};
// Expected pool contents as space-separated note numbers, empty for none: 78 alone until 0.5 s,
// with the chord from note 48 until 1.0 s, the chord alone until 1.5 s, then nothing.
const Moment moments[] = {
    { 0.25, "78", "" },
    { 0.75, "78", "48 52 55 60" },
    { 1.25, "", "48 52 55 60" },
    { 1.75, "", "" },
};

/** Every event of a MIDI file but its meta events, with its time in seconds, in time order. */
std::vector<std::pair<double, juce::MidiMessage>> readEvents (const juce::File& file)
{
    juce::FileInputStream stream (file);
    juce::MidiFile midi;
    EXPECT_TRUE (midi.readFrom (stream, true));
    // Turns tick timestamps into seconds using the file's tempo events, which are then left out of
    // the result.
    midi.convertTimestampTicksToSeconds();
    std::vector<std::pair<double, juce::MidiMessage>> events;
    for (int track = 0; track < midi.getNumTracks(); ++track)
        for (const auto* holder : *midi.getTrack (track))
            if (! holder->message.isMetaEvent())
                events.emplace_back (holder->message.getTimeStamp(), holder->message);
    // A stable sort merges the tracks by time while keeping events at the same time in track
    // order.
    std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    return events;
}

/** Amplitude of the sinusoid at frequency in [from, to) seconds of both channels' sum (Hann window). */
double amplitudeAt (const juce::AudioBuffer<float>& audio, double rate, double from, double to, double frequency)
{
    // For example 0.1 to 0.45 s at 48000 Hz starts at sample 4800 and takes 16800 samples.
    const int first = static_cast<int> (from * rate), count = static_cast<int> ((to - from) * rate);
    std::complex<double> sum;
    double windowSum = 0.0;
    for (int n = 0; n < count; ++n)
    {
        // Hann window over the count samples, 0 at both ends and 1 in the middle.
        const double window = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * n / (count - 1));
        const double x = audio.getSample (0, first + n) + audio.getSample (1, first + n);
        // One bin of a discrete Fourier transform at any frequency, not just a multiple of rate /
        // count.
        sum += window * x * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * frequency * n / rate);
        windowSum += window;
    }
    // A sine of amplitude A sums to about A / 2 times windowSum, so doubling and dividing by
    // windowSum gives back A.
    return 2.0 * std::abs (sum) / windowSum;
}

double concertPitch (int note)
{
    // Equal temperament from note 69 at 440 Hz: note 78 is about 740 Hz and note 48 about 130.8
    // Hz.
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

/** The notes of each moment stand out in the audio at their concert pitches; the others do not. */
void expectMelodyAndChordPitches (const juce::AudioBuffer<float>& audio, double rate)
{
    // Each moment's window starts 0.1 s into it, past the onset, and ends before the next change.
    const int chordNotes[] = { 48, 52, 55, 60 };
    const double melodyPitch = concertPitch (78); // no partial of the chord's notes lies near it
    for (const auto& moment : moments)
    {
        // For the moment at 0.75 s the window is 0.6 to 0.95 s, inside the half second from 0.5 to
        // 1.0 s.
        const double from = moment.seconds - 0.15, to = moment.seconds + 0.2;
        // An empty text means that section is silent at this moment.
        const bool melodySounds = *moment.melody != '\0', chordSounds = *moment.chords != '\0';
        const double melody = amplitudeAt (audio, rate, from, to, melodyPitch);
        double weakestChordNote = 1.0e9, strongestChordNote = 0.0;
        for (const int note : chordNotes)
        {
            const double a = amplitudeAt (audio, rate, from, to, concertPitch (note));
            weakestChordNote = std::min (weakestChordNote, a);
            strongestChordNote = std::max (strongestChordNote, a);
        }
        const double loudest = std::max (melody, strongestChordNote);
        SCOPED_TRACE (moment.seconds);

        if (! melodySounds && ! chordSounds)
        {
            // With nothing sounding, the peak sample of the window must stay below 1e-4.
            EXPECT_LT (audio.getMagnitude (static_cast<int> (from * rate), static_cast<int> ((to - from) * rate)),
                       1.0e-4f);
            continue;
        }
        // At least one expected note must be clearly present before the relative checks mean
        // anything.
        EXPECT_GT (loudest, 1.0e-3);
        // A sounding note stands within 26 dB of the loudest; a silent one lies 40 dB below it.
        EXPECT_EQ (melody > 0.05 * loudest, melodySounds) << melody << " of " << loudest;
        if (chordSounds)
        {
            // Every chord note, the weakest included, must reach 5 percent of the loudest pitch.
            EXPECT_GT (weakestChordNote, 0.05 * loudest);
        }
        else
        {
            // Without the chord, even its strongest note must lie below 1 percent, 40 dB down.
            EXPECT_LT (strongestChordNote, 0.01 * loudest);
        }
        if (! melodySounds)
        {
            EXPECT_LT (melody, 0.01 * loudest);
        }
    }
}
} // namespace

// Checks the pools directly in process, then the tool's output length for the same file.
TEST_F (RenderTool, PlaysMelodyAboveAndChordsBelowTheSplit)
{
    const auto midiFile = folder.getChildFile ("melody-and-chords.mid");
    writeMidiFile (midiFile, { std::begin (melodyAndChords), std::end (melodyAndChords) });

    // The render tool plays the file through the same MIDI pass; here it runs in process, so the
    // voices can be looked at. Events act in the block that holds their sample time.
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    auto processor = velmarin::test::makeProcessor (rate, block);
    const auto events = readEvents (midiFile);
    ASSERT_EQ (events.size(), 4u);
    size_t next = 0;
    juce::int64 blockStart = 0;
    for (const auto& moment : moments)
    {
        const auto until = static_cast<juce::int64> (moment.seconds * rate);
        // Whole blocks run until the next would pass the moment: for 0.25 s, sample 12000, 23
        // blocks run, ending at sample 11776.
        for (; blockStart + block <= until; blockStart += block)
        {
            juce::MidiBuffer midi;
            // Each event goes at offset 0 of the block whose range holds its floored sample time:
            // the note-on at 0.5 s, sample 24000, goes into the block from 23552.
            for (; next < events.size() &&
                   static_cast<juce::int64> (std::floor (events[next].first * rate)) < blockStart + block;
                 ++next)
                midi.addEvent (events[next].second, 0);
            velmarin::test::runBlock (*processor, block, midi);
        }
        // After the blocks up to the moment, each pool's sounding notes must read as the moment's
        // text.
        EXPECT_EQ (velmarin::test::soundingText (*processor, VoicePool::melody), moment.melody) << moment.seconds;
        EXPECT_EQ (velmarin::test::soundingText (*processor, VoicePool::chord), moment.chords) << moment.seconds;
    }

    const auto out = folder.getChildFile ("melody-and-chords.wav");
    const auto result = runRenderTool ({ "--midi", midiFile.getFullPathName(), "--out", out.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    auto reader = openWav (out);
    ASSERT_NE (reader, nullptr);
    // The last event is the note-off at 1.5 s, so the default length is 72000 samples plus 3 s,
    // 144000, at 48000 Hz.
    EXPECT_EQ (reader->lengthInSamples,
               static_cast<juce::int64> (std::floor (1.5 * rate)) + static_cast<juce::int64> (3.0 * rate));
}

TEST_F (RenderTool, WavHoldsTheMelodyAndChordPitches)
{
    // With a sample count of zero at index 0 nothing can sound, so the test is skipped rather than
    // failed.
    if (EngineView (*velmarin::test::makeProcessor()).sampleCount (0) == 0)
        GTEST_SKIP() << "the compiled-in sample banks are still placeholders: nothing can sound yet";

    const auto midiFile = folder.getChildFile ("melody-and-chords.mid");
    writeMidiFile (midiFile, { std::begin (melodyAndChords), std::end (melodyAndChords) });
    const auto out = folder.getChildFile ("melody-and-chords.wav");
    const auto result = runRenderTool ({ "--midi", midiFile.getFullPathName(), "--out", out.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    auto reader = openWav (out);
    ASSERT_NE (reader, nullptr);
    const double rate = reader->sampleRate;
    juce::AudioBuffer<float> audio (2, static_cast<int> (reader->lengthInSamples));
    // Reads both channels in full; amplitudeAt sums them.
    ASSERT_TRUE (reader->read (&audio, 0, audio.getNumSamples(), 0, true, true));

    expectMelodyAndChordPitches (audio, rate);
}

//==============================================================================
// --set and --state, judged by what they do to the output and to the saved state.
namespace
{
/** Root mean square of both channels of a WAV file. */
double rmsOf (const juce::File& file)
{
    std::unique_ptr<juce::AudioFormatReader> reader (
        juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
    // -1 marks an unreadable file; no real RMS is negative.
    if (reader == nullptr)
        return -1.0;
    juce::AudioBuffer<float> audio (2, static_cast<int> (reader->lengthInSamples));
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    double sum = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            sum += static_cast<double> (audio.getSample (c, i)) * audio.getSample (c, i);
    // Mean of the squares over both channels' samples together.
    return std::sqrt (sum / (2.0 * audio.getNumSamples()));
}

/** The master volume's gain at a parameter value: -30 dB at 0 to +10 dB at 1. */
double volumeGain (double parameterValue)
{
    // Gain from decibels: 0 gives -30 dB, about 0.0316; 1 gives +10 dB, about 3.16; 0.7 gives -2
    // dB, about 0.794.
    return std::pow (10.0, (-30.0 + 40.0 * parameterValue) / 20.0);
}

class RenderToolSettings : public RenderTool
{
protected:
    void SetUp() override
    {
        RenderTool::SetUp();
        // GTEST_SKIP in SetUp skips the test body too, after the base fixture has made the folder.
        if (EngineView (*velmarin::test::makeProcessor()).sampleCount (0) == 0)
            GTEST_SKIP() << "the compiled-in sample banks are still placeholders: nothing can sound yet";
    }

    /** Renders 0.5 s of the note with the extra arguments; the output's RMS. */
    double render (const juce::String& name, const juce::StringArray& extra)
    {
        // Each render gets its own file name so earlier outputs stay and none is mistaken for
        // another.
        const auto out = folder.getChildFile (name + ".wav");
        juce::StringArray args{
            "--midi", midiFile.getFullPathName(), "--out", out.getFullPathName(), "--seconds", "0.5"
        };
        args.addArray (extra);
        const auto result = runRenderTool (args);
        EXPECT_EQ (result.exitCode, 0) << result.output;
        return rmsOf (out);
    }
};
} // namespace

TEST_F (RenderToolSettings, SetChangesTheOutputByWhatTheParameterMeans)
{
    // The volume scales the whole output: from 0 to 1 is 40 dB, a factor of 100.
    const double quiet = render ("quiet", { "--set", "MAIN_mainout=0" });
    const double loud = render ("loud", { "--set", "MAIN_mainout=1" });
    const double standard = render ("standard", {});
    ASSERT_GT (quiet, 0.0);
    // The expected ratio is 100; the allowed error is 0.1, a part in a thousand.
    EXPECT_NEAR (loud / quiet, volumeGain (1.0) / volumeGain (0.0), 1e-3 * 100.0);
    // The default volume is 0.7, 28 dB above 0, a ratio of about 25.1, allowed to differ by 0.05.
    EXPECT_NEAR (standard / quiet, volumeGain (0.7) / volumeGain (0.0), 1e-3 * 50.0);
}

TEST_F (RenderToolSettings, SetValuesReachTheSavedState)
{
    const auto state = folder.getChildFile ("state.bin");
    // Three --set values of different kinds, a switch, a float and an integer, saved after the
    // render.
    render ("set", { "--set", "EQ_eqon=1", "--set", "REVERB_roomsize=3.5", "--set", "Transpose=-7", "--save-state",
                     state.getFullPathName() });

    juce::MemoryBlock saved;
    ASSERT_TRUE (state.loadFileAsData (saved));
    auto processor = velmarin::test::makeProcessor();
    // Loading the saved state into a fresh processor shows what the file holds.
    processor->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_TRUE (processor->EQ_eqon->get());
    EXPECT_FLOAT_EQ (processor->REVERB_roomsize->get(), 3.5f);
    EXPECT_EQ (processor->Transpose->get(), -7);
    // What was not set keeps its default.
    EXPECT_FLOAT_EQ (processor->MAIN_mainout->get(), 0.7f);
    EXPECT_FALSE (processor->REVERB_reverbon->get());
}

TEST_F (RenderToolSettings, StateIsLoadedBeforeRenderingAndSetsOverrideIt)
{
    // A state with the volume at 0.2 and the chord volume at 0.5, written by a processor.
    auto source = velmarin::test::makeProcessor();
    velmarin::test::setParameter (*source, "MAIN_mainout", 0.2f);
    velmarin::test::setParameter (*source, "CHORD_volume", 0.5f);
    juce::MemoryBlock block;
    // The state comes from a processor with two parameters changed, so --state has something to
    // load.
    source->getStateInformation (block);
    const auto stateFile = folder.getChildFile ("in.state");
    ASSERT_TRUE (stateFile.replaceWithData (block.getData(), block.getSize()));

    const double standard = render ("standard", {});
    const double loaded = render ("loaded", { "--state", stateFile.getFullPathName() });
    // 0.2 is -22 dB and 0.7 is -2 dB, so the loaded render should be a tenth of the standard one.
    EXPECT_NEAR (loaded / standard, volumeGain (0.2) / volumeGain (0.7), 1e-3);

    // A --set wins over the state it follows; the rest of the state stays, and is saved again.
    const auto saved = folder.getChildFile ("out.state");
    const double overridden = render ("overridden", { "--state", stateFile.getFullPathName(), "--set",
                                                      "MAIN_mainout=0.7", "--save-state", saved.getFullPathName() });
    // Setting the volume back to 0.7 after loading the state restores the standard loudness to
    // within a millionth.
    EXPECT_NEAR (overridden / standard, 1.0, 1e-6);
    juce::MemoryBlock savedBlock;
    ASSERT_TRUE (saved.loadFileAsData (savedBlock));
    auto check = velmarin::test::makeProcessor();
    check->setStateInformation (savedBlock.getData(), static_cast<int> (savedBlock.getSize()));
    EXPECT_FLOAT_EQ (check->MAIN_mainout->get(), 0.7f);
    // The chord volume from the loaded state survives the render and the save, though only the
    // volume was set.
    EXPECT_FLOAT_EQ (check->CHORD_volume->get(), 0.5f);
}
