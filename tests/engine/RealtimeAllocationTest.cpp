// SPDX-License-Identifier: GPL-3.0-or-later
// Rendering must not touch the heap: this binary counts every allocation made while blocks are rendered.
#include "EngineDriver.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>



TEST (RealtimeAllocationTest, RenderingAllocatesNothingUnderStormsPedalAndRamps)
{
    EngineDriver driver (48000.0);

    // A storm far beyond the queue and the 32 voices, pedal flapping, controllers and pitch bend.
    std::vector<EngineMidiEvent> events;
    for (int block = 0; block < 200; ++block)
    {
        const std::int64_t at = block * 256;
        events.push_back ({ at, 0xb0, 64, static_cast<unsigned char> (block % 2 ? 127 : 0) });
        for (int k = 0; k < 60; ++k)
            events.push_back ({ at + k % 256, static_cast<unsigned char> (k % 3 ? 0x90 : 0x80),
                                static_cast<unsigned char> ((block * 11 + k * 5) % 128), static_cast<unsigned char> (1 + k) });
        events.push_back ({ at + 10, 0xe0, 0, static_cast<unsigned char> (block % 128) });
        events.push_back ({ at + 20, 0xb0, 91, static_cast<unsigned char> (block % 128) });
    }
    for (int k = 0; k < 5000; ++k)
        events.push_back ({ 200 * 256, 0x90, static_cast<unsigned char> (k % 128), 100 });

    std::vector<float> left (256), right (256);
    driver.processBlock (events, left.data(), right.data(), 256); // warm-up

    long allocations = 0;
    {
        const AllocationCounter::Scope counter;
        for (int block = 1; block < 202; ++block)
        {
            // Parameters jump every block, so every ramp runs.
            for (int i = 0; i < NumParameters; ++i)
                driver.setNormalised (i, static_cast<float> ((block * (i + 3)) % 17) / 16.0f);
            driver.processBlock (events, left.data(), right.data(), 256);
        }
        allocations = counter.count();
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (driver.getChannel().getNumBusyVoices(), 32);
}
