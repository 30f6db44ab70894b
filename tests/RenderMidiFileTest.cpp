// velmarin-render plays a MIDI file exactly as written: each fixture's render must equal the sum
// of renders, by the same tool, of the single notes it is made of. The engine adds its voices
// linearly while every effect is off (the default), so the sum holds within float rounding.
#include "RenderToolSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
/** One event of a track chunk: its tick and the bytes that follow its delta time, exactly as
    written (without a status byte when the event is in running status). */
struct FileEvent
{
    int tick;
    std::vector<std::uint8_t> bytes;
};
using Track = std::vector<FileEvent>;
using MidiFileTracks = std::vector<Track>;

constexpr int ticksPerQuarter = 480;
constexpr int ticksPerSecond = 960; // at the default 120 beats a minute
constexpr double renderSeconds = 2.5, rate = 48000.0;
constexpr int blockSize = 512;

std::vector<std::uint8_t> noteOn (int note, int velocity)
{
    return { 0x90, static_cast<std::uint8_t> (note), static_cast<std::uint8_t> (velocity) };
}
std::vector<std::uint8_t> noteOff (int note)
{
    return { 0x80, static_cast<std::uint8_t> (note), 64 };
}
std::vector<std::uint8_t> programChange (int program)
{
    return { 0xC0, static_cast<std::uint8_t> (program) };
}
std::vector<std::uint8_t> tempo (std::uint32_t microsecondsPerQuarter)
{
    return { 0xFF,
             0x51,
             0x03,
             static_cast<std::uint8_t> (microsecondsPerQuarter >> 16),
             static_cast<std::uint8_t> (microsecondsPerQuarter >> 8),
             static_cast<std::uint8_t> (microsecondsPerQuarter) };
}
/** Note and velocity only: a note-on or note-off in the running status of the message before. */
std::vector<std::uint8_t> running (int note, int velocity)
{
    return { static_cast<std::uint8_t> (note), static_cast<std::uint8_t> (velocity) };
}

/** A Standard MIDI File written byte by byte (format 0 for one track, else 1), each track ending
    with an end-of-track event at its last tick. */
void writeMidiFile (const juce::File& file, const MidiFileTracks& tracks)
{
    juce::MemoryOutputStream out;
    out.write ("MThd", 4);
    out.writeIntBigEndian (6);
    out.writeShortBigEndian (tracks.size() == 1 ? 0 : 1);
    out.writeShortBigEndian (static_cast<short> (tracks.size()));
    out.writeShortBigEndian (ticksPerQuarter);
    for (const auto& track : tracks)
    {
        juce::MemoryOutputStream chunk;
        int lastTick = 0;
        for (const auto& event : track)
        {
            for (int shift = 21; shift > 0; shift -= 7)
                if ((event.tick - lastTick) >> shift != 0)
                    chunk.writeByte (static_cast<char> (0x80 | (((event.tick - lastTick) >> shift) & 0x7F)));
            chunk.writeByte (static_cast<char> ((event.tick - lastTick) & 0x7F));
            chunk.write (event.bytes.data(), event.bytes.size());
            lastTick = event.tick;
        }
        chunk.write ("\x00\xFF\x2F\x00", 4);
        out.write ("MTrk", 4);
        out.writeIntBigEndian (static_cast<int> (chunk.getDataSize()));
        out << chunk.getMemoryBlock();
    }
    ASSERT_TRUE (file.replaceWithData (out.getData(), out.getDataSize()));
}

int ticks (double seconds)
{
    return static_cast<int> (seconds * ticksPerSecond);
}

struct Case
{
    const char* name;
    MidiFileTracks file;
    std::vector<MidiFileTracks> parts; ///< files whose renders add up to the file's render
    double from, to;                   ///< seconds compared
    int silentPart = -1;               ///< the part that must stay silent in the window; every other part sounds
};

// A note-off one tick after its note-on still falls in the note-on's block (sample 24000 and
// 24050 both lie in the block from 23552): the engine acts on a block's messages at its start.
static_assert (static_cast<int> (480.0 / ticksPerSecond * rate) / blockSize ==
                   static_cast<int> (481.0 / ticksPerSecond * rate) / blockSize,
               "tick 481 must fall in the block of tick 480");

