// Block processing neither touches the heap nor waits for another thread, over long random
// streams of MIDI with every effect on, whatever the message thread does meanwhile.
#include "AllocationCounter.h"
#include "EngineTestAccess.h"
#include "LockCounter.h"
#include "RandomMidi.h"
#include "ScratchHome.h"
#include "TestSampleBanks.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace
{
using velmarin::test::EngineTestAccess;
using velmarin::test::makeProcessor;
using velmarin::test::RandomMidi;
using velmarin::test::setParameter;
using velmarin::test::TestSampleBanks;

class RealTimeSafety : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! velmarin::test::ScopedAllocationCount::isCounting() || ! velmarin::test::ScopedLockCount::isCounting())
            GTEST_SKIP() << "counting is off in sanitizer builds";
    }
};

constexpr int blockSizes[] = { 0, 1, 13, 64, 64, 128, 128, 256, 256, 256, 441, 512, 512, 1024, 2048, 8192, 8193, 9000 };
constexpr int largestBlock = 9000;

void switchEffectsOn (OstrelAudioProcessor& processor)
{
    for (const char* id : { "EQ_eqon", "CHORUS_choruson", "REVERB_reverbon", "TREM_tremon", "TREM_stereo" })
        setParameter (processor, id, 1.0f);
}

/** The audio side: processBlock, counting allocations and locks around the call alone, and what
    the blocks played: a block on the silent path (the message thread owning the engine) allocates
    nothing either, so zeros mean something only for blocks that sounded. */
class Player
{
public:
    Player (OstrelAudioProcessor& p, unsigned seed, RandomMidi::Range range = {})
        : processor (p), midiSource (seed, range)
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

    /** A block of a random size with random MIDI. */
    void playBlock() { playBlock (blockSizes[midiSource.pick (0, static_cast<int> (std::size (blockSizes)) - 1)]); }

    /** A block of n samples with random MIDI and whatever addMidi adds. */
    void playBlock (int n, const std::function<void (juce::MidiBuffer&)>& addMidi = {})
    {
        midiSource.fill (midi, n);
        if (addMidi)
            addMidi (midi);
        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), 2, n);
        {
            const velmarin::test::ScopedAllocationCount allocationCount;
            const velmarin::test::ScopedLockCount lockCount;
            processor.processBlock (block, midi);
            allocations += allocationCount.count();
            locks += lockCount.count();
        }
        midi.clear();

        // Read between blocks, on the thread that plays them.
        const EngineView view (processor);
        const int voices = view.numActiveVoices (VoicePool::melody) + view.numActiveVoices (VoicePool::chord);
        mostVoices = std::max (mostVoices, voices);
        mostHeldChordNotes = std::max (mostHeldChordNotes, view.numHeldChordNotes());
        if (n > 0)
        {
            ++blocksWithSamples;
            if (block.getMagnitude (0, n) > 0.0f || block.getMagnitude (1, n) > 0.0f)
                ++soundingBlocks;
        }
    }

    RandomMidi& random() noexcept { return midiSource; }

    long allocations = 0, locks = 0;
    int blocksWithSamples = 0, soundingBlocks = 0, mostVoices = 0, mostHeldChordNotes = 0;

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

