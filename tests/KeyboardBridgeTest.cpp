/*
 * Tests for KeyboardBridge, which links a juce::MidiKeyboardState to the audio block. Notes played
 * on the state are merged into a block by mergeIntoBlock, and are checked against what JUCE's own
 * processNextMidiBuffer adds to an identical state. Device notes found in a block reach the state
 * only when applyToKeyboardState runs, and do not return as keyboard notes. The tests also check
 * that reset drops pending notes and keeps its place in order with device notes, and that a
 * running processor shows device notes on its keyboardState. The helpers turn buffers into value
 * lists so two blocks can be compared.
 */
#include "AudioThread.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One event's bytes and its sample position, copied out of a buffer so that blocks can be compared
// by value.
struct Event
{
    std::vector<juce::uint8> bytes;
    int position;
};

std::vector<Event> eventsOf (const juce::MidiBuffer& midi)
{
    std::vector<Event> events;
    for (const auto metadata : midi)
        events.push_back ({ { metadata.data, metadata.data + metadata.numBytes }, metadata.samplePosition });
    return events;
}

std::vector<std::vector<juce::uint8>> bytesOf (const std::vector<Event>& events)
{
    std::vector<std::vector<juce::uint8>> bytes;
    for (const auto& event : events)
        bytes.push_back (event.bytes);
    return bytes;
}

// Places each message one sample after the one before, starting at 0, so three messages land at
// positions 0, 1 and 2 in list order.
juce::MidiBuffer deviceMidi (std::initializer_list<juce::MidiMessage> messages)
{
    juce::MidiBuffer midi;
    int position = 0;
    for (const auto& message : messages)
        midi.addEvent (message, position++);
    return midi;
}
} // namespace

TEST (KeyboardBridge, KeyboardNotesJoinTheBlockAsTheKeyboardStateWouldAddThem)
{
    // The same playing on a bridged state and on a plain one merged by JUCE itself.
    juce::MidiKeyboardState bridged, plain;
    KeyboardBridge bridge (bridged);
    // Both states get the same calls, so the bridged block can be compared with JUCE's own merge.
    for (auto* state : { &bridged, &plain })
    {
        state->noteOn (1, 60, 0.8f);
        state->noteOn (2, 64, 1.0f);
        state->noteOff (1, 60, 0.5f);
        state->noteOff (1, 61, 0.5f); // not held: nothing
        state->noteOn (1, 127, 0.01f);
    }

    const auto device = juce::MidiMessage::controllerEvent (1, 7, 100);
    auto fromBridge = deviceMidi ({ device });
    auto fromJuce = deviceMidi ({ device });
    bridge.mergeIntoBlock (fromBridge, 256);
    plain.processNextMidiBuffer (fromJuce, 0, 256, true);

    const auto bridgeEvents = eventsOf (fromBridge);
    const auto juceEvents = eventsOf (fromJuce);
    // One device controller plus on 60, on 64, off 60 and on 127 gives five events; the off for 61
    // adds nothing. Only the bytes must match JUCE's output, not the positions.
    ASSERT_EQ (bridgeEvents.size(), 5u);
    EXPECT_EQ (bytesOf (bridgeEvents), bytesOf (juceEvents));
    for (size_t i = 1; i < bridgeEvents.size(); ++i)
    {
        // Positions must not go backwards and must stay inside the 256-sample block.
        EXPECT_GE (bridgeEvents[i].position, bridgeEvents[i - 1].position);
        EXPECT_LT (bridgeEvents[i].position, 256);
    }

    // Taken once: the next block gets nothing more.
    juce::MidiBuffer next;
    bridge.mergeIntoBlock (next, 256);
    EXPECT_TRUE (next.isEmpty());
}

