#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

/** The MIDI of blocks that met the engine claimed by the message thread (preparing, resetting,
    loading a state), kept in order for the first block the audio thread owns again. Such a block
    is silent, but its messages must still act: the held chord notes survive a reset, so a lost
    note-off would leave its key in every chord built afterwards.

    Audio thread only, like processBlock: the message thread never touches it, so it needs no
    synchronisation of its own. Fixed storage inside the object, no allocation, no lock.

    Kept: the channel messages the MIDI pass acts on (notes, controllers, program changes, pitch
    bends), three bytes at most. Not kept: system-exclusive and the other system messages,
    polyphonic aftertouch and channel pressure, which the engine ignores anyway.

    When full, a new message makes room by dropping the oldest kept message that is not
    protected. Protected are note-offs (and note-ons of velocity 0), the sustain pedal either way,
    All Sound Off, All Notes Off and program changes: losing one would leave a key held in every
    chord, the pedal the wrong way or voices sounding until the player acts again, while a lost
    note-on, bend or controller move misses one gesture, and the newest of them stay kept. Only
    when every kept message is protected is the new message itself dropped. */
template <int capacity> class KeptMidi
{
public:
    static_assert (capacity > 0);

    /** Keeps a copy of one message as a juce::MidiBuffer holds it (status byte first); a message
        the engine ignores is left out. */
    void keep (const std::uint8_t* data, int numBytes) noexcept
    {
        if (numBytes <= 0 || ! isChannelMessageOfInterest (data[0]))
            return;

        Message message{};
        message.size = static_cast<std::uint8_t> (std::min (numBytes, 3));
        std::copy (data, data + message.size, message.bytes);

        if (count == capacity && ! dropOldestUnprotected())
            return;
        messages[static_cast<std::size_t> (count++)] = message;
    }

    /** Calls handle (const std::uint8_t* data, int numBytes) for every kept message in the order
        they came, then forgets them. */
    template <typename Handler> void takeAll (Handler&& handle) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            const auto& message = messages[static_cast<std::size_t> (i)];
            handle (message.bytes, static_cast<int> (message.size));
        }
        count = 0;
    }

    /** Messages kept now. */
    int size() const noexcept { return count; }

private:
    enum : int
    {
        noteOff = 0x80,
        noteOn = 0x90,
        polyAftertouch = 0xA0,
        controller = 0xB0,
        programChange = 0xC0,
        channelPressure = 0xD0,
        system = 0xF0,
        sustainPedal = 64,
        allSoundOff = 120,
        allNotesOff = 123
    };

    struct Message
    {
        std::uint8_t bytes[3];
        std::uint8_t size;
    };

    /** True for the messages a full store never drops while it holds any other. */
    static bool isProtected (const std::uint8_t* data, int numBytes) noexcept
    {
        // Data bytes a short message does not carry read as 0, as in the MIDI pass.
        const int type = data[0] & 0xF0;
        const int d1 = numBytes > 1 ? data[1] : 0;
        const int d2 = numBytes > 2 ? data[2] : 0;
        return type == noteOff || (type == noteOn && d2 == 0) || type == programChange ||
               (type == controller && (d1 == sustainPedal || d1 == allSoundOff || d1 == allNotesOff));
    }

    static bool isChannelMessageOfInterest (std::uint8_t status) noexcept
    {
        const int type = status & 0xF0;
        return status >= 0x80 && type != system && type != polyAftertouch && type != channelPressure;
    }

    /** Makes room for one message by removing the oldest one that is not protected; false when
        there is none. */
    bool dropOldestUnprotected() noexcept
    {
        auto* const first = messages.data();
        auto* const last = first + count;
        auto* const victim =
            std::find_if (first, last, [] (const Message& m) { return ! isProtected (m.bytes, m.size); });
        if (victim == last)
            return false;
        std::copy (victim + 1, last, victim);
        --count;
        return true;
    }

    std::array<Message, static_cast<std::size_t> (capacity)> messages{};
    int count = 0;
};
