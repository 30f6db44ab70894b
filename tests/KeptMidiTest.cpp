// MIDI that meets the engine claimed by the message thread (preparing, resetting, loading a state):
// kept in order and played at the start of the first block the audio thread owns again.
#include "AudioThread.h"
#include "EngineTestAccess.h"
#include "EngineText.h"
#include "TestSupport.h"

#include "engine/KeptMidi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using velmarin::test::EngineTestAccess;
using velmarin::test::heldChordNotesText;
using velmarin::test::makeProcessor;
using velmarin::test::notesText;
using velmarin::test::sendMidi;
using velmarin::test::soundingText;

namespace
{
using Bytes = std::vector<std::uint8_t>;

//==============================================================================
// The store alone, with room for four messages.

struct StoreCase
{
    const char* name;
    std::vector<Bytes> messages; ///< given to keep, in this order
    std::vector<Bytes> kept;     ///< what takeAll hands back, in this order
};

void PrintTo (const StoreCase& c, std::ostream* out)
{
    *out << c.name;
}

const Bytes on60{ 0x90, 60, 100 }, on61{ 0x91, 61, 100 }, on62{ 0x90, 62, 100 }, on63{ 0x90, 63, 100 },
    on64{ 0x90, 64, 100 }, on65{ 0x90, 65, 100 };
const Bytes off60{ 0x80, 60, 0 }, off61{ 0x81, 61, 64 }, off62{ 0x80, 62, 0 };
const Bytes pedalDown{ 0xB0, 64, 127 }, pedalUp{ 0xB0, 64, 0 }, allNotesOff{ 0xB0, 123, 0 },
    allSoundOff{ 0xB0, 120, 0 }, volume{ 0xB0, 7, 90 }, programChange{ 0xC0, 5 };
const Bytes bendUp{ 0xE0, 0, 127 }, bendCentre{ 0xE0, 0, 64 };

const StoreCase storeCases[] = {
    { "KeepsChannelMessagesInOrderAndLeavesOutWhatTheEngineIgnores",
      { { 0xF0, 1, 2, 3, 0xF7 }, on60, { 0xF8 }, { 0xA0, 60, 30 }, volume, { 0xD0, 40 }, { 0x40, 1 }, programChange },
      { on60, volume, programChange } },
    { "AShortMessageKeepsItsLength", { { 0x90, 60 }, { 0xE0 } }, { { 0x90, 60 }, { 0xE0 } } },
    { "FullItDropsItsOldestUnprotectedMessage",
      { on60, bendUp, on61, volume, off60, on62 },
      { on61, volume, off60, on62 } },
    { "NoteOffsPedalAndAllNotesOffOutlastAFloodOfNoteOns",
      { off60, pedalUp, on61, on62, on63, on64, on65 },
      { off60, pedalUp, on64, on65 } },
    { "NoteOnOfVelocityZeroAndAShortNoteOnCountAsNoteOffs",
      { { 0x90, 60, 0 }, { 0x90, 61 }, on62, on63, on64 },
      { { 0x90, 60, 0 }, { 0x90, 61 }, on63, on64 } },
    { "ThePedalEitherWayAndAllSoundOffAreProtected",
      { pedalDown, allSoundOff, bendUp, pedalUp, bendCentre, on60 },
      { pedalDown, allSoundOff, pedalUp, on60 } },
    { "FullOfProtectedMessagesItDropsTheNewcomer",
      { off60, allNotesOff, programChange, off61, off62, on60, bendCentre },
      { off60, allNotesOff, programChange, off61 } },
};

class KeptMidiStore : public ::testing::TestWithParam<StoreCase>
{
};
} // namespace

TEST_P (KeptMidiStore, HandsBackWhatItPromises)
{
    const auto& c = GetParam();
    KeptMidi<4> store;
    for (const auto& message : c.messages)
        store.keep (message.data(), static_cast<int> (message.size()));
    EXPECT_EQ (store.size(), static_cast<int> (c.kept.size()));

    std::vector<Bytes> handedBack;
    store.takeAll ([&] (const std::uint8_t* data, int numBytes) { handedBack.emplace_back (data, data + numBytes); });
    EXPECT_EQ (handedBack, c.kept);

    // Taken once: the store is empty again and keeps from its start.
    EXPECT_EQ (store.size(), 0);
    store.keep (on60.data(), 3);
    handedBack.clear();
    store.takeAll ([&] (const std::uint8_t* data, int numBytes) { handedBack.emplace_back (data, data + numBytes); });
    EXPECT_EQ (handedBack, std::vector<Bytes>{ on60 });
}

INSTANTIATE_TEST_SUITE_P (Table, KeptMidiStore, ::testing::ValuesIn (storeCases),
                          [] (const auto& info) { return std::string (info.param.name); });

