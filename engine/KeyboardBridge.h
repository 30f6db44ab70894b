#pragma once

#include "engine/JuceIncludes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

/** Joins the processor's keyboard state to the audio thread without a lock on the audio thread.

    juce::MidiKeyboardState::processNextMidiBuffer takes the state's own lock in every block, so
    the block processing does not call it. Instead:
    - the keyboard's own note-ons and note-offs (the on-screen keyboard plays them on the message
      thread) reach the bridge as a listener of the state and wait in a fifo; the next block adds
      them to its MIDI, placed within the block as the keyboard state itself places them;
    - the block's incoming device notes (note-on, note-off, All Notes Off) wait in a second fifo
      and are played into the keyboard state off the audio thread (applyToKeyboardState, called
      regularly while audio runs), so the keys drawn as held follow device notes too;
    - a reset by the engine's owner drops the keyboard's pending notes at once; the keyboard
      state itself is reset off the audio thread, in order with the device notes around it. */
class KeyboardBridge : private juce::MidiKeyboardState::Listener
{
public:
    explicit KeyboardBridge (juce::MidiKeyboardState& state);
    ~KeyboardBridge() override;

    /** Owner of the engine (the audio thread in a block): records the block's device notes for
        the keyboard state, then adds the keyboard's notes played since the last block to midi.
        No allocation beyond midi's own growth, no lock. */
    void mergeIntoBlock (juce::MidiBuffer& midi, int numSamples) noexcept;

    /** Owner of the engine: records one device message for the keyboard state, as mergeIntoBlock
        records each of its block's (for messages that reach the engine outside a block's MIDI).
        No allocation, no lock. */
    void recordDeviceMessage (const juce::uint8* data, int numBytes) noexcept;

    /** Owner of the engine, any thread: drops the keyboard's pending notes and asks for the
        keyboard state's reset. Lock-free. */
    void reset() noexcept;

    /** Any thread but the audio thread: plays the recorded device notes and the requested
        resets into the keyboard state, in the order in which they happened. */
    void applyToKeyboardState();

    /** The events each fifo holds; later ones are dropped until the other side catches up. */
    static constexpr int fifoCapacity = 1024;

private:
    /** A single-producer, single-consumer queue of small events over a fixed array. */
    template <typename Event> class EventFifo
    {
    public:
        bool push (const Event& event) noexcept
        {
            const auto scope = fifo.write (1);
            if (scope.blockSize1 == 0)
                return false;
            events[static_cast<size_t> (scope.startIndex1)] = event;
            return true;
        }

        template <typename Visitor> void popAll (Visitor&& visit) noexcept
        {
            const auto scope = fifo.read (fifo.getNumReady());
            scope.forEach ([&] (int index) { visit (events[static_cast<size_t> (index)]); });
        }

        void discardAll() noexcept { fifo.read (fifo.getNumReady()); }

    private:
        juce::AbstractFifo fifo{ fifoCapacity };
        std::array<Event, fifoCapacity> events{};
    };

    /** A note of the keyboard, stamped as the keyboard state stamps its pending events. */
    struct KeyboardNote
    {
        int time;
        juce::uint8 bytes[3];
    };

    /** A device message for the keyboard state, with the number of resets before it. */
    struct DeviceNote
    {
        std::uint32_t generation;
        juce::uint8 bytes[3];
    };

    void handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity) override;
    void pushKeyboardNote (const juce::MidiMessage& message);
    void playForwardedNotes();

    juce::MidiKeyboardState& keyboardState;

    EventFifo<KeyboardNote> keyboardNotes; // producer: the keyboard's callers; consumer: engine owner
    EventFifo<DeviceNote> deviceNotes;     // producer: engine owner; consumer: applyToKeyboardState
    std::array<KeyboardNote, fifoCapacity> drainedKeyboardNotes{}; // engine owner's scratch
    std::atomic<std::uint32_t> resetCount{ 0 };

    std::mutex applyLock; // never taken on the audio thread
    std::uint32_t appliedResets = 0;
    juce::MidiBuffer forwardedNotes;
};