namespace
{
/** One kind of busy play: its set-up, then its blocks, each with its own stress around it. */
struct StressCase
{
    const char* name;
    std::function<void (OstrelAudioProcessor&)> setUp;
    std::function<void (OstrelAudioProcessor&, Player&, int block)> playBlock;
    int blocks;
    RandomMidi::Range range;
    int leastVoices;    ///< the most voices sounding at once must reach this
    bool fillsHeldList; ///< the held chord notes reach the list's size
};

void PrintTo (const StressCase& c, std::ostream* out)
{
    *out << c.name;
}

const StressCase stressCases[] = {
    // Both pools past the stealing mark, then full, with releases, the pool-wide actions, bends,
    // the pedal, the tremolo, and blocks from 1 sample to longer than the mix buffers.
    { "BusyPools",
      [] (OstrelAudioProcessor& processor)
      {
          setParameter (processor, "TREM_tremon", 1.0f);
          setParameter (processor, "TREM_stereo", 1.0f);
          setParameter (processor, "ADSR_release_high", 0.05f);
      },
      [] (OstrelAudioProcessor& processor, Player& player, int round)
      {
          for (int k = 0; k < 8; ++k)
          {
              const auto pool = k % 2 == 0 ? VoicePool::melody : VoicePool::chord;
              EngineTestAccess::playInPool (processor, pool, 30 + (round * 8 + k) % 90, 20 + k * 10);
              EngineTestAccess::playInPool (processor, pool, 30 + (round * 5 + k) % 90, 0);
          }
          if (round % 13 == 12)
              EngineTestAccess::fastReleaseAllVoices (processor);
          if (round % 17 == 16)
              EngineTestAccess::releaseAllVoices (processor);

          constexpr int sizes[] = { 1, 64, 333, 512, 9000 };
          player.playBlock (sizes[round % 5],
                            [round] (juce::MidiBuffer& midi)
                            {
                                midi.addEvent (juce::MidiMessage::pitchWheel (1, (round % 11) * 1638), 0);
                                midi.addEvent (juce::MidiMessage::noteOn (1, 60 + round % 12, 0.8f), 0);
                                midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, round % 7 < 4 ? 127 : 0), 0);
                                midi.addEvent (juce::MidiMessage::noteOff (1, 60 + round % 12), 0);
                            });
      },
      60,
      { 1, 60, 72, 0, true },
      50,
      false },
    // Both sections on two channels, controllers through a map entry put in front, split
    // learning, panics, and far more unanswered chord notes than the held list has room for.
    { "BusyMidi",
      [] (OstrelAudioProcessor& processor) {
          EngineTestAccess::midiMap (processor).entries.insert (0, new MidiMapEntry{ 1, 21 });
      },
      [] (OstrelAudioProcessor& processor, Player& player, int block)
      {
          if (block % 50 == 7)
              processor.splitLearn = true;
          if (block % 200 == 199)
              processor.requestPanic();
          player.playBlock (256,
                            [&player] (juce::MidiBuffer& midi)
                            {
                                for (int k = 0; k < 3; ++k)
                                    midi.addEvent (juce::MidiMessage::noteOn (player.random().pick (1, 2),
                                                                              player.random().pick (20, 60),
                                                                              static_cast<juce::uint8> (90)),
                                                   k);
                            });
      },
      400,
      { 2, 20, 100, 12, false },
      20,
      true },
    // Every kind of message on every channel with every effect on, blocks of every size, the
    // message thread's requests between them, and a rate change that resets the engine.
    { "LongRandomStream",
      [] (OstrelAudioProcessor& processor) { switchEffectsOn (processor); },
      [] (OstrelAudioProcessor& processor, Player& player, int block)
      {
          messageThreadStep (processor, block);
          if (block == 1500)
              processor.setRateAndBufferSizeDetails (44100.0, 512); // the audio thread resets the engine
          player.playBlock();
      },
      3000,
      {},
      20,
      false },
    // Claims of the message thread between blocks: for 8 blocks in every 40 the engine is held
    // (one of those claims a reset), so those blocks keep their MIDI, and every fourth claim
    // brings more messages than the store holds; the first block after a claim plays them all.
    { "ClaimsAndMidiInterleave",
      [] (OstrelAudioProcessor& processor) { switchEffectsOn (processor); },
      [] (OstrelAudioProcessor& processor, Player& player, int block)
      {
          if (block % 40 < 32)
          {
              player.playBlock();
              return;
          }
          if (block % 40 == 36)
              processor.reset();
          const bool flood = block % 160 >= 152;
          const EngineHandOver::ScopedClaim claim (EngineTestAccess::handOver (processor));
          player.playBlock (
              256,
              [&player, flood] (juce::MidiBuffer& midi)
              {
                  for (int k = 0; flood && k < velmarin::limits::keptMidiMessages / 6; ++k)
                  {
                      const int note = player.random().pick (20, 100);
                      midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (90)), k % 256);
                      midi.addEvent (juce::MidiMessage::pitchWheel (1, player.random().pick (0, 16383)), k % 256);
                      if (k % 2 == 0)
                          midi.addEvent (juce::MidiMessage::noteOff (1, note), k % 256);
                  }
              });
      },
      1600,
      {},
      20,
      false },
};

