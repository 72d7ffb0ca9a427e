#include "TestHelpers.h"

#include "stk/ADSR.h"
#include "stk/SineWave.h"

#include <memory>

using namespace stk;

using StkTest = AtRate44100;

TEST_F (StkTest, ErrorPathWritesNewlineTextNewlineToStandardError)
{
    EXPECT_EQ (stderrOf ([] { Stk::handleError ("something broke", StkError::WARNING); }), "\nsomething broke\n");
}

TEST_F (StkTest, RateChangeRescalesEveryRegisteredObject)
{
    ADSR envelope;
    envelope.setEnvelopeTimes (0.01, 0.2, 0.5, 0.1);
    SineWave oscillator;
    oscillator.setFrequency (441.0);

    const double attack = envelope.getAttackRate(), decay = envelope.getDecayRate(), release = envelope.getReleaseRate();
    const double rate = oscillator.getRate();

    Stk::setSampleRate (88200.0);
    EXPECT_EQ (Stk::sampleRate(), 88200.0);
    EXPECT_EQ (envelope.getAttackRate(), attack / 2);
    EXPECT_EQ (envelope.getDecayRate(), decay / 2);
    EXPECT_EQ (envelope.getReleaseRate(), release / 2);
    EXPECT_EQ (oscillator.getRate(), rate / 2);
}

TEST_F (StkTest, RateChangeIgnoresNonPositiveAndUnchangedRates)
{
    SineWave oscillator;
    oscillator.setFrequency (441.0);
    const double rate = oscillator.getRate();

    for (double bad : { 0.0, -48000.0, 44100.0 })
    {
        Stk::setSampleRate (bad);
        EXPECT_EQ (Stk::sampleRate(), 44100.0);
        EXPECT_EQ (oscillator.getRate(), rate);
    }
}

TEST_F (StkTest, DestroyedObjectsLeaveTheAlertList)
{
    auto doomed = std::make_unique<SineWave>();
    SineWave survivor;
    survivor.setFrequency (100.0);
    doomed.reset();

    Stk::setSampleRate (48000.0); // would touch freed memory if the dead oscillator were still listed
    EXPECT_DOUBLE_EQ (survivor.getRate(), 100.0 * 2048 / 48000.0);
}

TEST_F (StkTest, FramesResizeToZeroedInterleavedBlocks)
{
    StkFrames frames (4, 2);
    frames (3, 1) = 7.0;
    EXPECT_EQ (frames[7], 7.0);

    frames.resize (2, 3);
    EXPECT_EQ (frames.getSize(), 6u);
    for (std::size_t i = 0; i < frames.getSize(); ++i)
        EXPECT_EQ (frames[i], 0.0);

    frames.resize (10, 2);
    EXPECT_EQ (frames.getSize(), 20u);
    EXPECT_EQ (frames.getDataRate(), 44100.0);
}
