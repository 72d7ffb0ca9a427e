// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestHelpers.h"

#include "stk/ADSR.h"
#include "stk/SineWave.h"

#include <limits>

using namespace stk;

using StkTest = ::testing::Test;

TEST_F (StkTest, ErrorPathWritesNewlineTextNewlineToStandardError)
{
    // The message is written with a newline before and after it.
    EXPECT_EQ (stderrOf ([] { Stk::handleError ("something broke", StkError::WARNING); }), "\nsomething broke\n");
}

// Each object has its own rate: changing one rescales that object (and what it owns), nothing else.
TEST_F (StkTest, RateChangeRescalesThatObjectOnly)
{
    // Two envelopes with the same times: changing one must leave the other at the default rate
    // with its original attack rate.
    ADSR envelope, other;
    envelope.setEnvelopeTimes (0.01, 0.2, 0.5, 0.1);
    other.setEnvelopeTimes (0.01, 0.2, 0.5, 0.1);
    SineWave oscillator;
    oscillator.setFrequency (441.0);

    const double attack = envelope.getAttackRate(), decay = envelope.getDecayRate(), release = envelope.getReleaseRate();
    const double rate = oscillator.getRate();

    envelope.setSampleRate (88200.0);
    oscillator.setSampleRate (88200.0);
    EXPECT_EQ (envelope.sampleRate(), 88200.0);
    // Doubling the sample rate halves every per-sample rate exactly.
    EXPECT_EQ (envelope.getAttackRate(), attack / 2);
    EXPECT_EQ (envelope.getDecayRate(), decay / 2);
    EXPECT_EQ (envelope.getReleaseRate(), release / 2);
    EXPECT_EQ (oscillator.getRate(), rate / 2);
    EXPECT_EQ (other.sampleRate(), Stk::defaultSampleRate);
    EXPECT_EQ (other.getAttackRate(), attack);
}

TEST_F (StkTest, RateChangeIgnoresNonPositiveNonFiniteAndUnchangedRates)
{
    SineWave oscillator;
    oscillator.setFrequency (441.0);
    const double rate = oscillator.getRate();

    // Zero, a negative rate, the unchanged 44100, NaN and infinity all leave both the rate and the
    // oscillator's step untouched.
    for (double bad : { 0.0, -48000.0, 44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        oscillator.setSampleRate (bad);
        EXPECT_EQ (oscillator.sampleRate(), 44100.0);
        EXPECT_EQ (oscillator.getRate(), rate);
    }
}

TEST_F (StkTest, FramesResizeToZeroedInterleavedBlocks)
{
    StkFrames frames (4, 2);
    // Samples are interleaved: frame 3, channel 1 is at index 3 × 2 + 1 = 7.
    frames (3, 1) = 7.0;
    EXPECT_EQ (frames[7], 7.0);

    // A resize zeroes the data, and its size is frames × channels (2 × 3 = 6).
    frames.resize (2, 3);
    EXPECT_EQ (frames.getSize(), 6u);
    for (std::size_t i = 0; i < frames.getSize(); ++i)
        EXPECT_EQ (frames[i], 0.0);

    frames.resize (10, 2);
    EXPECT_EQ (frames.getSize(), 20u);
    // The data rate stays at the 44100 default after resizing.
    EXPECT_EQ (frames.getDataRate(), 44100.0);
}
