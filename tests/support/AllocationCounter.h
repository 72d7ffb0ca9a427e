// SPDX-License-Identifier: GPL-3.0-or-later
// Replaces the global allocation functions to count allocations while counting is on. Include it in exactly
// one source file of a test binary of its own.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace AllocationCounter
{
    inline std::atomic<bool> counting { false };
    inline std::atomic<long> allocations { 0 };

    inline void* allocate (std::size_t size)
    {
        if (counting.load (std::memory_order_relaxed))
            allocations.fetch_add (1, std::memory_order_relaxed);
        if (void* p = std::malloc (size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }

    /** Counts the allocations made while it exists. */
    struct Scope
    {
        Scope()
        {
            allocations = 0;
            counting = true;
        }
        ~Scope() { counting = false; }
        long count() const { return allocations.load(); }
    };
} // namespace AllocationCounter

void* operator new (std::size_t size) { return AllocationCounter::allocate (size); }
void* operator new[] (std::size_t size) { return AllocationCounter::allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
