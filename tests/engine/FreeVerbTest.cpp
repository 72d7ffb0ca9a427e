// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestHelpers.h"

#include "stk/FreeVerb.h"

#include <iterator>
#include <memory>
#include <random>
#include <vector>

using namespace stk;

using FreeVerbTest = ::testing::Test;

TEST_F (FreeVerbTest, DelayLengthsFollowTheRateAtConstruction)
{
    struct Case
    {
        double rate;
        unsigned long combs[8];
        unsigned long allPasses[4];
    };

    // At 48000 Hz each 44100 Hz length is scaled by 48000/44100 and truncated. For example, 1617
    // becomes exactly 1760, and 225 becomes 244.9, which truncates to 244.
    const Case cases[] = {
        { 44100.0, { 1617, 1557, 1491, 1422, 1356, 1277, 1188, 1116 }, { 225, 556, 441, 341 } },
        { 48000.0, { 1760, 1694, 1622, 1547, 1475, 1389, 1293, 1214 }, { 244, 605, 480, 371 } },
    };

    for (const auto& c : cases)
    {
        // Two reverbs in a row: the second must not be scaled twice.
        for (int round = 0; round < 2; ++round)
        {
            FreeVerb reverb (c.rate);
            for (int i = 0; i < 8; ++i)
            {
                EXPECT_EQ (reverb.getCombLength (i, false), c.combs[i]) << c.rate << " comb " << i;
                // The second channel's lines are each 23 samples longer than the first channel's.
                EXPECT_EQ (reverb.getCombLength (i, true), c.combs[i] + 23);
            }
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_EQ (reverb.getAllPassLength (i, false), c.allPasses[i]) << c.rate << " all-pass " << i;
                EXPECT_EQ (reverb.getAllPassLength (i, true), c.allPasses[i] + 23);
            }
        }
    }
}

TEST_F (FreeVerbTest, HighRatesEnlargeTheDelayLines)
{
    auto reverb = std::make_unique<FreeVerb> (192000.0);
    // At 192000 Hz the first comb is 1617 × 192000/44100 = 7040 samples, plus 23 in the second
    // channel.
    EXPECT_EQ (reverb->getCombLength (0, true), 7040u + 23u);
}

TEST_F (FreeVerbTest, MixIsClampedWithAMessage)
{
    FreeVerb reverb;

    EXPECT_EQ (stderrOf ([&] { reverb.setEffectMix (1.5); }),
               "\nEffect::setEffectMix: mix parameter is greater than 1.0 ... setting to one!\n");
    EXPECT_EQ (reverb.getEffectMix(), 1.0);
    // The clamped mix of 1.0 leaves no dry signal; below, a clamped mix of 0 gives full dry.
    EXPECT_EQ (reverb.getDry(), 0.0);

    EXPECT_EQ (stderrOf ([&] { reverb.setEffectMix (-0.5); }),
               "\nEffect::setEffectMix: mix parameter is less than zero ... setting to zero!\n");
    EXPECT_EQ (reverb.getEffectMix(), 0.0);
    EXPECT_EQ (reverb.getDry(), 1.0);
}

TEST_F (FreeVerbTest, GainsKeepTheScaledRatioAndSplitByWidth)
{
    FreeVerb reverb;
    reverb.setWidth (0.5);
    reverb.setEffectMix (0.4);

    const double wet = 1.2 / (1.2 + 1.2);        // 3 × 0.4 against 2 × 0.6
    const double dry = 1.2 / (wet + 1.2);        // divided by the new wet plus dry
    EXPECT_DOUBLE_EQ (reverb.getWet1(), wet * 0.75);
    // Width 0.5 splits the wet gain of 0.5 into (1 + 0.5)/2 = 0.75 and (1 − 0.5)/2 = 0.25 of it.
    EXPECT_DOUBLE_EQ (reverb.getWet2(), wet * 0.25);
    EXPECT_DOUBLE_EQ (reverb.getDry(), dry);

    reverb.setDamping (0.5);
    // b0 = 1 + a1, so the comb lowpass keeps unity gain at DC.
    EXPECT_DOUBLE_EQ (reverb.getCombLowpass (3, true).getB0(), 0.8);
    EXPECT_DOUBLE_EQ (reverb.getCombLowpass (3, true).getA1(), -0.2);
}

TEST_F (FreeVerbTest, DryMixPassesTheInputAndWetTailDecays)
{
    FreeVerb reverb;
    reverb.setEffectMix (0.0);
    // With mix 0, each channel passes its input unchanged.
    EXPECT_EQ (reverb.tick (0.25, -0.5, 0), 0.25);
    EXPECT_EQ (reverb.lastOut()[1], -0.5);

    reverb.setEffectMix (1.0);
    // clear() empties the lines so that the tail comes only from the single impulse that follows.
    reverb.clear();
    reverb.tick (1.0, 1.0, 0);
    double early = 0.0, late = 0.0;
    for (int i = 0; i < 44100 * 4; ++i)
    {
        const double y = std::abs (reverb.tick (0.0, 0.0, 0));
        (i < 44100 ? early : late) = std::max (i < 44100 ? early : late, y);
    }
    EXPECT_GT (early, 0.0);
    EXPECT_LT (late, early);
}

TEST_F (FreeVerbTest, BlocksMatchSampleBySampleTicks)
{
    // Runs longer than the shortest delay line (at 8000 Hz it is 40 samples) must be split, and a block may
    // end anywhere in a delay line's buffer.
    const int blockLengths[] = { 1, 7, 39, 40, 41, 128, 300 };

    for (const double rate : { 8000.0, 44100.0, 192000.0 })
    {
        FreeVerb blocks (rate), ticks (rate);
        for (auto* r : { &blocks, &ticks })
        {
            r->setRoomSize (0.9);
            r->setDamping (0.3);
            r->setEffectMix (0.6);
        }

        std::mt19937 random (7);
        std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
        for (int round = 0; round < 12; ++round)
        {
            // The block lengths cycle, and every third round feeds silence to the right input.
            // This tests odd lengths, lengths around 40, and one-sided input.
            const int n = blockLengths[round % std::size (blockLengths)];
            std::vector<float> inL (static_cast<std::size_t> (n)), inR (inL.size());
            for (std::size_t i = 0; i < inL.size(); ++i)
                inL[i] = sample (random), inR[i] = round % 3 == 0 ? 0.0f : sample (random);

            std::vector<double> outL (inL.size()), outR (inL.size());
            // The block runs on float input into double output, but it must match the per-sample
            // ticks bit for bit.
            blocks.tickBlock (inL.data(), inR.data(), outL.data(), outR.data(), n);

            for (int i = 0; i < n; ++i)
            {
                ticks.tick (inL[static_cast<std::size_t> (i)], inR[static_cast<std::size_t> (i)]);
                ASSERT_EQ (outL[static_cast<std::size_t> (i)], ticks.lastOut()[0]) << rate << " Hz, round " << round << ", frame " << i;
                ASSERT_EQ (outR[static_cast<std::size_t> (i)], ticks.lastOut()[1]) << rate << " Hz, round " << round << ", frame " << i;
            }
            // After the block, lastOut() must equal the last ticked frame, so state carried across
            // blocks agrees too.
            ASSERT_EQ (blocks.lastOut()[0], ticks.lastOut()[0]);
            ASSERT_EQ (blocks.lastOut()[1], ticks.lastOut()[1]);
        }
    }
}
