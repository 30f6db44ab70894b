#pragma once

namespace velmarin::test
{
/** Counts the heap allocations (malloc, calloc, realloc, the aligned forms, and operator new,
    which is built on them) that the calling thread makes while an object of this class lives.

    Counting replaces the C library's allocation functions in the test program, which sanitizer
    builds must not do: there isCounting() is false and tests that need the count skip. */
class ScopedAllocationCount
{
public:
    ScopedAllocationCount() noexcept;
    ~ScopedAllocationCount();

    /** Allocations by this thread since construction. */
    long count() const noexcept;

    /** Whether this build counts allocations at all. */
    static bool isCounting() noexcept;

private:
    long start;
};
} // namespace velmarin::test
