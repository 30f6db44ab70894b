// Block processing neither touches the heap nor waits for another thread, over long random
// streams of MIDI with every effect on, whatever the message thread does meanwhile.
#include "AllocationCounter.h"
#include "EngineTestAccess.h"
#include "LockCounter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace
{
using velmarin::test::makeProcessor;
using velmarin::test::setParameter;

class RealTimeSafety : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! velmarin::test::ScopedAllocationCount::isCounting() || ! velmarin::test::ScopedLockCount::isCounting())
            GTEST_SKIP() << "counting is off in sanitizer builds";
    }
};

/** A long, varied, reproducible stream of what a MIDI keyboard and controllers send. */
class RandomMidi
{
public:
    explicit RandomMidi (unsigned seed) : random (seed)
    {
        for (int i = 0; i < 200; ++i)
            longSysEx[i] = static_cast<juce::uint8> (i & 0x7f);
    }

    void fill (juce::MidiBuffer& midi, int numSamples)
    {
        const int count = pick (0, 8);
        for (int i = 0; i < count; ++i)
            add (midi, pick (0, std::max (numSamples - 1, 0)));
    }

    int pick (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); }

private:
    void add (juce::MidiBuffer& midi, int position)
    {
        const auto channel = static_cast<juce::uint8> (pick (0, 15));
        const auto d1 = static_cast<juce::uint8> (pick (0, 127)), d2 = static_cast<juce::uint8> (pick (0, 127));
        switch (pick (0, 11))
        {
            case 0:
            case 1:
            case 2:
                addBytes (midi, position,
                          { static_cast<juce::uint8> (0x90 | channel), d1, static_cast<juce::uint8> (pick (1, 127)) });
                break;
            case 3:
            case 4:
                addBytes (midi, position, { static_cast<juce::uint8> (0x80 | channel), d1, d2 });
                break;
            case 5:
                addBytes (midi, position, { static_cast<juce::uint8> (0x90 | channel), d1, 0 });
                break;
            case 6:
                addBytes (midi, position, { static_cast<juce::uint8> (0xb0 | channel), controller(), d2 });
                break;
            case 7:
                addBytes (midi, position, { static_cast<juce::uint8> (0xe0 | channel), d1, d2 });
                break;
            case 8:
                addBytes (midi, position, { static_cast<juce::uint8> (0xc0 | channel), d1 });
                break;
            case 9:
                addBytes (midi, position,
                          { static_cast<juce::uint8> (pick (0, 1) ? 0xa0 | channel : 0xd0 | channel), d1, d2 });
                break;
            case 10:
                addBytes (midi, position, { static_cast<juce::uint8> (pick (0, 1) ? 0xf8 : 0xfe) });
                break;
            default:
                addSysEx (midi, position);
                break;
        }
    }

    /** Mostly the controllers the engine knows, never one mapped to an effect switch. */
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

    std::mt19937 random;
    juce::uint8 longSysEx[200];
};

constexpr int blockSizes[] = { 0, 1, 13, 64, 64, 128, 128, 256, 256, 256, 441, 512, 512, 1024, 2048, 8192, 8193, 9000 };
constexpr int largestBlock = 9000;

void switchEffectsOn (OstrelAudioProcessor& processor)
{
    for (const char* id : { "EQ_eqon", "CHORUS_choruson", "REVERB_reverbon", "TREM_tremon", "TREM_stereo" })
        setParameter (processor, id, 1.0f);
}

/** The audio side: processBlock over random blocks, counting around the call alone. */
class Player
{
public:
    Player (OstrelAudioProcessor& p, unsigned seed) : processor (p), midiSource (seed)
    {
        midi.ensureSize (1 << 16);
        storage.setSize (2, largestBlock);
        velmarin::test::ScopedLockCount::forgetFirstStack();
    }

    /** On failure, where the first lock was taken (this thread's record). */
    ~Player()
    {
        if (locks > 0)
            velmarin::test::ScopedLockCount::printFirstStack();
    }

    void playBlock()
    {
        const int n = blockSizes[midiSource.pick (0, static_cast<int> (std::size (blockSizes)) - 1)];
        midiSource.fill (midi, n);
        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), 2, n);
        {
            const velmarin::test::ScopedAllocationCount allocationCount;
            const velmarin::test::ScopedLockCount lockCount;
            processor.processBlock (block, midi);
            allocations += allocationCount.count();
            locks += lockCount.count();
        }
        midi.clear();
    }

    long allocations = 0, locks = 0;

private:
    OstrelAudioProcessor& processor;
    RandomMidi midiSource;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> storage;
};