class RealTimeSafetyUnderStress : public ::testing::TestWithParam<StressCase>
{
protected:
    void SetUp() override
    {
        if (! velmarin::test::ScopedAllocationCount::isCounting() || ! velmarin::test::ScopedLockCount::isCounting())
            GTEST_SKIP() << "counting is off in sanitizer builds";
    }
};
} // namespace

TEST_P (RealTimeSafetyUnderStress, ProcessBlockNeitherAllocatesNorLocksWhileItPlays)
{
    const auto& c = GetParam();
    const velmarin::test::ScratchHome home;
    auto processor = makeProcessor (48000.0, 512);
    if (EngineView (*processor).sampleCount (0) == 0)
        TestSampleBanks::fill (*processor); // until the compiled-in banks hold recordings
    c.setUp (*processor);
    Player player (*processor, 20240611u, c.range);

    for (int block = 0; block < c.blocks; ++block)
        c.playBlock (*processor, player, block);

    EXPECT_EQ (player.allocations, 0);
    EXPECT_EQ (player.locks, 0);
    // The counted blocks played: most of them sounded, with many voices at once.
    EXPECT_GT (player.soundingBlocks, player.blocksWithSamples / 2)
        << player.soundingBlocks << " of " << player.blocksWithSamples;
    EXPECT_GE (player.mostVoices, c.leastVoices);
    if (c.fillsHeldList)
    {
        EXPECT_EQ (player.mostHeldChordNotes, velmarin::limits::heldChordNotesReserve);
    }
}

INSTANTIATE_TEST_SUITE_P (Table, RealTimeSafetyUnderStress, ::testing::ValuesIn (stressCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (RealTimeSafety, ProcessBlockNeitherAllocatesNorLocksWhileTheMessageThreadWorks)
{
    auto processor = makeProcessor (48000.0, 256);
    switchEffectsOn (*processor);
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    // Both threads paced like a device and a player's hands. The two state loads claim the
    // engine: the blocks that may have run while one held it (from the block under way when it
    // began to the one under way when it ended) take the silent path, however long a busy machine
    // makes that; every other block plays.
    constexpr int blocks = 2000;
    std::atomic<int> blocksPlayed{ 0 };
    std::vector<signed char> sounded (blocks, -1); // per block: -1 no samples, 0 silent, 1 sounded
    long allocations = 0, locks = 0;
    int mostVoices = 0;
    std::thread audio (
        [&]
        {
            Player player (*processor, 7u);
            for (int block = 0; block < blocks; ++block)
            {
                const int withSamples = player.blocksWithSamples, sounding = player.soundingBlocks;
                player.playBlock();
                if (player.blocksWithSamples > withSamples)
                    sounded[static_cast<size_t> (block)] = player.soundingBlocks > sounding ? 1 : 0;
                ++blocksPlayed;
                std::this_thread::sleep_for (std::chrono::microseconds (100));
            }
            allocations = player.allocations;
            locks = player.locks;
            mostVoices = player.mostVoices;
        });

    std::vector<std::pair<int, int>> loadWindows; // first and last block a load may have touched
    for (int step = 0; blocksPlayed < blocks; ++step)
    {
        messageThreadStep (*processor, step);
        if ((loadWindows.empty() && blocksPlayed > 600) || (loadWindows.size() == 1 && blocksPlayed > 1300))
        {
            const int first = blocksPlayed;
            processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
            loadWindows.emplace_back (first, blocksPlayed.load());
        }
        std::this_thread::sleep_for (std::chrono::microseconds (100));
    }
    audio.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
    ASSERT_EQ (loadWindows.size(), 2u);
    int withSamples = 0, sounding = 0, duringLoads = 0;
    for (int block = 0; block < blocks; ++block)
    {
        const bool duringLoad = std::any_of (loadWindows.begin(), loadWindows.end(),
                                             [block] (const auto& w) { return block >= w.first && block <= w.second; });
        if (duringLoad)
            ++duringLoads;
        else if (sounded[static_cast<size_t> (block)] >= 0)
        {
            ++withSamples;
            sounding += sounded[static_cast<size_t> (block)];
        }
    }
    // Away from the loads the engine played (a load also stops the voices, so a few blocks after
    // one may be quiet until new notes come).
    EXPECT_GT (sounding, withSamples * 3 / 4)
        << sounding << " of " << withSamples << " blocks sounded, " << duringLoads << " blocks ran during the loads";
    EXPECT_GE (mostVoices, 10);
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