namespace
{
//==============================================================================
// The processor: blocks that meet a claim, then the first block the audio thread owns.

using Messages = std::vector<juce::MidiMessage>;

/** What the message thread does while it holds the engine. */
struct Operation
{
    const char* name;
    std::function<void (OstrelAudioProcessor&)> run; ///< empty: a claim and nothing else
};

const Operation operations[] = {
    { "bareClaim", {} }, // as releaseResources' claim, which leaves the pedal as it is
    { "reset", [] (OstrelAudioProcessor& p) { p.reset(); } },
    { "setStateInformation",
      [] (OstrelAudioProcessor& p)
      {
          juce::MemoryBlock state;
          p.getStateInformation (state);
          p.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
      } },
    { "prepareToPlay", [] (OstrelAudioProcessor& p) { p.prepareToPlay (48000.0, 64); } },
};

juce::MidiBuffer bufferOf (const Messages& messages)
{
    juce::MidiBuffer midi;
    int position = 0;
    for (const auto& message : messages)
        midi.addEvent (message, position++ % 64);
    return midi;
}

/** Plays each buffer as one block of 64 samples while the message thread surely holds the engine:
    the test takes the claim itself, so the operation waits behind it and runs before the audio
    thread's next block, as when it claims the engine in the middle of those blocks. Returns the
    messages the blocks kept. */
int playDuringClaim (OstrelAudioProcessor& processor, const Operation& operation,
                     const std::vector<juce::MidiBuffer>& blocks)
{
    auto& handOver = EngineTestAccess::handOver (processor);
    std::thread messageThread;
    {
        const EngineHandOver::ScopedClaim claim (handOver);
        if (operation.run)
        {
            messageThread = std::thread ([&] { operation.run (processor); });
            velmarin::test::waitFor ([&] { return handOver.waitingClaims() == 1; });
            EXPECT_EQ (handOver.waitingClaims(), 1);
        }
        for (auto midi : blocks)
        {
            juce::AudioBuffer<float> buffer (2, 64);
            processor.processBlock (buffer, midi);
            EXPECT_TRUE (midi.isEmpty());
            EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
        }
    }
    if (messageThread.joinable())
        messageThread.join();
    return EngineView (processor).numKeptMidiMessages();
}

/** The first block the audio thread owns after the claim, with its own MIDI. */
void playFirstBlockAfter (OstrelAudioProcessor& processor, const Messages& messages)
{
    auto midi = bufferOf (messages);
    juce::AudioBuffer<float> buffer (2, 64);
    processor.processBlock (buffer, midi);
}

juce::MidiMessage chordKey (int note, bool down = true)
{
    // Below the split note (65): the chord section, on any channel.
    return down ? juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100))
                : juce::MidiMessage::noteOff (1, note);
}

juce::MidiMessage pedal (bool down)
{
    return juce::MidiMessage::controllerEvent (1, 64, down ? 127 : 0);
}

struct ClaimCase
{
    const char* name;
    Messages before; ///< played in an owned block before the claim
    Messages during; ///< played in a block that meets the claim
    Messages after;  ///< the first owned block's own MIDI
    std::function<void (const OstrelAudioProcessor&)> check;
};

void PrintTo (const ClaimCase& c, std::ostream* out)
{
    *out << c.name;
}

/** The chord of key 52 alone, E major with its octave, sounding; the key is the only one held. */
void expectEMajorAlone (const OstrelAudioProcessor& processor)
{
    EXPECT_EQ (heldChordNotesText (processor), "52");
    EXPECT_EQ (notesText (EngineView (processor).currentChord()), "52 56 59 64");
    EXPECT_EQ (soundingText (processor, VoicePool::chord), "52 56 59 64");
}

const ClaimCase claimCases[] = {
    { "ChordKeyReleased", { chordKey (48) }, { chordKey (48, false) }, { chordKey (52) }, expectEMajorAlone },
    { "ChordKeyReleasedByANoteOnOfVelocityZero",
      { chordKey (48) },
      { juce::MidiMessage::noteOn (2, 48, static_cast<juce::uint8> (0)) },
      { chordKey (52) },
      expectEMajorAlone },
    { "PedalAndChordKeyReleased",
      { pedal (true), chordKey (48) },
      { pedal (false), chordKey (48, false) },
      { chordKey (52) },
      [] (const OstrelAudioProcessor& processor)
      {
          expectEMajorAlone (processor);
          EXPECT_FALSE (EngineView (processor).sustainPedal());
      } },
    { "PedalPressed",
      { chordKey (48) },
      { pedal (true) },
      {},
      [] (const OstrelAudioProcessor& processor) { EXPECT_TRUE (EngineView (processor).sustainPedal()); } },
    { "KeysPressedSoundInTheFirstBlock",
      {},
      { juce::MidiMessage::noteOn (1, 72, static_cast<juce::uint8> (100)), chordKey (48) },
      {},
      [] (const OstrelAudioProcessor& processor)
      {
          EXPECT_EQ (soundingText (processor, VoicePool::melody), "72");
          EXPECT_EQ (soundingText (processor, VoicePool::chord), "48 52 55 60");
          EXPECT_EQ (heldChordNotesText (processor), "48");
      } },
    { "KeptMidiActsBeforeTheBlocksOwn",
      {},
      { chordKey (48) },
      { chordKey (48, false), chordKey (52) },
      expectEMajorAlone },
    { "BendReturnsToTheCentre",
      { juce::MidiMessage::pitchWheel (1, 16383) },
      { juce::MidiMessage::pitchWheel (1, 8192) },
      {},
      [] (const OstrelAudioProcessor& processor) { EXPECT_EQ (EngineView (processor).pitchBend(), 0.5f); } },
    { "ModulationWheelSetsTheVolume",
      {},
      { juce::MidiMessage::controllerEvent (1, 1, 0) },
      {},
      [] (const OstrelAudioProcessor& processor) { EXPECT_EQ (processor.MAIN_mainout->get(), 0.0f); } },
};

