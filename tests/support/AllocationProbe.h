// The largest single allocation and the bytes allocated in all while a piece of code runs, seen through
// AddressSanitizer's allocation hooks. Without AddressSanitizer nothing is measured (Known() is false).
// An allocation that takes the sum over the budget ends the test program at once, so that a hostile
// input that a reader mishandles cannot take the machine's memory.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define VTL_ALLOCATION_PROBE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VTL_ALLOCATION_PROBE 1
#endif
#endif

#ifdef VTL_ALLOCATION_PROBE
// From the sanitizer runtime (its header is not shipped with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *, size_t),
                                                         void (*free_hook)(const volatile void *));
#endif

namespace vtl::test {

struct AllocationUse
{
    bool Known = false;
    size_t Largest = 0;
    size_t Total = 0;
};

namespace probe {

inline std::atomic<bool> active{false};
inline std::atomic<size_t> largest{0};
inline std::atomic<size_t> total{0};
inline size_t budget = 0;

inline void OnMalloc(const volatile void *, size_t size)
{
    if (!active.load(std::memory_order_relaxed))
        return;
    size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
    if (total.fetch_add(size, std::memory_order_relaxed) + size > budget) {
        std::fprintf(stderr, "allocation probe: %zu bytes allocated, over the budget of %zu\n",
                     total.load(std::memory_order_relaxed), budget);
        std::abort();
    }
}

inline void OnFree(const volatile void *) {}

} // namespace probe

// Runs f and reports what it allocated (by any thread meanwhile).
template <class F> AllocationUse MeasureAllocations(F &&f, size_t budget = size_t(2) << 30)
{
#ifdef VTL_ALLOCATION_PROBE
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(probe::OnMalloc, probe::OnFree) != 0;
    probe::budget = budget;
    probe::largest = 0;
    probe::total = 0;
    probe::active = true;
    f();
    probe::active = false;
    return {installed, probe::largest.load(), probe::total.load()};
#else
    (void)budget;
    f();
    return {};
#endif
}

// Expects load to refuse its input and to allocate no more than limit bytes at once while it does.
template <class F> void ExpectRefusedInLittleMemory(F &&load, size_t limit = size_t(64) << 20)
{
    bool loaded = true;
    const AllocationUse use = MeasureAllocations([&] { loaded = load(); });
    EXPECT_FALSE(loaded);
    if (use.Known) {
        EXPECT_LT(use.Largest, limit);
    }
}

} // namespace vtl::test
