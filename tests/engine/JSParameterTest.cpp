// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter store as a channel uses it: defaults, hand-over at block start, block-long ramps, integer
// parameters and rate changes.
#include "FakeChannel.h"

#include <gtest/gtest.h>

#include <vector>

using namespace FakeInstrument;

TEST (JSParameterTest, ParameterStoreStartsAtDefaultsAndHandsEveryParameterOver)
{
    FakeChannel channel (1);
    // The constructor hands every parameter over once, in index order.
    EXPECT_EQ (channel.handled, (std::vector<int> { 0, 1 }));
    // The real values follow the defaults: 0.5 of 0 to 10 gives 5.0, and 0.25 of 0 to 8 gives 2.
    EXPECT_EQ (channel.getParameterReal (0).f, 5.0f);
    EXPECT_EQ (channel.getParameterReal (1).i, 2);

    channel.setParameterReal (1, JSP_Int (6));
    // Going the other way, 6 of 0 to 8 normalises to 0.75, and 2.5 of 0 to 10 normalises to 0.25.
    EXPECT_EQ (channel.getParameterNormalised (1), 0.75f);
    channel.setParameterReal (0, JSP_Float (2.5f));
    EXPECT_EQ (channel.getParameterNormalised (0), 0.25f);
}

TEST (JSParameterTest, BlockLongRampArrivesAtTheEndOfTheBlock)
{
    FakeChannel channel (1);
    const int n = 64;
    // A ramp time of n/44100 s spans exactly the 64 frames of one block at 44100 Hz.
    channel.setParameter (0, 1.0f, n / 44100.0);
    channel.handled.clear();

    channel.startBlock (0);
    EXPECT_EQ (channel.handled, (std::vector<int> { 0 }));
    // The hand-over happens at startBlock, before the first frame moves the ramp, so the real
    // value is still the default.
    EXPECT_EQ (channel.getParameterReal (0).f, 5.0f) << "handed over at the start of its ramp";

    float previous = 5.0f;
    for (int i = 0; i < n; ++i)
    {
        float frame[2] = {};
        channel.getFrame (static_cast<std::uint64_t> (i), frame);
        const float now = channel.getParameterReal (0).f;
        // The value must rise strictly on every frame of the ramp.
        EXPECT_GT (now, previous);
        previous = now;
    }
    // Float steps leave the ramped value within 2e-6 of the target. Without the flag, the target
    // of exactly 1.0 is returned; with true, the ramped value is returned.
    EXPECT_NEAR (channel.getParameterRecord (0).current, 1.0f, 2e-6f);
    EXPECT_EQ (channel.getParameterNormalised (0), 1.0f);
    EXPECT_NEAR (channel.getParameterNormalised (0, true), 1.0f, 2e-6f);

    // Overshooting stops at the target.
    for (int i = 0; i < 3; ++i)
    {
        float frame[2] = {};
        channel.getFrame (static_cast<std::uint64_t> (n + i), frame);
    }
    // Frames past the ramp's end clamp to exactly the target and end the ramp, so the real value
    // is exactly 10.
    EXPECT_EQ (channel.getParameterRecord (0).current, 1.0f);
    EXPECT_EQ (channel.getParameterRecord (0).ramping, 0);
    EXPECT_EQ (channel.getParameterReal (0).f, 10.0f);
}

TEST (JSParameterTest, IntegerParametersJumpAndRateChangesSnapRamps)
{
    FakeChannel channel (1);
    channel.setParameter (1, 1.0f, 1.0);
    // The 1 s ramp time is ignored: 1.0 of 0 to 8 is applied at once as 8.
    EXPECT_EQ (channel.getParameterReal (1).i, 8) << "integer parameters take the new value at once";

    channel.setParameter (0, 0.0f, 1.0);
    channel.block (10);
    // Ten frames of a one-second ramp toward 0 leave the value well above 0.
    EXPECT_GT (channel.getParameterReal (0).f, 0.0f);

    channel.setSamplerate (48000.0);
    // A rate change snaps a running ramp to its target and clears the ramping flag.
    EXPECT_EQ (channel.getParameterReal (0).f, 0.0f);
    EXPECT_EQ (channel.getParameterRecord (0).ramping, 0);
}
