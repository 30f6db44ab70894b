// The hand-over between the audio thread's blocks and the message thread's heavy work.
#include "AudioThread.h"
#include "EngineTestAccess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using velmarin::test::AudioThread;
using velmarin::test::EngineTestAccess;
using velmarin::test::makeProcessor;
using velmarin::test::waitFor;

// The first half runs on one thread: while a claim is held, beginBlock returns false at once, so
// an audio block is refused rather than made to wait. The second half uses two threads and shared
// atomics to show that a claim made during a block waits for that block to end.
TEST (EngineHandOver, AudioBlockDefersToTheMessageThreadAndNeverWaits)
{
    EngineHandOver handOver;
    handOver.claim();
    EXPECT_FALSE (handOver.beginBlock());
    // The claim must be released here, or the audio thread's beginBlock below would fail. That
    // thread would then return without setting inBlock, and the assertion would report it.
    handOver.release();

    // The audio thread is inside its block (it began and has not ended) while the message thread
    // claims: the claim is seen waiting, and succeeds only once the block has ended.
    std::atomic<bool> inBlock{ false }, endBlock{ false }, claimed{ false }, claimedDuringBlock{ false };
    std::thread audio (
        [&]
        {
            // A refused block returns before touching inBlock, so the ASSERT after waitFor catches
            // it instead of the audio thread spinning on endBlock.
            if (! handOver.beginBlock())
                return;
            inBlock = true;
            while (! endBlock)
                std::this_thread::yield();
            // This is sampled while the block is still open, so it records whether the message
            // thread's claim got through before endBlock.
            claimedDuringBlock = claimed.load();
            handOver.endBlock();
        });
    waitFor ([&] { return inBlock.load(); });
    ASSERT_TRUE (inBlock.load());

    std::thread message (
        [&]
        {
            handOver.claim();
            claimed = true;
            handOver.release();
        });
    // A waiting count of 1 shows the message thread has entered claim and is held there by the
    // open block, not merely late to start.
    waitFor ([&] { return handOver.waitingClaims() == 1; });
    EXPECT_EQ (handOver.waitingClaims(), 1);
    EXPECT_FALSE (claimed.load());

    // Only this lets the audio thread call endBlock. That is the point where the waiting claim can
    // succeed and the message thread can finish.
    endBlock = true;
    audio.join();
    message.join();
    // The claim did not finish inside the block but did finish after it, and the waiting count
    // fell back to 0 once it succeeded.
    EXPECT_FALSE (claimedDuringBlock.load());
    EXPECT_TRUE (claimed.load());
    EXPECT_EQ (handOver.waitingClaims(), 0);
}

TEST (EngineHandOver, PostedRequestsAreTakenOnce)
{
    EngineHandOver handOver;
    // Posting the same request twice before a block merges into one pending request rather than
    // queueing two.
    handOver.post (EngineHandOver::panicRequest);
    handOver.post (EngineHandOver::panicRequest);
    // takeRequests is the audio side of the hand-over, so it is called between beginBlock and
    // endBlock.
    ASSERT_TRUE (handOver.beginBlock());
    EXPECT_EQ (handOver.takeRequests(), static_cast<std::uint32_t> (EngineHandOver::panicRequest));
    // Taking clears what was pending, so a second take in the same block returns 0.
    EXPECT_EQ (handOver.takeRequests(), 0u);
    handOver.endBlock();
}

TEST (EngineHandOver, PanicFromTheMessageThreadReachesAPlayingEngine)
{
    auto processor = makeProcessor (48000.0, 64);
    const EngineView view (*processor);
    // A melody note above the split and a chord below it.
    velmarin::test::sendMidi (*processor,
                              { juce::MidiMessage::noteOn (1, 72, 0.8f), juce::MidiMessage::noteOn (1, 48, 0.8f) });
    // Note 72 lands in the melody pool as one voice, while note 48 below the split becomes four
    // chord voices and one held chord note.
    ASSERT_EQ (view.numActiveVoices (VoicePool::melody), 1);
    ASSERT_EQ (view.numActiveVoices (VoicePool::chord), 4);
    ASSERT_EQ (view.numHeldChordNotes(), 1);

    AudioThread audio (*processor);
    waitFor ([&] { return audio.blocks() > 10; });
    // requestPanic posts from the message thread; a pending count of 0 means some audio block has
    // taken it.
    processor->requestPanic();
    waitFor ([&] { return EngineTestAccess::handOver (*processor).pendingRequests() == 0; });
    const int blocksAfterPanic = audio.blocks();
    // Two more blocks make sure the block that took the panic has acted on it before the claim
    // below freezes the engine for reading.
    waitFor ([&] { return audio.blocks() > blocksAfterPanic + 2; });

    // Every voice, sounding or not, is marked.
    const EngineHandOver::ScopedClaim claim (EngineTestAccess::handOver (*processor));
    // The claim held above keeps the audio thread out of its blocks while the view reads every
    // voice, so the reads do not race rendering.
    for (const auto pool : { VoicePool::melody, VoicePool::chord })
        for (int k = 0; k < EngineView::voicesPerPool; ++k)
        {
            EXPECT_EQ (view.voice (pool, k).stage, EnvelopeStage::release);
            EXPECT_TRUE (view.voice (pool, k).fastRelease);
        }
    EXPECT_EQ (view.numHeldChordNotes(), 0);
}

TEST (EngineHandOver, PrepareAndResetWhileAudioRuns)
{
    auto processor = makeProcessor (48000.0, 64);
    const EngineView view (*processor);

    // The audio thread plays a note and puts the pedal down whenever asked to.
    std::atomic<bool> play{ false };
    AudioThread audio (*processor,
                       [&] (juce::MidiBuffer& midi)
                       {
                           // exchange clears the flag as it reads it, so each request from the
                           // loop adds the note and pedal events to exactly one block.
                           if (! play.exchange (false))
                               return;
                           midi.addEvent (juce::MidiMessage::noteOn (1, 80, 0.8f), 0);
                           midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
                       });

    for (int round = 0; round < 20; ++round)
    {
        const int blocksBefore = audio.blocks();
        play = true;
        // The flag is cleared and two more blocks have passed, so the block carrying the events
        // has been rendered.
        waitFor ([&] { return ! play.load() && audio.blocks() > blocksBefore + 1; });
        {
            // This claim lives only in the inner scope, so it is released before prepareToPlay or
            // reset runs while the audio thread keeps calling blocks.
            const EngineHandOver::ScopedClaim claim (EngineTestAccess::handOver (*processor));
            ASSERT_EQ (view.numActiveVoices (VoicePool::melody), 1) << round;
            ASSERT_TRUE (view.sustainPedal());
        }
        // Even rounds re-prepare at the same rate and block size and odd rounds reset. Either one
        // must end the melody voice and lift the pedal.
        if (round % 2 == 0)
            processor->prepareToPlay (48000.0, 64);
        else
            processor->reset();

        const EngineHandOver::ScopedClaim claim (EngineTestAccess::handOver (*processor));
        EXPECT_EQ (view.numActiveVoices (VoicePool::melody), 0) << round;
        EXPECT_FALSE (view.sustainPedal());
    }

    const int before = audio.blocks();
    // After 20 rounds the audio thread still completes more than ten further blocks, so neither
    // call left it shut out.
    waitFor ([&] { return audio.blocks() > before + 10; });
    EXPECT_GT (audio.blocks(), before + 10);
}
