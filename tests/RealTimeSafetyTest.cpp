// Proves that block processing neither touches the heap nor takes a lock. This binary replaces
// the C library's allocation functions and its mutex, semaphore and condition-variable waits
// with counting versions; they count only on a thread that has switched counting on, which the
// tests do around processBlock alone.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>
#include <thread>

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

namespace
{
thread_local bool countingOnThisThread = false;
thread_local bool insideHook = false;

/** Calls of one kind made while counting, with the call stack of the first. */
struct Counter
{
    std::atomic<int> calls{0};
    void* firstStack[64]{};
    std::atomic<int> firstStackDepth{0};

    void record () noexcept
    {
        if (! countingOnThisThread || insideHook)
            return;
        insideHook = true; // backtrace may allocate or lock on its own
        if (calls.fetch_add (1) == 0)
            firstStackDepth = backtrace (firstStack, 64);
        insideHook = false;
    }

    void reset () noexcept
    {
        calls = 0;
        firstStackDepth = 0;
    }

    /** The first call's stack, for the failure message. */
    void printFirst (const char* what) const
    {
        if (firstStackDepth == 0)
            return;
        std::fprintf (stderr, "First %s on the counting thread:\n", what);
        backtrace_symbols_fd (const_cast<void* const*> (firstStack), firstStackDepth, STDERR_FILENO);
    }
};

Counter allocations, frees, locks;

/** The C library's own function, looked up on first use. No function-local static: its guard
    could itself lock a mutex while this very lookup runs inside pthread_mutex_lock. */
template <typename Function> Function next (std::atomic<void*>& slot, const char* name)
{
    void* function = slot.load (std::memory_order_acquire);
    if (function == nullptr)
    {
        function = dlsym (RTLD_NEXT, name);
        slot.store (function, std::memory_order_release);
    }
    return reinterpret_cast<Function> (function);
}

std::atomic<void*> realMutexLock, realMutexTrylock, realMutexTimedlock, realReadLock, realWriteLock, realSpinLock,
    realSemWait;

/** Counting on for the calling thread while in scope. */
struct CountingScope
{
    CountingScope () { countingOnThisThread = true; }
    ~CountingScope () { countingOnThisThread = false; }
};
} // namespace

