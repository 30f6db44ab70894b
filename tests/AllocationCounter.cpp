/*
 * Counts heap allocations per thread for tests. In glibc builds without a sanitizer, the C
 * allocation functions are replaced by wrappers that bump a thread-local counter, but only while
 * at least one ScopedAllocationCount lives on the calling thread; the wrappers then hand over to
 * glibc's own functions. A scope takes the counter's value when it is built, and count() returns
 * the growth since then. Nested scopes share one counter, so an inner scope's allocations count in
 * the outer scope too. In other builds the wrappers are left out, the counter never moves, and
 * isCounting() reports false.
 */
#include "AllocationCounter.h"

#include <cstddef>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
// Clang reports sanitizers through __has_feature, and GCC through __SANITIZE_ADDRESS__ and
// __SANITIZE_THREAD__; either one marks a build whose allocator must stay untouched.
#define VELMARIN_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMARIN_SANITIZED_ALLOCATOR 1
#endif

#if defined(__GLIBC__) && ! defined(VELMARIN_SANITIZED_ALLOCATOR)
#define VELMARIN_COUNT_ALLOCATIONS 1
#else
#define VELMARIN_COUNT_ALLOCATIONS 0
#endif

namespace
{
// Plain zero-initialised thread-locals of the program itself: reading them allocates nothing.
thread_local int countingScopes = 0;
thread_local long allocations = 0;

inline void noteAllocation() noexcept
{
    if (countingScopes > 0)
        ++allocations;
}
} // namespace

#if VELMARIN_COUNT_ALLOCATIONS
// glibc lets a program replace its allocator; these count and hand over to glibc's own.
extern "C"
{
    void* __libc_malloc (std::size_t) noexcept;
    void* __libc_calloc (std::size_t, std::size_t) noexcept;
    void* __libc_realloc (void*, std::size_t) noexcept;
    void* __libc_memalign (std::size_t, std::size_t) noexcept;

    void* malloc (std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_realloc (block, size);
    }

    // Over-aligned operator new and aligned buffers come through these.
    void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : 12; // ENOMEM
    }
}
#endif

namespace velmarin::test
{
// Example: if the scope is built when allocations is 5, three allocations later count() gives 3.
ScopedAllocationCount::ScopedAllocationCount() noexcept : start (allocations)
{
    ++countingScopes;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    --countingScopes;
}

long ScopedAllocationCount::count() const noexcept
{
    return allocations - start;
}

bool ScopedAllocationCount::isCounting() noexcept
{
    return VELMARIN_COUNT_ALLOCATIONS != 0;
}
} // namespace velmarin::test
