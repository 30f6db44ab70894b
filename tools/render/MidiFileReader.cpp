// A Standard MIDI File reader of our own: JUCE's MidiFile reorders a track's note-offs ahead of
// its note-ons at equal ticks, can add note-offs, and loses its way on 0xF7 escape events.
#include "render/MidiFileReader.h"

#include <algorithm>
#include <cstdint>

namespace
{
/** Bounds-checked big-endian reading over one span of bytes. */
struct ByteReader
{
    const std::uint8_t* position;
    const std::uint8_t* end;

    size_t remaining() const noexcept { return static_cast<size_t> (end - position); }

    bool readByte (std::uint8_t& value) noexcept
    {
        if (position == end)
            return false;
        value = *position++;
        return true;
    }

    bool readBigEndian (int numBytes, std::uint32_t& value) noexcept
    {
        if (remaining() < static_cast<size_t> (numBytes))
            return false;
        value = 0;
        for (int i = 0; i < numBytes; ++i)
            value = (value << 8) | *position++;
        return true;
    }

    /** A variable-length quantity: at most four bytes, seven bits each. */
    bool readVariableLength (std::uint32_t& value) noexcept
    {
        value = 0;
        for (int i = 0; i < 4; ++i)
        {
            std::uint8_t byte = 0;
            if (! readByte (byte))
                return false;
            value = (value << 7) | (byte & 0x7Fu);
            if ((byte & 0x80u) == 0)
                return true;
        }
        return false;
    }

    bool skip (std::uint32_t numBytes) noexcept
    {
        if (remaining() < numBytes)
            return false;
        position += numBytes;
        return true;
    }

    bool startsWith (const char* fourLetters) const noexcept
    {
        return remaining() >= 4 && std::equal (position, position + 4, fourLetters);
    }
};

struct TickedMessage
{
    std::int64_t tick;
    juce::MidiMessage message;
};

struct TempoChange
{
    std::int64_t tick;
    std::uint32_t microsecondsPerQuarter;
};

/** The Standard MIDI File inside a RIFF RMID file: the payload of its "data" chunk. */
bool unwrapRiff (ByteReader& reader, juce::String& error)
{
    if (! reader.startsWith ("RIFF"))
        return true;
    if (reader.remaining() < 12 || ! std::equal (reader.position + 8, reader.position + 12, "RMID"))
    {
        error = "a RIFF file that is not RMID";
        return false;
    }
    reader.position += 12;
    while (reader.remaining() >= 8)
    {
        const bool isData = reader.startsWith ("data");
        const std::uint32_t size = static_cast<std::uint32_t> (reader.position[4]) |
                                   static_cast<std::uint32_t> (reader.position[5]) << 8 |
                                   static_cast<std::uint32_t> (reader.position[6]) << 16 |
                                   static_cast<std::uint32_t> (reader.position[7]) << 24;
        reader.position += 8;
        if (reader.remaining() < size)
            break;
        if (isData)
        {
            reader.end = reader.position + size;
            return true;
        }
        // Chunks are padded to an even length.
        if (! reader.skip (size) || ((size & 1u) != 0 && ! reader.skip (1)))
            break;
    }
    error = "a RIFF RMID file without a complete data chunk";
    return false;
}

/** Appends the channel messages and tempo changes of one track chunk, in file order. */
bool readTrack (ByteReader reader, std::vector<TickedMessage>& messages, std::vector<TempoChange>& tempos,
                juce::String& error)
{
    std::int64_t tick = 0;
    std::uint8_t runningStatus = 0;

    while (reader.remaining() > 0)
    {
        std::uint32_t delta = 0;
        std::uint8_t status = 0;
        if (! reader.readVariableLength (delta) || reader.remaining() == 0)
        {
            error = "a track ends inside an event";
            return false;
        }
        tick += delta;

        if (*reader.position < 0x80)
        {
            // Running status: the data bytes of another message of the last channel status.
            if (runningStatus == 0)
            {
                error = "a data byte where a status byte belongs";
                return false;
            }
            status = runningStatus;
        }
        else
        {
            status = *reader.position++;
        }

        if (status == 0xFF)
        {
            std::uint8_t type = 0;
            std::uint32_t length = 0;
            if (! reader.readByte (type) || ! reader.readVariableLength (length) || reader.remaining() < length)
            {
                error = "a meta event runs past the end of its track";
                return false;
            }
            if (type == 0x2F)
                return true; // end of track: whatever follows is not part of it
            if (type == 0x51 && length == 3)
            {
                const auto* bytes = reader.position;
                const std::uint32_t tempo =
                    static_cast<std::uint32_t> (bytes[0]) << 16 | static_cast<std::uint32_t> (bytes[1]) << 8 | bytes[2];
                if (tempo == 0)
                {
                    error = "a tempo of zero microseconds per quarter note";
                    return false;
                }
                tempos.push_back ({ tick, tempo });
            }
            reader.skip (length);
        }
        else if (status == 0xF0 || status == 0xF7)
        {
            // System exclusive (or an escaped sequence of raw bytes): the engine has no use for it.
            std::uint32_t length = 0;
            if (! reader.readVariableLength (length) || ! reader.skip (length))
            {
                error = "a system-exclusive event runs past the end of its track";
                return false;
            }
        }
        else if (status >= 0xF0)
        {
            error = "a system message that has no place in a MIDI file";
            return false;
        }
        else
        {
            const int type = status & 0xF0;
            const int numDataBytes = type == 0xC0 || type == 0xD0 ? 1 : 2;
            std::uint8_t data[2]{};
            for (int i = 0; i < numDataBytes; ++i)
                if (! reader.readByte (data[i]) || data[i] >= 0x80)
                {
                    error = "a channel message with missing data bytes";
                    return false;
                }
            runningStatus = status;
            messages.push_back ({ tick, numDataBytes == 1 ? juce::MidiMessage (status, data[0], 0.0)
                                                          : juce::MidiMessage (status, data[0], data[1], 0.0) });
        }
    }
    return true;
}
} // namespace

