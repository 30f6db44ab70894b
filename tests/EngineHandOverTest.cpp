#include "AudioThread.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using velmarin::test::makeProcessor;

using velmarin::test::AudioThread;
using velmarin::test::waitFor;

TEST (EngineHandOver, AudioBlockDefersToTheMessageThreadAndNeverWaits)
{
    EngineHandOver handOver;
    handOver.claim();
    EXPECT_FALSE (handOver.beginBlock());
    handOver.release();
    ASSERT_TRUE (handOver.beginBlock());

    // While a block runs, the message thread waits for it rather than tearing it.
    std::atomic<bool> claimed{ false };
    std::thread message (
        [&]
        {
            handOver.claim();
            claimed = true;
            handOver.release();
        });
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    EXPECT_FALSE (claimed.load());
    handOver.endBlock();
    message.join();
    EXPECT_TRUE (claimed.load());
}

TEST (EngineHandOver, PostedRequestsAreTakenOnce)
{
    EngineHandOver handOver;
    handOver.post (EngineHandOver::panicRequest);
    handOver.post (EngineHandOver::panicRequest);
    ASSERT_TRUE (handOver.beginBlock());
    EXPECT_EQ (handOver.takeRequests(), static_cast<std::uint32_t> (EngineHandOver::panicRequest));
    EXPECT_EQ (handOver.takeRequests(), 0u);
    handOver.endBlock();
}

TEST (EngineHandOver, PanicFromTheMessageThreadReachesAPlayingEngine)
{
    auto processor = makeProcessor (48000.0, 64);
    {
        const EngineHandOver::ScopedClaim claim (processor->handOver);
        for (auto* pool : { processor->melodyVoices, processor->chordVoices })
            for (int k = 0; k < velmarin::limits::voicesPerPool; ++k)
                pool[k].stage = 2;
        processor->heldChordNotes.add (60);
    }

    AudioThread audio (*processor);
    waitFor ([&] { return audio.blocks() > 10; });
    processor->requestPanic();
    waitFor ([&] { return processor->handOver.pendingRequests() == 0; });
    const int blocksAfterPanic = audio.blocks();
    waitFor ([&] { return audio.blocks() > blocksAfterPanic + 2; });

    const EngineHandOver::ScopedClaim claim (processor->handOver);
    for (const auto* pool : { processor->melodyVoices, processor->chordVoices })
        for (int k = 0; k < velmarin::limits::voicesPerPool; ++k)
        {
            EXPECT_EQ (pool[k].stage, 3u);
            EXPECT_TRUE (pool[k].fastRelease);
        }
    EXPECT_TRUE (processor->heldChordNotes.isEmpty());
}

TEST (EngineHandOver, PrepareAndResetWhileAudioRuns)
{
    auto processor = makeProcessor (48000.0, 64);
    AudioThread audio (*processor);

    for (int round = 0; round < 20; ++round)
    {
        {
            const EngineHandOver::ScopedClaim claim (processor->handOver);
            processor->melodyVoices[round].active = true;
            processor->sustainPedal = true;
        }
        if (round % 2 == 0)
            processor->prepareToPlay (48000.0, 64);
        else
            processor->reset();

        const EngineHandOver::ScopedClaim claim (processor->handOver);
        EXPECT_FALSE (processor->melodyVoices[round].active);
        EXPECT_FALSE (processor->sustainPedal);
    }

    const int before = audio.blocks();
    waitFor ([&] { return audio.blocks() > before + 10; });
    EXPECT_GT (audio.blocks(), before + 10);
}
