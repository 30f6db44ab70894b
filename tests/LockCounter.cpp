/*
 * Counts, per thread, the blocking waits a test thread makes by defining pthread mutex, read-write
 * lock, spin lock and semaphore wait functions in the test program itself. Each replacement calls
 * noteLock and then forwards to the library's own function, found once with dlsym(RTLD_NEXT).
 * noteLock counts only while at least one ScopedLockCount lives on the calling thread, and it
 * keeps the call stack of the first counted lock. A ScopedLockCount stores the thread's running
 * total when built, so count() is the difference. The replacements exist only in glibc builds
 * without a sanitizer.
 */
#include "LockCounter.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

#include <atomic>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
// Clang reports sanitizers through __has_feature, and GCC defines the __SANITIZE_ macros tested
// below; either one turns counting off.
#define VELMARIN_SANITIZED_LOCKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMARIN_SANITIZED_LOCKS 1
#endif

#if defined(__GLIBC__) && ! defined(VELMARIN_SANITIZED_LOCKS)
// Only glibc builds without a sanitizer compile the replacement functions below; elsewhere
// isCounting() reports false and every count() stays 0.
#define VELMARIN_COUNT_LOCKS 1
#else
#define VELMARIN_COUNT_LOCKS 0
#endif

namespace
{
// All state is thread-local, so locks taken on other threads never reach this thread's count.
// countingScopes is the number of live ScopedLockCount objects on this thread; locks is a running
// total that is never reset.
thread_local int countingScopes = 0;
thread_local long locks = 0;
// firstStackDepth 0 means no stack is recorded yet, so only the first counted lock after
// forgetFirstStack is captured.
thread_local void* firstStack[48];
thread_local int firstStackDepth = 0;
} // namespace

#if VELMARIN_COUNT_LOCKS
namespace
{
// Re-entrancy guard: a lock taken inside backtrace comes back into noteLock, which then returns at
// once instead of counting or recursing.
thread_local bool recording = false;

void noteLock() noexcept
{
    if (countingScopes == 0 || recording)
        return;
    recording = true; // backtrace may lock on its own
    ++locks;
    if (firstStackDepth == 0)
        firstStackDepth = backtrace (firstStack, 48);
    recording = false;
}

/** The C library's own function, looked up on first use. No function-local static: its guard
    could itself lock a mutex while this very lookup runs inside pthread_mutex_lock. */
template <typename Function> Function next (std::atomic<void*>& slot, const char* name) noexcept
{
    // Two threads that find the slot empty at the same moment both look the symbol up and both
    // store the result.
    void* function = slot.load (std::memory_order_acquire);
    if (function == nullptr)
    {
        function = dlsym (RTLD_NEXT, name);
        slot.store (function, std::memory_order_release);
    }
    return reinterpret_cast<Function> (function);
}

// The first backtrace loads the unwinder, which allocates: done once, before any counting.
const int unwinderLoaded = []
{
    void* frames[2];
    return backtrace (frames, 2);
}();

// One cached pointer per replaced function, filled by next on that function's first call.
std::atomic<void*> realMutexLock, realMutexTrylock, realMutexTimedlock, realReadLock, realWriteLock, realSpinLock,
    realSemWait;
} // namespace

extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        noteLock();
        // RTLD_NEXT finds the next definition after this program's, the C library's, so the
        // forwarded call does not land back here.
        return next<int (*) (pthread_mutex_t*)> (realMutexLock, "pthread_mutex_lock") (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
        noteLock();
        return next<int (*) (pthread_mutex_t*)> (realMutexTrylock, "pthread_mutex_trylock") (mutex);
    }

    int pthread_mutex_timedlock (pthread_mutex_t* mutex, const struct timespec* until)
    {
        noteLock();
        using Function = int (*) (pthread_mutex_t*, const struct timespec*);
        return next<Function> (realMutexTimedlock, "pthread_mutex_timedlock") (mutex, until);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
    {
        noteLock();
        return next<int (*) (pthread_rwlock_t*)> (realReadLock, "pthread_rwlock_rdlock") (lock);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
    {
        noteLock();
        return next<int (*) (pthread_rwlock_t*)> (realWriteLock, "pthread_rwlock_wrlock") (lock);
    }

    int pthread_spin_lock (pthread_spinlock_t* lock)
    {
        noteLock();
        return next<int (*) (pthread_spinlock_t*)> (realSpinLock, "pthread_spin_lock") (lock);
    }

    int sem_wait (sem_t* semaphore)
    {
        noteLock();
        return next<int (*) (sem_t*)> (realSemWait, "sem_wait") (semaphore);
    }
}
#endif

namespace velmarin::test
{
// Counts are taken against this snapshot, so nested objects each measure only their own span.
ScopedLockCount::ScopedLockCount() noexcept : start (locks)
{
    // The object must be destroyed on the thread that built it, because both counters belong to
    // that thread.
    ++countingScopes;
}

ScopedLockCount::~ScopedLockCount()
{
    --countingScopes;
}

long ScopedLockCount::count() const noexcept
{
    return locks - start;
}

void ScopedLockCount::printFirstStack()
{
    // Prints nothing if no lock was counted since the stack was last forgotten.
    if (firstStackDepth > 0)
        backtrace_symbols_fd (firstStack, firstStackDepth, STDERR_FILENO);
}

void ScopedLockCount::forgetFirstStack() noexcept
{
    firstStackDepth = 0;
}

bool ScopedLockCount::isCounting() noexcept
{
    return VELMARIN_COUNT_LOCKS != 0;
}
} // namespace velmarin::test
