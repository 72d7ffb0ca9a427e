// SPDX-License-Identifier: GPL-3.0-or-later
// Stereo reverb: eight damped combs and four all-passes per side.
#pragma once

#include "Delay.h"
#include "Effect.h"
#include "OnePole.h"

namespace stk
{

/** Schroeder–Moorer style stereo reverb. Delay lengths are fixed from the rate it is built at. */
class FreeVerb : public Effect
{
public:
    static constexpr int numCombs = 8;
    static constexpr int numAllPasses = 4;
    static constexpr int stereoSpread = 23;
    static constexpr double fixedGain = 0.015;
    static constexpr double scaleWet = 3.0;
    static constexpr double scaleDry = 2.0;
    static constexpr double scaleDamp = 0.4;
    static constexpr double scaleRoom = 0.28;
    static constexpr double offsetRoom = 0.7;

    /** Comb and all-pass lengths at 44100 Hz. */
    static constexpr int combTuning[numCombs] = { 1617, 1557, 1491, 1422, 1356, 1277, 1188, 1116 };
    static constexpr int allPassTuning[numAllPasses] = { 225, 556, 441, 341 };

    /** A reverb whose delay lengths are scaled to the rate it is built at; they stay as they are when its
        instrument later runs at another rate. */
    explicit FreeVerb (double constructionRate = Stk::defaultSampleRate);

    /** Sets the mix (clamped) and recomputes the gains. */
    void setEffectMix (double mix) override;

    /** Room size 0–1 (stored scaled and offset). */
    void setRoomSize (double value);

    /** Damping 0–1 (stored scaled). */
    void setDamping (double value);

    /** Stereo width 0–1. */
    void setWidth (double value);

    /** Frozen mode: infinite sustain, no new input. */
    void setMode (bool isFrozen);

    /** numFrames stereo samples, with the outputs of numFrames tick() calls in left and right; lastOut() ends
        as tick() would leave it. Runs no longer than the shortest delay line are done line by line. */
    void tickBlock (const float* inputLeft, const float* inputRight, double* left, double* right, int numFrames) noexcept;

    /** Recomputes gains, room size and damping from the stored settings. */
    void update();

    /** Zeroes all delay lines and the output frame. */
    void clear() override;

    /** Sets every state to exact zero, the damping filters' included (clear() leaves those). */
    void silence();

    /** Whether all delay lines and damping filters hold only zeros: with silence coming in, the output is then
        zero and the state stays so. */
    bool holdsOnlyZeros() const noexcept
    {
        for (int i = 0; i < numCombs; ++i)
            if (combLowpassL[i].getState() != 0.0 || combLowpassR[i].getState() != 0.0 || ! combDelayL[i].holdsOnlyZeros()
                || ! combDelayR[i].holdsOnlyZeros())
                return false;
        for (int i = 0; i < numAllPasses; ++i)
            if (! allPassDelayL[i].holdsOnlyZeros() || ! allPassDelayR[i].holdsOnlyZeros())
                return false;
        return true;
    }

    /** One stereo sample; both outputs land in lastOut(), the one for channel is returned. */
    double tick (double inputLeft, double inputRight, unsigned int channel = 0) noexcept
    {
        // Settings in locals: the compiler cannot know the delay lines' stores leave them alone.
        const double room = roomSize;
        const double g = allpassCoefficient;
        const double input = (inputLeft + inputRight) * inputGain;
        double outL = 0.0;
        double outR = 0.0;

        for (int i = 0; i < numCombs; ++i)
        {
            const double yl = input + room * combLowpassL[i].tick (combDelayL[i].nextOut());
            combDelayL[i].tick (yl);
            outL += yl;

            const double yr = input + room * combLowpassR[i].tick (combDelayR[i].nextOut());
            combDelayR[i].tick (yr);
            outR += yr;
        }

        for (int i = 0; i < numAllPasses; ++i)
        {
            const double vml = allPassDelayL[i].nextOut();
            const double vl = outL + g * vml;
            allPassDelayL[i].tick (vl);
            outL = -vl + (1.0 + g) * vml;

            const double vmr = allPassDelayR[i].nextOut();
            const double vr = outR + g * vmr;
            allPassDelayR[i].tick (vr);
            outR = -vr + (1.0 + g) * vmr;
        }

        const double left = outL * wet1 + outR * wet2 + inputLeft * dry;
        const double right = outR * wet1 + outL * wet2 + inputRight * dry;
        lastFrame[0] = left;
        lastFrame[1] = right;
        return channel == 0 ? left : right;
    }

    unsigned long getCombLength (int i, bool right) const noexcept { return (right ? combDelayR : combDelayL)[i].getDelay(); }
    unsigned long getAllPassLength (int i, bool right) const noexcept { return (right ? allPassDelayR : allPassDelayL)[i].getDelay(); }
    double getWet1() const noexcept { return wet1; }
    double getWet2() const noexcept { return wet2; }
    double getDry() const noexcept { return dry; }
    double getRoomSize() const noexcept { return roomSize; }
    double getDamping() const noexcept { return damping; }
    const OnePole& getCombLowpass (int i, bool right) const noexcept { return (right ? combLowpassR : combLowpassL)[i]; }

private:
    double allpassCoefficient = 0.5;
    double inputGain = fixedGain;
    double roomSizeStored = 0.0;
    double roomSize = 0.0;
    double dampingStored = 0.0;
    double damping = 0.0;
    double wet1 = 0.0;
    double wet2 = 0.0;
    double dry = 0.0;
    double width = 1.0;
    bool frozen = false;

    // The longest run tickBlock() does line by line: every read then precedes the run's writes.
    static constexpr int maxRun = 128;
    int longestRun = 0;
    double runInput[maxRun], runLeft[maxRun], runRight[maxRun], runDelayed[maxRun], runWritten[maxRun];
    double runComb[2 * numCombs][maxRun];

    void combsRun (int n) noexcept;
    void allPassRun (Delay& delay, double* sum, int n) noexcept;

    Delay combDelayL[numCombs];
    Delay combDelayR[numCombs];
    OnePole combLowpassL[numCombs];
    OnePole combLowpassR[numCombs];
    Delay allPassDelayL[numAllPasses];
    Delay allPassDelayR[numAllPasses];
};

} // namespace stk
