// Hosts create and destroy instances on several threads at once; the shared primitive state must survive it.
#include "TestHelpers.h"

#include "stk/Rhodey.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace stk;

using ProcessStateTest = AtRate44100;

TEST_F (ProcessStateTest, ConcurrentConstructionDestructionAndRateChanges)
{
    std::atomic<bool> stop { false };

    std::vector<std::thread> builders;
    for (int t = 0; t < 3; ++t)
    {
        builders.emplace_back ([&] {
            for (int i = 0; i < 150; ++i)
            {
                std::vector<std::unique_ptr<Rhodey>> tines;
                for (int k = 0; k < 8; ++k)
                    tines.push_back (std::make_unique<Rhodey>());
                tines[0]->noteOn (440.0, 1.0);
                tines[0]->tick (0);
            }
        });
    }

    std::thread rates ([&] {
        bool high = false;
        while (! stop.load())
        {
            Stk::setSampleRate (high ? 96000.0 : 48000.0);
            high = ! high;
        }
    });

    for (auto& b : builders)
        b.join();
    stop = true;
    rates.join();

    // Everything built above is gone: a rate change now touches only what is still alive.
    Stk::setSampleRate (44100.0);
    SineWave survivor;
    survivor.setFrequency (441.0);
    Stk::setSampleRate (88200.0);
    EXPECT_DOUBLE_EQ (survivor.getRate(), 10.24);
}
