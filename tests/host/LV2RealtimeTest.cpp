// SPDX-License-Identifier: GPL-3.0-or-later
// The LV2 as a host runs it: no block allocates, also when the host hands it a flood of MIDI events. Every
// allocation of the process is counted here (malloc and friends, which operator new and JUCE's buffers use),
// so this binary stands alone.
#include "Lv2TestHost.h"
#include "TestDataFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
}

namespace
{
    thread_local bool counting = false;
    std::atomic<long> allocations { 0 };

    void count()
    {
        if (counting)
            allocations.fetch_add (1, std::memory_order_relaxed);
    }

    // Counts the allocations of this thread while it exists.
    struct CountingScope
    {
        CountingScope()
        {
            allocations = 0;
            counting = true;
        }
        ~CountingScope() { counting = false; }
    };
} // namespace

extern "C"
{
    void* malloc (size_t size)
    {
        count();
        return __libc_malloc (size);
    }
    void* calloc (size_t n, size_t size)
    {
        count();
        return __libc_calloc (n, size);
    }
    void* realloc (void* p, size_t size)
    {
        count();
        return __libc_realloc (p, size);
    }
    void* memalign (size_t alignment, size_t size)
    {
        count();
        return __libc_memalign (alignment, size);
    }
}

TEST (LV2RealtimeTest, BlocksAllocateNothingWhateverTheMidi)
{
    TestDataFolders folders;
    Lv2TestHost host (ORVEL_LV2_BUNDLE, Lv2TestHost::orvelUri, 1 << 20);
    ASSERT_NE (host.instance, nullptr);
    for (int warmUp = 0; warmUp < 4; ++warmUp)
        host.run ({ { 0, { 0x90, 60, 100 } }, { 10, { 0xb0, 91, 64 } }, { 20, { 0x80, 60, 0 } } });

    std::vector<Lv2TestHost::Event> notes, flood;
    for (int k = 0; k < 40; ++k)
        notes.push_back ({ static_cast<uint32_t> (k * 12), { static_cast<uint8_t> (k % 2 == 0 ? 0x90 : 0x80), static_cast<uint8_t> (40 + k), 90 } });
    for (int k = 0; k < 10000; ++k)
        flood.push_back ({ static_cast<uint32_t> (k / 20), { static_cast<uint8_t> (k % 3 == 0 ? 0xb0 : 0x90), static_cast<uint8_t> (k % 3 == 0 ? 64 : 30 + k % 61),
                                                              static_cast<uint8_t> (k % 127 + 1) } });

    const std::pair<const char*, const std::vector<Lv2TestHost::Event>*> cases[] = {
        { "notes and releases", &notes }, { "10000 events in one block", &flood }, { "an empty block", nullptr }
    };
    for (const auto& [what, events] : cases)
    {
        host.prepareInput (events != nullptr ? *events : std::vector<Lv2TestHost::Event> {});
        long counted = 0;
        {
            const CountingScope scope;
            host.runPlugin();
            counted = allocations.load();
        }
        EXPECT_EQ (counted, 0) << what;
    }
}
