// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestHelpers.h"

#include "stk/Delay.h"
#include "stk/OnePole.h"
#include "stk/TwoZero.h"

using namespace stk;

using FilterTest = ::testing::Test;

TEST_F (FilterTest, OnePoleRecursion)
{
    OnePole lp;
    // With b0 = 0.25 and a1 = -0.75, y = 0.25x + 0.75y[n-1]. An input of 1 gives 0.25, then 0
    // gives 0.75 × 0.25 = 0.1875.
    lp.setCoefficients (0.25, -0.75);
    EXPECT_EQ (lp.tick (1.0), 0.25);
    EXPECT_EQ (lp.tick (0.0), 0.1875);
    lp.setGain (2.0);
    // The gain scales only the input term: 2 × 0.25 × 1 plus the unscaled feedback 0.75 × 0.1875.
    EXPECT_EQ (lp.tick (1.0), 0.5 + 0.75 * 0.1875);

    lp.clear();
    // clear() zeroes the stored output, so a zero input then gives exactly 0.
    EXPECT_EQ (lp.tick (0.0), 0.0);
}

TEST_F (FilterTest, OnePoleRefusesUnstableCoefficients)
{
    OnePole lp;
    lp.setCoefficients (0.5, -0.5);

    // a1 = 1.0 and a1 = -1.5 are both refused with a message. The coefficients set just above must
    // survive each refusal.
    for (double a1 : { 1.0, -1.5 })
    {
        const auto err = stderrOf ([&] { lp.setCoefficients (0.1, a1); });
        EXPECT_NE (err.find ("OnePole::setCoefficients: a1 argument ("), std::string::npos) << err;
        EXPECT_NE (err.find (") should be less than 1.0!"), std::string::npos) << err;
        EXPECT_EQ (lp.getB0(), 0.5);
        EXPECT_EQ (lp.getA1(), -0.5);
    }
}

TEST_F (FilterTest, DelayLineOutputsInputAfterItsLength)
{
    Delay line;
    EXPECT_EQ (line.getMaximumDelay(), 4095u);
    line.setDelay (3);

    const double in[] = { 1.0, 2.0, 3.0, 4.0, 5.0, 6.0 };
    const double out[] = { 0.0, 0.0, 0.0, 1.0, 2.0, 3.0 };
    for (int i = 0; i < 6; ++i)
    {
        // nextOut() shows the value the next tick will return without moving the line forward.
        EXPECT_EQ (line.nextOut(), out[i]);
        EXPECT_EQ (line.tick (in[i]), out[i]);
    }
}

TEST_F (FilterTest, DelayLineWrapsAroundItsBuffer)
{
    Delay line (4095);
    for (int i = 0; i < 4095; ++i)
        line.tick (i);
    // Inputs 0 to 4094 were written. With a 4095-sample delay, the first wrapped read returns the
    // first input, 0, and the next returns 1.
    EXPECT_EQ (line.tick (-1.0), 0.0);
    EXPECT_EQ (line.tick (-2.0), 1.0);
}

TEST_F (FilterTest, DelayLineRefusesTooLongDelaysAndGrowsOnRequest)
{
    Delay line;
    line.setDelay (10);
    EXPECT_EQ (stderrOf ([&] { line.setDelay (5000); }), "\nDelay::setDelay: argument (5000) greater than maximum!\n\n");
    // The refused length leaves the earlier delay of 10 in place.
    EXPECT_EQ (line.getDelay(), 10u);

    line.setMaximumDelay (5000);
    EXPECT_EQ (line.getMaximumDelay(), 5000u);
    line.setDelay (5000);
    EXPECT_EQ (line.getDelay(), 5000u);
    line.tick (1.0);
    // After growing the line, an impulse comes back after exactly 5000 ticks: the 4999 ticks in
    // between all return 0.
    for (int i = 0; i < 4999; ++i)
        EXPECT_EQ (line.tick (0.0), 0.0);
    EXPECT_EQ (line.tick (0.0), 1.0);
}

TEST_F (FilterTest, TwoZeroIsAThreeTapFir)
{
    TwoZero fir;
    fir.setCoefficients (1.0, 0.5, 0.25);
    // A unit impulse reads the three coefficients back in turn, then 0, since there is no
    // feedback.
    EXPECT_EQ (fir.tick (1.0), 1.0);
    EXPECT_EQ (fir.tick (0.0), 0.5);
    EXPECT_EQ (fir.tick (0.0), 0.25);
    EXPECT_EQ (fir.tick (0.0), 0.0);
}
