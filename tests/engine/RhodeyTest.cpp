// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestHelpers.h"

#include "stk/Rhodey.h"

#include <cmath>
#include <vector>

using namespace stk;

using RhodeyTest = ::testing::Test;

TEST_F (RhodeyTest, ConstructionSetsOperatorsGainsAndModulation)
{
    Rhodey tine;
    // The table's top entry is exactly 1; the other entries are checked against it.
    EXPECT_EQ (tine.gainTable[99], 1.0);
    EXPECT_NEAR (tine.gainTable[98], 0.933033, 1e-12);
    EXPECT_EQ (tine.gains[1], tine.gainTable[90]);
    EXPECT_EQ (tine.gains[3], tine.gainTable[67]);
    // Operator 3 runs at 4 × 440 Hz, expressed as table steps per sample for a 2048-entry table at
    // 44100 Hz.
    EXPECT_DOUBLE_EQ (tine.operators[3].getRate(), 4 * 440.0 * 2048 / 44100.0);
    EXPECT_DOUBLE_EQ (tine.vibrato.getRate(), static_cast<double> (0.3f) * 2048 / 44100.0);
    EXPECT_EQ (tine.modulationDepth, static_cast<double> (0.11f));
}

TEST_F (RhodeyTest, NoteOnDerivesLevelModulationAndDecayFromPitchAndVelocity)
{
    Rhodey tine;
    tine.sustainLength = 7.85;
    tine.noteOn (440.0, 1.0);

    // v = 36, k = 0.44, g = trunc (100 / (1 + 0.5 × 0.44³)) = 95, level 1 / 1.44.
    const double level = 1.0 / (1.0 + static_cast<double> (0.44f));
    EXPECT_DOUBLE_EQ (tine.gains[0], level);
    EXPECT_DOUBLE_EQ (tine.gains[1], tine.gainTable[95] * level);
    EXPECT_DOUBLE_EQ (tine.gains[3], tine.gainTable[37] * level);
    // One-pole lowpass at 8 × 440 = 3520 Hz.
    EXPECT_DOUBLE_EQ (tine.lowpassPole, std::exp (-2 * M_PI * 8 * 440.0 / 44100.0));

    // Decay seconds recovered from the per-sample rate. A sustain length of 7.85 gives about 5.45
    // s for this note.
    const double decaySeconds = 1.0 / (tine.envelopes[0]->getDecayRate() * 44100.0);
    EXPECT_NEAR (decaySeconds, 5.45, 0.01);
    EXPECT_EQ (tine.envelopes[1]->getDecayRate(), tine.envelopes[0]->getDecayRate());
    EXPECT_EQ (tine.envelopes[0]->getState(), ADSR::ATTACK);
}

TEST_F (RhodeyTest, TopNoteAtVelocityZeroIsSilent)
{
    Rhodey tine;
    tine.noteOn (12543.853951416, 0.0);
    EXPECT_EQ (tine.gains[0], 0.0);
    EXPECT_EQ (tine.gains[1], 0.0);
    for (int i = 0; i < 2000; ++i)
    {
        ASSERT_EQ (tine.tick (0), 0.0);
        ASSERT_EQ (tine.tick (1), 0.0);
    }
}

TEST_F (RhodeyTest, ZeroSustainLengthReportsAndKeepsTheDecay)
{
    Rhodey tine;
    const double rate = tine.envelopes[0]->getDecayRate();
    tine.sustainLength = 0.0;
    const auto message = "\nADSR::setDecayTime: negative or zero times not allowed!\n";
    // The rejection is printed twice, once for each rejected call, and the old decay rate stays in
    // place.
    EXPECT_EQ (stderrOf ([&] { tine.noteOn (440.0, 1.0); }), std::string (message) + message);
    EXPECT_EQ (tine.envelopes[0]->getDecayRate(), rate);
}

TEST_F (RhodeyTest, RetriggerRestartsPhasesButContinuesEnvelopes)
{
    Rhodey tine;
    tine.noteOn (220.0, 0.8);
    // Each frame is one tick(0) and one tick(1).
    for (int i = 0; i < 500; ++i)
    {
        tine.tick (0);
        tine.tick (1);
    }
    const double level = tine.envelopes[0]->getValue();
    ASSERT_GT (level, 0.5);

    tine.noteOn (330.0, 0.8);
    // A new note restarts the operator phases but leaves the envelope level where it was, so
    // retriggering does not click from zero.
    EXPECT_EQ (tine.operators[0].getTime(), 0.0);
    EXPECT_EQ (tine.operators[1].getTime(), 0.0);
    EXPECT_EQ (tine.envelopes[0]->getValue(), level);
    EXPECT_EQ (tine.baseFrequency, 330.0);
}