/** What the message thread does while audio runs: keyboard, panic, split learning, parameters. */
void messageThreadStep (OstrelAudioProcessor& processor, int step)
{
    const int note = 36 + (step * 7) % 60;
    if (step % 3 == 0)
        processor.keyboardState.noteOn (1, note, 0.1f + 0.8f * static_cast<float> (step % 10) / 10.0f);
    else if (step % 3 == 1)
        processor.keyboardState.noteOff (1, 36 + ((step - 1) * 7) % 60, 0.0f);
    if (step % 17 == 0)
        processor.requestPanic();
    if (step % 11 == 0)
        processor.splitLearn = ! processor.splitLearn;
    if (step % 5 == 0)
        processor.MAIN_mainout->setValueNotifyingHost (static_cast<float> (step % 100) / 100.0f);
    if (step % 100 == 0)
        switchEffectsOn (processor);
}
} // namespace

TEST_F (RealTimeSafety, LockCounterSeesJuceAndStandardLocks)
{
    // Zeros below prove something only if the counter sees the locks that would matter.
    juce::CriticalSection section;
    std::mutex mutex;
    juce::MidiKeyboardState state;
    juce::MidiBuffer midi;
    for (const auto& lockSomething :
         std::initializer_list<std::function<void()>>{
             [&] { const juce::ScopedLock lock (section); }, [&] { const std::lock_guard<std::mutex> guard (mutex); },
             [&] { state.processNextMidiBuffer (midi, 0, 64, true); }, // what block processing no longer calls
         })
    {
        const velmarin::test::ScopedLockCount locks;
        lockSomething();
        EXPECT_GE (locks.count(), 1);
    }
}

TEST_F (RealTimeSafety, ProcessBlockNeitherAllocatesNorLocksOverALongRandomStream)
{
    auto processor = makeProcessor (48000.0, 512);
    switchEffectsOn (*processor);
    Player player (*processor, 20240611u);

    for (int block = 0; block < 3000; ++block)
    {
        messageThreadStep (*processor, block);
        if (block == 1500)
            processor->setRateAndBufferSizeDetails (44100.0, 512); // the audio thread resets the engine
        player.playBlock();
    }

    EXPECT_EQ (player.allocations, 0);
    EXPECT_EQ (player.locks, 0);
}

TEST_F (RealTimeSafety, ProcessBlockNeitherAllocatesNorLocksWhileTheMessageThreadWorks)
{
    auto processor = makeProcessor (48000.0, 256);
    switchEffectsOn (*processor);
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    // Both threads paced like a device and a player's hands, so that the blocks mostly play and
    // only those during the two state loads (which claim the engine) take the silent path.
    std::atomic<int> blocksPlayed{ 0 };
    long allocations = 0, locks = 0;
    std::thread audio (
        [&]
        {
            Player player (*processor, 7u);
            for (int block = 0; block < 2000; ++block)
            {
                player.playBlock();
                ++blocksPlayed;
                std::this_thread::sleep_for (std::chrono::microseconds (100));
            }
            allocations = player.allocations;
            locks = player.locks;
        });

    int loads = 0;
    for (int step = 0; blocksPlayed < 2000; ++step)
    {
        messageThreadStep (*processor, step);
        if ((loads == 0 && blocksPlayed > 600) || (loads == 1 && blocksPlayed > 1300))
        {
            processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
            ++loads;
        }
        std::this_thread::sleep_for (std::chrono::microseconds (100));
    }
    audio.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
}

TEST (AudioThreadNews, ListenersHearOfMidiParameterWritesOffTheAudioThread)
{
    auto processor = makeProcessor (48000.0, 64);
    processor->releaseResources(); // no background delivery: this test delivers by hand
    struct Log : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int index, float value) override { calls.emplace_back (index, value); }
        void parameterGestureChanged (int, bool) override {}
        std::vector<std::pair<int, float>> calls;
    } log;
    processor->MAIN_mainout->addListener (&log);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 0); // modulation wheel: main volume
    juce::AudioBuffer<float> buffer (2, 64);
    processor->processBlock (buffer, midi);

    EXPECT_EQ (processor->MAIN_mainout->get(), 0.5f); // 64 / 127 on the 0.01 grid, stored at once
    EXPECT_TRUE (log.calls.empty());                  // told later
    velmarin::test::EngineTestAccess::deliverAudioThreadNews (*processor);
    ASSERT_EQ (log.calls.size(), 1u);
    EXPECT_EQ (log.calls[0], std::make_pair (0, 0.5f));
    velmarin::test::EngineTestAccess::deliverAudioThreadNews (*processor);
    EXPECT_EQ (log.calls.size(), 1u);
    processor->MAIN_mainout->removeListener (&log);
}