TEST (KeyboardBridge, DeviceNotesReachTheKeyboardStateOffTheAudioThreadAndAreNotPlayedTwice)
{
    juce::MidiKeyboardState state;
    KeyboardBridge bridge (state);

    // The note-on for 52 with velocity 0 acts as a release, so 52 ends up off, while 70 with
    // velocity 1 still counts as held.
    auto midi = deviceMidi (
        { juce::MidiMessage::noteOn (3, 50, (juce::uint8)100), juce::MidiMessage::noteOn (3, 52, (juce::uint8)90),
          juce::MidiMessage::noteOn (3, 52, (juce::uint8)0), juce::MidiMessage::noteOn (4, 70, (juce::uint8)1) });
    const auto before = eventsOf (midi);
    bridge.mergeIntoBlock (midi, 128);
    EXPECT_EQ (bytesOf (eventsOf (midi)), bytesOf (before));
    EXPECT_FALSE (state.isNoteOn (3, 50)); // the block itself leaves the state alone

    bridge.applyToKeyboardState();
    EXPECT_TRUE (state.isNoteOn (3, 50));
    EXPECT_FALSE (state.isNoteOn (3, 52));
    EXPECT_TRUE (state.isNoteOn (4, 70));

    // The state told its listeners; none of it comes back as keyboard notes.
    juce::MidiBuffer next;
    bridge.mergeIntoBlock (next, 128);
    EXPECT_TRUE (next.isEmpty());

    // All-notes-off on channel 3 clears note 50 but leaves note 70 on channel 4.
    auto allOff = deviceMidi ({ juce::MidiMessage::allNotesOff (3) });
    bridge.mergeIntoBlock (allOff, 128);
    bridge.applyToKeyboardState();
    EXPECT_FALSE (state.isNoteOn (3, 50));
    EXPECT_TRUE (state.isNoteOn (4, 70));
}

TEST (KeyboardBridge, ResetDropsPendingKeyboardNotesAndKeepsOrderWithDeviceNotes)
{
    juce::MidiKeyboardState state;
    KeyboardBridge bridge (state);

    state.noteOn (1, 60, 1.0f);
    auto beforeReset = deviceMidi ({ juce::MidiMessage::noteOn (3, 50, (juce::uint8)100) });
    bridge.mergeIntoBlock (beforeReset, 64);
    // The device note 50 plus keyboard note 60.
    EXPECT_EQ (beforeReset.getNumEvents(), 2);
    state.noteOn (1, 62, 1.0f); // pending when the reset comes

    // Note 62 is still pending here and is dropped. Note 50 arrived before the reset, so the reset
    // clears it; note 70 arrives after, so it stays held.
    bridge.reset();
    auto afterReset = deviceMidi ({ juce::MidiMessage::noteOn (4, 70, (juce::uint8)100) });
    bridge.mergeIntoBlock (afterReset, 64);
    EXPECT_EQ (afterReset.getNumEvents(), 1); // note 62 was dropped

    bridge.applyToKeyboardState();
    EXPECT_FALSE (state.isNoteOn (1, 60));
    EXPECT_FALSE (state.isNoteOn (1, 62));
    EXPECT_FALSE (state.isNoteOn (3, 50)); // came before the reset
    EXPECT_TRUE (state.isNoteOn (4, 70));  // came after it

    // A reset with no device note after it still reaches the state.
    bridge.reset();
    bridge.applyToKeyboardState();
    EXPECT_FALSE (state.isNoteOn (4, 70));
}

TEST (KeyboardBridge, PlayingProcessorShowsDeviceNotesOnItsKeyboard)
{
    auto processor = velmarin::test::makeProcessor (48000.0, 64);
    velmarin::test::runBlock (*processor, 64, deviceMidi ({ juce::MidiMessage::noteOn (5, 40, (juce::uint8)99) }));

    // The state is updated off the audio thread, so the test waits for it instead of checking at
    // once.
    EXPECT_TRUE (velmarin::test::waitFor ([&] { return processor->keyboardState.isNoteOn (5, 40); }));

    processor->releaseResources();
    EXPECT_FALSE (processor->keyboardState.isNoteOn (5, 40));
}