// Renders n stereo frames after a strike at 440 Hz.
static std::vector<std::pair<double, double>> render (Rhodey& tine, int n)
{
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < n; ++i)
    {
        const double l = tine.tick (0);
        // l is read first because the order in which emplace_back's arguments are evaluated is
        // unspecified, and tick(0) must come before tick(1).
        out.emplace_back (l, tine.tick (1));
    }
    return out;
}

TEST_F (RhodeyTest, WithoutDepthBothChannelsAreEqual)
{
    Rhodey tine;
    // With zero depth, a 0.3 stereo phase offset must leave both sides identical.
    tine.setModulationDepth (0.0);
    tine.stereoPhaseOffset = 0.3;
    tine.noteOn (440.0, 1.0);
    for (auto [l, r] : render (tine, 3000))
        ASSERT_EQ (l, r);
}

TEST_F (RhodeyTest, HalfCycleOffsetModulatesTheChannelsInOppositePhase)
{
    Rhodey tine;
    tine.setModulationDepth (1.0);
    tine.setModulationSpeed (5.0);
    tine.stereoPhaseOffset = 0.5;
    tine.noteOn (440.0, 1.0);

    // Each side is held × (1 + sine × depth) × 0.5, so the two sides sum to about the held sample.
    double worst = 0.0;
    for (int i = 0; i < 20000; ++i)
    {
        const double l = tine.tick (0);
        const double r = tine.tick (1);
        // Relative error, with a floor of 1e-9 so samples near zero do not divide by almost
        // nothing.
        worst = std::max (worst, std::abs (l + r - tine.heldSample) / std::max (std::abs (tine.heldSample), 1e-9));
    }
    EXPECT_LT (worst, 0.01); // the right side runs one vibrato step later
}

TEST_F (RhodeyTest, ReleaseEndsTheNoteAfterFortyMilliseconds)
{
    Rhodey tine;
    tine.noteOn (440.0, 1.0);
    // 4410 frames: 0.1 s at 44100 Hz before the release.
    render (tine, 4410);
    tine.noteOff (1.0);
    EXPECT_FALSE (tine.isFinished());

    int samples = 0;
    while (! tine.isFinished() && samples < 10000)
    {
        tine.tick (0);
        tine.tick (1);
        ++samples;
    }
    // 1764 samples is 40 ms at 44100 Hz; one sample of slack is allowed.
    EXPECT_TRUE (samples == 1764 || samples == 1765) << samples;
}

TEST_F (RhodeyTest, RateChangeKeepsPitchAndWobbleInHertz)
{
    Rhodey tine;
    tine.noteOn (440.0, 1.0);
    const double carrier = tine.operators[0].getRate();
    const double wobble = tine.vibratoRight.getRate();

    tine.setSampleRate (88200.0);
    // Doubling the rate halves each per-sample step, so pitch and wobble in hertz stay the same.
    EXPECT_EQ (tine.operators[0].getRate(), carrier / 2);
    EXPECT_EQ (tine.vibratoRight.getRate(), wobble / 2);
}

TEST_F (RhodeyTest, BadOperatorIndexAndUnusedControllersReport)
{
    Rhodey tine;
    // Only operators 0 to 3 exist, so index 4 is reported.
    EXPECT_EQ (stderrOf ([&] { tine.setRatio (4, 2.0); }),
               "\nFM:setRatio: waveIndex parameter is greater than the number of operators!\n");

    // Controller 1 goes to modulationDepth, controller 2 to control1, and controller 128 to the
    // sustain levels of envelopes 1 and 3.
    tine.controlChange (1, 64.0);
    EXPECT_EQ (tine.modulationDepth, 0.5);
    tine.controlChange (2, 32.0);
    EXPECT_EQ (tine.control1, 0.5);
    tine.controlChange (128, 64.0);
    EXPECT_EQ (tine.envelopes[1]->getSustainLevel(), 0.5);
    EXPECT_EQ (tine.envelopes[3]->getSustainLevel(), 0.5);
}
