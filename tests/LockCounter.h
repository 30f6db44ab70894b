#pragma once

namespace velmarin::test
{
/** Counts the waits for another thread (pthread mutex locks and try-locks, read-write and spin
    locks, semaphore waits) that the calling thread makes while an object of this class lives;
    juce::CriticalSection and std::mutex both lock a pthread mutex.

    Counting replaces those functions of the C library in the test program, which sanitizer
    builds must not do (ThreadSanitizer watches them): there isCounting() is false and tests that
    need the count skip. */
class ScopedLockCount
{
public:
    ScopedLockCount() noexcept;
    ~ScopedLockCount();

    /** Locks taken by this thread since construction. */
    long count() const noexcept;

    /** Prints the call stack of this thread's first counted lock since forgetFirstStack (or
        since the thread began) to stderr, if there was one. */
    static void printFirstStack();
    static void forgetFirstStack() noexcept;

    /** Whether this build counts locks at all. */
    static bool isCounting() noexcept;

private:
    long start;
};
} // namespace velmarin::test
