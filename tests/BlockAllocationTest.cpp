// The audio thread's work allocates nothing: notes, voices, effects and output over busy play.
#include "AllocationCounter.h"
#include "EngineTestAccess.h"
#include "TestSampleBanks.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using velmarin::test::EngineTestAccess;
using velmarin::test::makeProcessor;
using velmarin::test::ScopedAllocationCount;
using velmarin::test::setParameter;
using velmarin::test::TestSampleBanks;

TEST (BlockAllocation, BusyPlayAllocatesNothing)
{
    // Without the counter the zero total would prove nothing, so the test is skipped.
    if (! ScopedAllocationCount::isCounting())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";

    auto processor = makeProcessor (48000.0, 512);
    TestSampleBanks::fill (*processor);
    setParameter (*processor, "TREM_tremon", 1.0f);
    setParameter (*processor, "TREM_stereo", 1.0f);
    setParameter (*processor, "ADSR_release_high", 0.05f);

    // Buffers the host would own, made before counting starts.
    std::vector<juce::AudioBuffer<float>> buffers;
    for (int size : { 1, 64, 333, 512, 9000 })
        buffers.emplace_back (2, size);
    juce::MidiBuffer midi;
    // Room is reserved before counting, so the events added in the counted rounds fit without
    // growing the buffer.
    midi.ensureSize (4096);

    long allocations = 0;
    for (int round = 0; round < 60; ++round)
    {
        // Counts allocations for this round only; its count is added to the total before the scope
        // ends.
        ScopedAllocationCount counting;

        // Both pools past the stealing mark, then full, with releases and the pool-wide actions.
        for (int k = 0; k < 8; ++k)
        {
            const auto pool = k % 2 == 0 ? VoicePool::melody : VoicePool::chord;
            // Eight notes per round alternate between the pools, each followed by a velocity-0
            // note, so both pools fill and reach stealing.
            EngineTestAccess::playInPool (*processor, pool, 30 + (round * 8 + k) % 90, 20 + k * 10);
            EngineTestAccess::playInPool (*processor, pool, 30 + (round * 5 + k) % 90, 0);
        }
        // The pool-wide releases run every 13th and every 17th round.
        if (round % 13 == 12)
            EngineTestAccess::fastReleaseAllVoices (*processor);
        if (round % 17 == 16)
            EngineTestAccess::releaseAllVoices (*processor);

        midi.addEvent (juce::MidiMessage::pitchWheel (1, (round % 11) * 1638), 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, 60 + round % 12, 0.8f), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, round % 7 < 4 ? 127 : 0), 3);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60 + round % 12), 5);

        // Each round takes the next buffer size in turn.
        auto& buffer = buffers[static_cast<std::size_t> (round) % buffers.size()];
        processor->processBlock (buffer, midi);
        allocations += counting.count();
    }

    EXPECT_EQ (allocations, 0);
    int sounding = 0;
    for (int k = 0; k < velmarin::limits::voicesPerPool; ++k)
        sounding += int (velmarin::test::melodyVoice (*processor, k).active) +
                    int (velmarin::test::chordVoice (*processor, k).active);
    // More than 50 voices still sounding shows the rounds were played against busy pools, not
    // silence.
    EXPECT_GT (sounding, 50);
}
