// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestHelpers.h"

#include "stk/SineWave.h"

#include <cmath>

using namespace stk;

using SineWaveTest = ::testing::Test;

TEST_F (SineWaveTest, SharedTableHoldsSinesOfTheTruncatedTwoPi)
{
    const double* table = SineWave::table();
    EXPECT_EQ (table[0], 0.0);
    EXPECT_EQ (table[512], 1.0);
    EXPECT_NE (table[1024], 0.0);
    EXPECT_NEAR (table[1024], 3.2e-15, 0.1e-15);
    EXPECT_NEAR (table[2048], -6.5e-15, 0.1e-15);
}

// Linear interpolation in the table at a position.
static double lookup (double position)
{
    const auto* t = SineWave::table();
    const auto i = static_cast<unsigned int> (position);
    return t[i] + (position - i) * (t[i + 1] - t[i]);
}

TEST_F (SineWaveTest, WrapsEverySampleAtRatesAboveTheTableLength)
{
    SineWave osc;
    osc.setRate (2048.5); // a step of one cycle and a half sample: every tick wraps once
    for (int n = 0; n < 10; ++n)
    {
        const double expected = lookup (std::fmod (0.5 * n, 2048.0));
        EXPECT_EQ (osc.tick(), expected) << n;
        EXPECT_LT (osc.getTime() - 2048.0, 2048.0);
    }
}

TEST_F (SineWaveTest, NegativeRatesWrapUpwards)
{
    SineWave osc;
    osc.setRate (-3.25);
    osc.tick();
    EXPECT_EQ (osc.tick(), lookup (2048.0 - 3.25));
}

TEST_F (SineWaveTest, FrequencyAndPhaseOffset)
{
    SineWave osc;
    osc.setFrequency (441.0); // 100-sample period at 44100 Hz
    EXPECT_DOUBLE_EQ (osc.getRate(), 20.48);

    for (int i = 0; i < 25; ++i)
        osc.tick();
    EXPECT_NEAR (osc.tick(), 1.0, 1e-6);

    osc.reset();
    EXPECT_EQ (osc.getTime(), 0.0);
    EXPECT_EQ (osc.lastOut()[0], 0.0);

    osc.addPhaseOffset (0.25);
    EXPECT_EQ (osc.getTime(), 512.0);
    osc.addPhaseOffset (0.5); // moves by the difference to the previous offset
    EXPECT_EQ (osc.getTime(), 1024.0);
}