const Case cases[] = {
    { "a note struck again while it sounds goes on sounding under the new one",
      { { { 0, noteOn (72, 100) },
          { ticks (0.75), running (72, 70) },
          { ticks (1.0), running (72, 0) },
          { ticks (1.5), running (72, 0) } } },
      { { { { 0, noteOn (72, 100) }, { ticks (1.5), noteOff (72) } } },
        { { { ticks (0.75), noteOn (72, 70) }, { ticks (1.0), noteOff (72) } } } },
      0.76,
      0.99 },
    { "a note-on never released sounds to the end of the render",
      { { { 0, noteOn (72, 100) } } },
      { { { { 0, noteOn (72, 100) }, { ticks (3.0), noteOff (72) } } } },
      2.0,
      renderSeconds },
    { "tempo changes in the first track time the notes of the second",
      { { { 0, tempo (500000) }, { 480, tempo (250000) }, { 960, tempo (1000000) } }, // 0.5 s, 0.75 s
        { { 960, noteOn (76, 90) }, { 1200, noteOff (76) } } },                       // 0.75 s to 1.25 s
      { { { { ticks (0.75), noteOn (76, 90) }, { ticks (1.25), noteOff (76) } } } },
      0.0,
      renderSeconds },
    { "at one tick the earlier track's program change comes before the later track's note",
      { { { 0, noteOn (72, 100) }, { 480, programChange (5) } }, { { 480, noteOn (76, 100) } } },
      { { { { 0, noteOn (72, 100) }, { 480, programChange (5) } } }, { { { 480, noteOn (76, 100) } } } },
      0.3,
      renderSeconds },
    { "at one tick the earlier track's note comes before the later track's program change",
      { { { 0, noteOn (72, 100) }, { 480, noteOn (76, 100) } }, { { 480, programChange (5) } } },
      { { { { 0, noteOn (72, 100) }, { 480, programChange (5) } } } },
      0.3,
      renderSeconds },
    { "within a track a note-off after its note-on at the same tick stays after it",
      { { { 0, noteOn (72, 100) }, { 480, noteOn (76, 100) }, { 480, running (76, 0) } } },
      { { { { 0, noteOn (72, 100) }, { ticks (3.0), noteOff (72) } } },
        { { { 480, noteOn (76, 100) }, { 481, noteOff (76) } } } },
      0.0,
      renderSeconds,
      1 }, // released in the block that starts it, before its attack begins
};

class RenderMidiFile : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("velmarin-render-midi");
        ASSERT_TRUE (folder.createDirectory());
    }
    void TearDown() override { folder.deleteRecursively(); }

    /** The tool's render of the file, renderSeconds long; no channels if the tool failed. */
    juce::AudioBuffer<float> render (const MidiFileTracks& tracks)
    {
        const auto midi = folder.getChildFile ("in" + juce::String (++renders) + ".mid");
        const auto wav = midi.withFileExtension ("wav");
        writeMidiFile (midi, tracks);
        const auto run = velmarin::test::runRenderTool (
            { "--midi", midi.getFullPathName(), "--out", wav.getFullPathName(), "--seconds",
              juce::String (renderSeconds), "--block", juce::String (blockSize) });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return velmarin::test::readWav (wav);
    }

    juce::File folder;
    int renders = 0;
};
} // namespace

TEST_P (RenderMidiFile, PlaysTheFileAsWritten)
{
    const auto& c = GetParam();
    const auto played = render (c.file);
    const int length = static_cast<int> (renderSeconds * rate);
    ASSERT_EQ (played.getNumChannels(), 2);
    ASSERT_EQ (played.getNumSamples(), length);

    juce::AudioBuffer<float> sum (2, length), magnitudes (2, length);
    sum.clear();
    magnitudes.clear();
    const int first = static_cast<int> (c.from * rate), count = static_cast<int> (c.to * rate) - first;
    for (const auto& part : c.parts)
    {
        const auto alone = render (part);
        ASSERT_EQ (alone.getNumSamples(), length);
        // Each part sounds in the window, so leaving it out could not go unseen.
        const int index = static_cast<int> (&part - c.parts.data());
        if (index == c.silentPart)
            EXPECT_EQ (alone.getMagnitude (first, count), 0.0f) << "part " << index;
        else
            EXPECT_GT (alone.getMagnitude (first, count), 1.0e-3f) << "part " << index;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
            {
                sum.addSample (channel, i, alone.getSample (channel, i));
                magnitudes.addSample (channel, i, std::abs (alone.getSample (channel, i)));
            }
    }

    // Float rounding of the voices' sum differs between one render and two: far below a voice.
    const float tolerance = 1.0e-5f * magnitudes.getMagnitude (first, count);
    float worst = 0.0f;
    int worstAt = first;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = first; i < first + count; ++i)
            if (const float error = std::abs (played.getSample (channel, i) - sum.getSample (channel, i));
                error > worst)
            {
                worst = error;
                worstAt = i;
            }
    EXPECT_LE (worst, tolerance) << "at " << worstAt / rate << " s";
}

INSTANTIATE_TEST_SUITE_P (Fixtures, RenderMidiFile, ::testing::ValuesIn (cases),
                          [] (const auto& info)
                          {
                              std::string name = info.param.name;
                              for (auto& character : name)
                                  if (! std::isalnum (static_cast<unsigned char> (character)))
                                      character = '_';
                              return name;
                          });