//==============================================================================
// The C library's allocation functions; operator new and JUCE's HeapBlock both end here.
extern "C"
{
    void* malloc (size_t size)
    {
        allocations.record ();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        allocations.record ();
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, size_t size)
    {
        allocations.record ();
        return __libc_realloc (block, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        allocations.record ();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        allocations.record ();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        allocations.record ();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }

    void free (void* block)
    {
        if (block != nullptr)
            frees.record ();
        __libc_free (block);
    }

    // Every way a thread can wait for another: juce::CriticalSection and std::mutex lock a pthread
    // mutex, juce::WaitableEvent waits on a condition variable.
    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        const auto real = next<int (*) (pthread_mutex_t*)> (realMutexLock, "pthread_mutex_lock");
        locks.record ();
        return real (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
        const auto real = next<int (*) (pthread_mutex_t*)> (realMutexTrylock, "pthread_mutex_trylock");
        locks.record ();
        return real (mutex);
    }

    int pthread_mutex_timedlock (pthread_mutex_t* mutex, const struct timespec* until)
    {
        const auto real =
            next<int (*) (pthread_mutex_t*, const struct timespec*)> (realMutexTimedlock, "pthread_mutex_timedlock");
        locks.record ();
        return real (mutex, until);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
    {
        const auto real = next<int (*) (pthread_rwlock_t*)> (realReadLock, "pthread_rwlock_rdlock");
        locks.record ();
        return real (lock);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
    {
        const auto real = next<int (*) (pthread_rwlock_t*)> (realWriteLock, "pthread_rwlock_wrlock");
        locks.record ();
        return real (lock);
    }

    int pthread_spin_lock (pthread_spinlock_t* lock)
    {
        const auto real = next<int (*) (pthread_spinlock_t*)> (realSpinLock, "pthread_spin_lock");
        locks.record ();
        return real (lock);
    }

    int sem_wait (sem_t* semaphore)
    {
        const auto real = next<int (*) (sem_t*)> (realSemWait, "sem_wait");
        locks.record ();
        return real (semaphore);
    }
}

//==============================================================================
namespace
{
using velmarin::test::makeProcessor;
using velmarin::test::setParameter;

class RealTimeSafety : public ::testing::Test
{
protected:
    void SetUp () override
    {
        void* warmUp[4];
        backtrace (warmUp, 4); // loads the unwinder now rather than inside a counted call
        for (auto* counter : {&allocations, &frees, &locks})
            counter->reset ();
    }

    void TearDown () override
    {
        allocations.printFirst ("allocation");
        frees.printFirst ("free");
        locks.printFirst ("lock");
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
                          {static_cast<juce::uint8> (0x90 | channel), d1, static_cast<juce::uint8> (pick (1, 127))});
                break;
            case 3:
            case 4:
                addBytes (midi, position, {static_cast<juce::uint8> (0x80 | channel), d1, d2});
                break;
            case 5:
                addBytes (midi, position, {static_cast<juce::uint8> (0x90 | channel), d1, 0});
                break;
            case 6:
                addBytes (midi, position, {static_cast<juce::uint8> (0xb0 | channel), controller (), d2});
                break;
            case 7:
                addBytes (midi, position, {static_cast<juce::uint8> (0xe0 | channel), d1, d2});
                break;
            case 8:
                addBytes (midi, position, {static_cast<juce::uint8> (0xc0 | channel), d1});
                break;
            case 9:
                addBytes (midi, position,
                          {static_cast<juce::uint8> (pick (0, 1) ? 0xa0 | channel : 0xd0 | channel), d1, d2});
                break;
            case 10:
                addBytes (midi, position, {static_cast<juce::uint8> (pick (0, 1) ? 0xf8 : 0xfe)});
                break;
            default:
                addSysEx (midi, position);
                break;
        }
    }

    /** Mostly the controllers the engine knows, never one mapped to an effect switch. */
    juce::uint8 controller ()
    {
        static constexpr juce::uint8 known[] = {1, 1, 64, 64, 64, 120, 123, 7, 12, 13, 20, 25, 29, 35, 39, 41, 100};
        return known[pick (0, static_cast<int> (std::size (known)) - 1)];
    }

    void addBytes (juce::MidiBuffer& midi, int position, std::initializer_list<juce::uint8> bytes)
    {
        midi.addEvent (bytes.begin (), static_cast<int> (bytes.size ()), position);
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

constexpr int blockSizes[] = {0, 1, 13, 64, 64, 128, 128, 256, 256, 256, 441, 512, 512, 1024, 2048, 8192, 8193, 9000};
constexpr int largestBlock = 9000;

void switchEffectsOn (OstrelAudioProcessor& processor)
{
    for (const char* id : {"EQ_eqon", "CHORUS_choruson", "REVERB_reverbon", "TREM_tremon", "TREM_stereo"})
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
    }

    void playBlock ()
    {
        const int n = blockSizes[midiSource.pick (0, static_cast<int> (std::size (blockSizes)) - 1)];
        midiSource.fill (midi, n);
        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers (), 2, n);
        {
            const CountingScope counting;
            processor.processBlock (block, midi);
        }
        midi.clear ();
    }

    int pick (int low, int high) { return midiSource.pick (low, high); }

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
        processor.requestPanic ();
    if (step % 11 == 0)
        processor.splitLearn = ! processor.splitLearn;
    if (step % 5 == 0)
        processor.MAIN_mainout->setValueNotifyingHost (static_cast<float> (step % 100) / 100.0f);
    if (step % 100 == 0)
        switchEffectsOn (processor);
}
} // namespace

int* volatile keepAlive = nullptr;

TEST_F (RealTimeSafety, CountersSeeAllocationsAndLocks)
{
    {
        const CountingScope counting;
        keepAlive = new int (1); // through a volatile pointer: the pair cannot be optimised away
        delete keepAlive;
        juce::HeapBlock<float> block (64);
        juce::CriticalSection section;
        const juce::ScopedLock lock (section);
        std::mutex mutex;
        const std::lock_guard<std::mutex> guard (mutex);
    }
    EXPECT_EQ (allocations.calls, 2);
    EXPECT_EQ (frees.calls, 2);
    EXPECT_EQ (locks.calls, 2);

    // Not counted off the counting thread.
    keepAlive = new int (2);
    delete keepAlive;
    EXPECT_EQ (allocations.calls, 2);
    allocations.reset ();
    frees.reset ();
    locks.reset ();
}

TEST_F (RealTimeSafety, TheKeyboardStatesOwnMergeWouldBeCaught)
{
    juce::MidiKeyboardState state;
    juce::MidiBuffer midi;
    {
        const CountingScope counting;
        state.processNextMidiBuffer (midi, 0, 64, true);
    }
    EXPECT_GE (locks.calls, 1);
    locks.reset ();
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
        player.playBlock ();
    }

    EXPECT_EQ (allocations.calls, 0);
    EXPECT_EQ (frees.calls, 0);
    EXPECT_EQ (locks.calls, 0);
}

TEST_F (RealTimeSafety, ProcessBlockNeitherAllocatesNorLocksWhileTheMessageThreadWorks)
{
    auto processor = makeProcessor (48000.0, 256);
    switchEffectsOn (*processor);
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    std::atomic<bool> done{false};
    std::thread audio (
        [&]
        {
            Player player (*processor, 7u);
            for (int block = 0; block < 2000; ++block)
                player.playBlock ();
            done = true;
        });

    // Loading a state claims the engine: blocks meanwhile take the silent path.
    for (int step = 0; ! done; ++step)
    {
        messageThreadStep (*processor, step);
        if (step % 50 == 0)
            processor->setStateInformation (state.getData (), static_cast<int> (state.getSize ()));
        std::this_thread::yield ();
    }
    audio.join ();

    EXPECT_EQ (allocations.calls, 0);
    EXPECT_EQ (frees.calls, 0);
    EXPECT_EQ (locks.calls, 0);
}
