// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestHelpers.h"

#include "stk/ADSR.h"

using namespace stk;

using ADSRTest = ::testing::Test;

// The attack takes ceil(44.1) = 45 ticks: after 44 ticks the level is 44/44.1, short of 1.0, so
// only the 45th tick reaches the peak and leaves the state.
TEST_F (ADSRTest, GoesThroughAttackDecaySustainWithSquaredOutput)
{
    ADSR env;
    env.setEnvelopeTimes (0.001, 0.01, 0.5, 0.01); // attack 44.1 samples, decay 441 samples to 0.5
    env.keyOn();

    int samples = 0;
    double out = 0.0;
    while (env.getState() == ADSR::ATTACK)
    {
        out = env.tick();
        ++samples;
    }
    EXPECT_EQ (samples, 45);
    // The peak is exactly 1.0, not an overshoot of it, so the level is held at the target as the
    // attack ends.
    EXPECT_EQ (env.getValue(), 1.0);
    EXPECT_EQ (out, 1.0);

    while (env.getState() == ADSR::DECAY)
        out = env.tick();
    EXPECT_EQ (env.getState(), ADSR::SUSTAIN);
    EXPECT_EQ (env.getValue(), 0.5);
    EXPECT_EQ (out, 0.25) << "the output is the square of the level";
    // tick() returns the squared level, while lastOut() keeps the unsquared level of 0.5.
    EXPECT_EQ (env.lastOut()[0], 0.5);
}

TEST_F (ADSRTest, ReleaseFromHalfTakesFortyMilliseconds)
{
    ADSR env;
    env.setEnvelopeTimes (0.001, 1.0, 0.5, 0.04);
    // No keyOn is made: from level 0, setTarget(0.5) starts a rise to 0.5, so the loop below ends
    // at the sustain state.
    env.setTarget (0.5);
    while (env.getState() != ADSR::SUSTAIN)
        env.tick();

    env.keyOff();
    int samples = 0;
    // The 5000-tick cap stops the loop if the envelope never goes idle.
    while (env.getState() != ADSR::IDLE && samples < 5000)
    {
        env.tick();
        ++samples;
    }
    // Releasing from 0.5 takes 0.04 s × 44100 = 1764 steps; rounding in the repeated decrements
    // can need a 1765th tick.
    EXPECT_TRUE (samples == 1764 || samples == 1765) << samples;
    EXPECT_EQ (env.getValue(), 0.0);
}

TEST_F (ADSRTest, DecayBelowSustainRisesToIt)
{
    ADSR env;
    env.setEnvelopeTimes (0.001, 0.01, 0.0, 0.01);
    env.setTarget (0.6); // value 0 < 0.6: attack towards it
    while (env.getState() != ADSR::SUSTAIN)
        env.tick();
    EXPECT_EQ (env.getValue(), 0.6);

    // The envelope is forced into decay at 0.2, below the 0.6 sustain level, so the decay has to
    // climb to the level instead of falling past it.
    env.setStateAndValue (ADSR::DECAY, 0.2);
    while (env.getState() == ADSR::DECAY)
        env.tick();
    EXPECT_EQ (env.getValue(), 0.6);
}

TEST_F (ADSRTest, RefusedArgumentsReportAndKeepTheOldValues)
{
    ADSR env;
    const double decay = env.getDecayRate();

    EXPECT_EQ (stderrOf ([&] { env.setDecayTime (0.0); }), "\nADSR::setDecayTime: negative or zero times not allowed!\n");
    EXPECT_EQ (env.getDecayRate(), decay);

    EXPECT_EQ (stderrOf ([&] { env.setTarget (-0.1); }), "\nADSR::setTarget: negative target not allowed!\n");
    // 0.5 is the default sustain level, and the refused target leaves it unchanged.
    EXPECT_EQ (env.getSustainLevel(), 0.5);
}

TEST_F (ADSRTest, AttackContinuesFromTheCurrentLevel)
{
    ADSR env;
    env.setEnvelopeTimes (0.01, 1.0, 0.0, 0.04);
    env.keyOn();
    for (int i = 0; i < 100; ++i)
        env.tick();
    const double level = env.getValue();

    env.keyOff();
    // After 100 of the 441 attack samples, the level is about 100/441. A new keyOn during release
    // must start the attack from that level, so a single tick must rise above it.
    env.keyOn();
    env.tick();
    EXPECT_GT (env.getValue(), level);
}