bool readMidiFileMessages (const juce::MemoryBlock& file, std::vector<FileMidiMessage>& result, juce::String& error)
{
    const auto* bytes = static_cast<const std::uint8_t*> (file.getData());
    ByteReader reader{ bytes, bytes + file.getSize() };
    if (! unwrapRiff (reader, error))
        return false;

    std::uint32_t headerLength = 0, format = 0, declaredTracks = 0, division = 0;
    if (! reader.startsWith ("MThd") || ! reader.skip (4) || ! reader.readBigEndian (4, headerLength) ||
        headerLength < 6 || reader.remaining() < headerLength)
    {
        error = "no MThd header";
        return false;
    }
    ByteReader header{ reader.position, reader.position + headerLength };
    reader.skip (headerLength);
    header.readBigEndian (2, format);
    header.readBigEndian (2, declaredTracks);
    header.readBigEndian (2, division);
    if (format > 2 || (format == 0 && declaredTracks != 1))
    {
        error = "format " + juce::String (format) + " with " + juce::String (declaredTracks) + " tracks";
        return false;
    }

    // Division: ticks per quarter note, or (top bit set) SMPTE frames per second and ticks per frame.
    double secondsPerTickAtTempo = 0.0, smpteSecondsPerTick = 0.0;
    if ((division & 0x8000u) == 0)
    {
        if (division == 0)
        {
            error = "zero ticks per quarter note";
            return false;
        }
        secondsPerTickAtTempo = 1.0e-6 / division;
    }
    else
    {
        const int framesPerSecond = -static_cast<int> (static_cast<std::int8_t> (division >> 8));
        const int ticksPerFrame = static_cast<int> (division & 0xFFu);
        if ((framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 && framesPerSecond != 30) ||
            ticksPerFrame == 0)
        {
            error = "an unknown SMPTE time division";
            return false;
        }
        // 29 stands for 30-frame drop-frame time code, which runs at 30000/1001 frames a second.
        const double frameRate = framesPerSecond == 29 ? 30000.0 / 1001.0 : framesPerSecond;
        smpteSecondsPerTick = 1.0 / (frameRate * ticksPerFrame);
    }

    std::vector<TickedMessage> messages;
    std::vector<TempoChange> tempos;
    std::uint32_t tracksRead = 0;
    while (reader.remaining() > 0)
    {
        std::uint32_t chunkLength = 0;
        const bool isTrack = reader.startsWith ("MTrk");
        if (! reader.skip (4) || ! reader.readBigEndian (4, chunkLength) || reader.remaining() < chunkLength)
        {
            error = "a chunk runs past the end of the file";
            return false;
        }
        // Chunks of other types are skipped, as the format asks of a reader.
        if (isTrack && ! readTrack ({ reader.position, reader.position + chunkLength }, messages, tempos, error))
            return false;
        tracksRead += isTrack ? 1u : 0u;
        reader.skip (chunkLength);
    }
    if (tracksRead != declaredTracks)
    {
        error = juce::String (tracksRead) + " tracks where the header declares " + juce::String (declaredTracks);
        return false;
    }

    // Each track is in time order already; a stable sort by tick merges them with earlier tracks
    // first at equal ticks, and keeps each track's own order.
    const auto byTick = [] (const auto& a, const auto& b) { return a.tick < b.tick; };
    std::stable_sort (messages.begin(), messages.end(), byTick);
    std::stable_sort (tempos.begin(), tempos.end(), byTick);

    // Times from the tempo map: 500000 microseconds per quarter note until the first tempo event.
    result.clear();
    result.reserve (messages.size());
    std::int64_t segmentTick = 0;
    double segmentSeconds = 0.0;
    std::uint32_t tempo = 500000;
    size_t nextTempo = 0;
    for (auto& ticked : messages)
    {
        double seconds = 0.0;
        if (smpteSecondsPerTick > 0.0)
        {
            seconds = static_cast<double> (ticked.tick) * smpteSecondsPerTick;
        }
        else
        {
            for (; nextTempo < tempos.size() && tempos[nextTempo].tick <= ticked.tick; ++nextTempo)
            {
                segmentSeconds +=
                    static_cast<double> (tempos[nextTempo].tick - segmentTick) * tempo * secondsPerTickAtTempo;
                segmentTick = tempos[nextTempo].tick;
                tempo = tempos[nextTempo].microsecondsPerQuarter;
            }
            seconds = segmentSeconds + static_cast<double> (ticked.tick - segmentTick) * tempo * secondsPerTickAtTempo;
        }
        ticked.message.setTimeStamp (seconds);
        result.push_back ({ seconds, std::move (ticked.message) });
    }
    return true;
}