class MidiDuringAClaim : public ::testing::TestWithParam<ClaimCase>
{
};
} // namespace

TEST_P (MidiDuringAClaim, ActsInTheFirstBlockTheAudioThreadOwnsAgain)
{
    const auto& c = GetParam();
    for (const auto& operation : operations)
    {
        SCOPED_TRACE (operation.name);
        auto processor = makeProcessor (48000.0, 64);
        for (const auto& message : c.before)
            sendMidi (*processor, { message });

        ASSERT_EQ (playDuringClaim (*processor, operation, { bufferOf (c.during) }),
                   static_cast<int> (c.during.size()));
        // What the operation does to the engine is done: no voice survives it.
        if (operation.run)
        {
            EXPECT_EQ (soundingText (*processor, VoicePool::chord), "");
        }

        playFirstBlockAfter (*processor, c.after);
        EXPECT_EQ (EngineView (*processor).numKeptMidiMessages(), 0);
        c.check (*processor);
    }
}

INSTANTIATE_TEST_SUITE_P (Table, MidiDuringAClaim, ::testing::ValuesIn (claimCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (MidiDuringAClaim, MoreThanTheStoreHoldsKeepsEveryProtectedMessageAndTheNewestOfTheRest)
{
    constexpr int capacity = velmarin::limits::keptMidiMessages;

    // A chord key pressed first (the oldest message that is not protected), bends until the store
    // is full, then the releases and the bend's return, each of which must make room by dropping
    // the oldest unprotected message.
    std::vector<juce::MidiBuffer> blocks (4);
    blocks[0].addEvent (chordKey (50), 0);
    for (int i = 1; i < capacity; ++i)
        blocks[static_cast<size_t> (1 + i % 2)].addEvent (juce::MidiMessage::pitchWheel (1, 16383 - i % 4096), 0);
    blocks[3].addEvent (chordKey (48, false), 0);
    blocks[3].addEvent (pedal (false), 1);
    blocks[3].addEvent (juce::MidiMessage::pitchWheel (1, 8192), 2);
    // Ignored messages take no room.
    blocks[3].addEvent (juce::MidiMessage::channelPressureChange (1, 50), 3);
    blocks[3].addEvent (juce::MidiMessage::midiClock(), 3);

    for (const auto& operation : operations)
    {
        SCOPED_TRACE (operation.name);
        auto processor = makeProcessor (48000.0, 64);
        sendMidi (*processor, { pedal (true), chordKey (48) });

        ASSERT_EQ (playDuringClaim (*processor, operation, blocks), capacity);

        playFirstBlockAfter (*processor, { chordKey (52) });
        EXPECT_FALSE (EngineView (*processor).sustainPedal());
        EXPECT_EQ (EngineView (*processor).pitchBend(), 0.5f);
        // Key 48 released, key 50's press dropped to make room: the new key sounds its own chord.
        expectEMajorAlone (*processor);
    }
}

TEST (MidiDuringAClaim, BlocksThatMeetAClaimOnAPlayingAudioThreadLoseNoNoteOff)
{
    // A real audio thread presses a chord key in one block and releases it in the next while the
    // message thread resets and loads states: whichever blocks meet the claims, no key stays held.
    auto processor = makeProcessor (48000.0, 64);
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    std::atomic<bool> quiet{ false };
    std::atomic<int> round{ 0 };
    velmarin::test::AudioThread audio (*processor,
                                       [&] (juce::MidiBuffer& midi)
                                       {
                                           // Once quiet, only the last key's release is still due.
                                           const int r = round;
                                           if (quiet && r % 2 == 0)
                                               return;
                                           midi.addEvent (chordKey (30 + (r / 2) % 30, r % 2 == 0), 0);
                                           ++round;
                                       });
    for (int step = 0; step < 40; ++step)
    {
        if (step % 2 == 0)
            processor->reset();
        else
            processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }
    quiet = true;
    const int target = audio.blocks() + 3;
    velmarin::test::waitFor ([&] { return audio.blocks() >= target; });
    audio.stop();

    EXPECT_GT (round.load(), 0);
    EXPECT_EQ (heldChordNotesText (*processor), "");
    EXPECT_EQ (EngineView (*processor).numKeptMidiMessages(), 0);
}
