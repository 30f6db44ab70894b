#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

/** How message-thread requests reach the engine without tearing the state the audio thread uses.

    The engine state has one owner at a time: nobody, the audio thread (for one block) or the
    message thread (for one operation). The audio thread only ever *tries* to take it: if the
    message thread holds it, that block outputs silence and keeps its MIDI for the next block that
    owns the engine (KeptMidi), and the audio thread moves on, so the audio thread never waits.
    The message thread may wait, for at most the rest of one block.

    Light requests (panic) never take ownership from the message thread: they are posted as bits
    and applied by the audio thread at the start of its next block, so a panic press can never
    cost a silent block. Heavy requests that silence everything anyway (preparing, loading a
    state) take ownership and do their work directly. */
class EngineHandOver
{
public:
    enum Request : std::uint32_t
    {
        panicRequest = 1u << 0, ///< every voice into fast release, held chord notes emptied
    };

    /** Audio thread, at the start of a block. False: the message thread owns the engine. */
    bool beginBlock() noexcept
    {
        int expected = nobody;
        return owner.compare_exchange_strong (expected, audioThread, std::memory_order_acquire,
                                              std::memory_order_relaxed);
    }

    /** Audio thread, after beginBlock succeeded: the requests posted since the last call. */
    std::uint32_t takeRequests() noexcept { return pending.exchange (0, std::memory_order_acq_rel); }

    /** Audio thread, at the end of a block that began. */
    void endBlock() noexcept { owner.store (nobody, std::memory_order_release); }

    /** Any thread: queue a request for the next block. */
    void post (std::uint32_t requests) noexcept { pending.fetch_or (requests, std::memory_order_acq_rel); }

    /** Message thread: take the engine, waiting for the running block (if any) to finish. */
    void claim() noexcept
    {
        for (bool counted = false;;)
        {
            int expected = nobody;
            if (owner.compare_exchange_weak (expected, messageThread, std::memory_order_acquire,
                                             std::memory_order_relaxed))
            {
                if (counted)
                    waiting.fetch_sub (1, std::memory_order_release);
                return;
            }
            if (! counted)
                waiting.fetch_add (1, std::memory_order_release);
            counted = true;
            std::this_thread::yield();
        }
    }

    /** Claims that found the engine owned and wait for it. */
    int waitingClaims() const noexcept { return waiting.load (std::memory_order_acquire); }

    /** Message thread: give the engine back after claim. */
    void release() noexcept { owner.store (nobody, std::memory_order_release); }

    /** Requests posted and not yet taken. */
    std::uint32_t pendingRequests() const noexcept { return pending.load (std::memory_order_acquire); }

    /** Message-thread ownership for a scope. */
    struct ScopedClaim
    {
        explicit ScopedClaim (EngineHandOver& h) noexcept : handOver (h) { handOver.claim(); }
        ~ScopedClaim() { handOver.release(); }
        EngineHandOver& handOver;
    };

private:
    enum : int
    {
        nobody = 0,
        audioThread = 1,
        messageThread = 2
    };

    std::atomic<int> owner{ nobody };
    std::atomic<std::uint32_t> pending{ 0 };
    std::atomic<int> waiting{ 0 };
};
