#pragma once

#include "engine/JuceIncludes.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <random>

namespace velmarin::test
{
/** What a RandomMidi stream draws from. */
struct RandomMidiRange
{
    int channels = 16; ///< channels 1 to this
    int lowNote = 0;   ///< notes lowNote to highNote
    int highNote = 127;
    int maxEvents = 8;      ///< events per block, 0 to this
    bool notesOnly = false; ///< only notes on and off
};

/** A long, varied, reproducible stream of what MIDI keyboards and controllers send, for the
    tests that play the engine hard: notes on and off (and note-ons of velocity 0), controllers
    (mostly the ones the engine knows, never one mapped to an effect switch), the pedal, All Notes
    Off and All Sound Off, bends, program changes, aftertouch, real-time bytes and SysEx. */
class RandomMidi
{
public:
    using Range = RandomMidiRange;

    explicit RandomMidi (unsigned seed, Range r = {}) : range (r), random (seed)
    {
        for (int i = 0; i < 200; ++i)
            longSysEx[i] = static_cast<juce::uint8> (i & 0x7f);
    }

    /** Adds up to maxEvents events at random places within a block of numSamples. */
    void fill (juce::MidiBuffer& midi, int numSamples)
    {
        const int count = pick (0, range.maxEvents);
        for (int i = 0; i < count; ++i)
            add (midi, pick (0, std::max (numSamples - 1, 0)));
    }

    int pick (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); }

private:
    void add (juce::MidiBuffer& midi, int position)
    {
        const auto channel = static_cast<juce::uint8> (pick (0, range.channels - 1));
        const auto note = static_cast<juce::uint8> (pick (range.lowNote, range.highNote));
        const auto d2 = static_cast<juce::uint8> (pick (0, 127));
        switch (pick (0, range.notesOnly ? 5 : 11))
        {
            case 0:
            case 1:
            case 2:
                addBytes (
                    midi, position,
                    { static_cast<juce::uint8> (0x90 | channel), note, static_cast<juce::uint8> (pick (1, 127)) });
                break;
            case 3:
            case 4:
                addBytes (midi, position, { static_cast<juce::uint8> (0x80 | channel), note, d2 });
                break;
            case 5:
                addBytes (midi, position, { static_cast<juce::uint8> (0x90 | channel), note, 0 });
                break;
            case 6:
                addBytes (midi, position, { static_cast<juce::uint8> (0xb0 | channel), controller(), d2 });
                break;
            case 7:
                addBytes (midi, position,
                          { static_cast<juce::uint8> (0xe0 | channel), static_cast<juce::uint8> (pick (0, 127)), d2 });
                break;
            case 8:
                addBytes (midi, position, { static_cast<juce::uint8> (0xc0 | channel), d2 });
                break;
            case 9:
                addBytes (midi, position,
                          { static_cast<juce::uint8> (pick (0, 1) ? 0xa0 | channel : 0xd0 | channel), note, d2 });
                break;
            case 10:
                addBytes (midi, position, { static_cast<juce::uint8> (pick (0, 1) ? 0xf8 : 0xfe) });
                break;
            default:
                addSysEx (midi, position);
                break;
        }
    }

    /** Mostly the controllers the engine knows (modulation wheel, pedal, All Sound Off, All Notes
        Off, mapped parameters), never one mapped to an effect switch. */
    juce::uint8 controller()
    {
        static constexpr juce::uint8 known[] = { 1, 1, 64, 64, 64, 120, 123, 7, 12, 13, 20, 25, 29, 35, 39, 41, 100 };
        return known[pick (0, static_cast<int> (std::size (known)) - 1)];
    }

    void addBytes (juce::MidiBuffer& midi, int position, std::initializer_list<juce::uint8> bytes)
    {
        midi.addEvent (bytes.begin(), static_cast<int> (bytes.size()), position);
    }

    void addSysEx (juce::MidiBuffer& midi, int position)
    {
        const int length = pick (0, 1) ? 6 : 200;
        juce::uint8 message[202];
        message[0] = 0xf0;
        std::copy (longSysEx, longSysEx + length, message + 1);
        message[length + 1] = 0xf7;
        midi.addEvent (message, length + 2, position);
    }

    const Range range;
    std::mt19937 random;
    juce::uint8 longSysEx[200];
};
} // namespace velmarin::test
