// SPDX-License-Identifier: GPL-3.0-or-later
#include "FreeVerb.h"

#include "WideVectorClones.h"

#include <algorithm>
#include <cmath>

namespace stk
{

FreeVerb::FreeVerb (double constructionRate)
{
    // The rate is set first because the delay lengths below are scaled from it.
    setSampleRate (constructionRate);
    effectMix = 0.75;
    roomSizeStored = 0.75 * scaleRoom + offsetRoom;
    dampingStored = 0.25 * scaleDamp;
    width = 1.0;
    frozen = false;
    // update() derives the gains and damping coefficients from the values just stored. The
    // defaults give room 0.75 × 0.28 + 0.7 = 0.91 and damping 0.25 × 0.4 = 0.1.
    update();

    inputGain = fixedGain;
    allpassCoefficient = 0.5;

    // Lengths are scaled from the 44100 Hz tables, which stay untouched, so every reverb built at one
    // rate gets the same lengths.
    const double scale = Stk::sampleRate() / 44100.0;

    for (int i = 0; i < numCombs; ++i)
    {
        // At 48000 Hz, comb 0 gets floor(1617 × 48000 / 44100) = 1760 samples on the left and 1783
        // on the right.
        const auto length = static_cast<unsigned long> (std::floor (scale * combTuning[i]));
        combDelayL[i].setMaximumDelay (length);
        combDelayL[i].setDelay (length);
        combDelayR[i].setMaximumDelay (length + stereoSpread);
        combDelayR[i].setDelay (length + stereoSpread);
    }

    for (int i = 0; i < numAllPasses; ++i)
    {
        const auto length = static_cast<unsigned long> (std::floor (scale * allPassTuning[i]));
        allPassDelayL[i].setMaximumDelay (length);
        allPassDelayL[i].setDelay (length);
        allPassDelayR[i].setMaximumDelay (length + stereoSpread);
        allPassDelayR[i].setDelay (length + stereoSpread);
    }

    // A run may be no longer than the shortest line and is capped at maxRun. At 44100 Hz the
    // shortest line is the 225-sample all-pass, so runs are 128 frames; below about 25 kHz that
    // all-pass drops under 128 and sets the limit.
    unsigned long shortest = maxRun;
    for (int i = 0; i < numCombs; ++i)
        shortest = std::min ({ shortest, combDelayL[i].getDelay(), combDelayR[i].getDelay() });
    for (int i = 0; i < numAllPasses; ++i)
        shortest = std::min ({ shortest, allPassDelayL[i].getDelay(), allPassDelayR[i].getDelay() });
    longestRun = static_cast<int> (shortest);
}

namespace
{
    // A comb's new delay-line inputs, added to the side's sum (separate arrays, so the loop vectorises).
    void combOutputs (const double* __restrict input, const double* __restrict filtered, double room,
                      double* __restrict sum, double* __restrict written, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            written[i] = input[i] + room * filtered[i];
            sum[i] += written[i];
        }
    }
} // namespace

ORVEL_WIDE_VECTOR_CLONES void FreeVerb::combsRun (int n) noexcept
{
    // Lines are interleaved, with even entries left and odd entries right; the mixing loop below
    // relies on this to pick its sum.
    constexpr int lines = 2 * numCombs;
    Delay* delays[lines];
    OnePole* lowpasses[lines];
    for (int c = 0; c < numCombs; ++c)
    {
        delays[2 * c] = &combDelayL[c], lowpasses[2 * c] = &combLowpassL[c];
        delays[2 * c + 1] = &combDelayR[c], lowpasses[2 * c + 1] = &combLowpassR[c];
    }

    // Every line's outputs for the whole run are read before any line is written; the run length
    // keeps these reads ahead of the new samples.
    for (int c = 0; c < lines; ++c)
        delays[c]->peekOutputs (runComb[c], static_cast<std::size_t> (n));

    // The damping low-passes are recursive: eight at a time advance frame by frame side by side, so that their
    // dependency chains overlap instead of following one another. update() gives all of them the same
    // coefficients, which stay in registers with the eight states.
    const double g = combLowpassL[0].getGain(), b = combLowpassL[0].getB0(), a = combLowpassL[0].getA1();
    constexpr int side = 8;
    for (int first = 0; first < lines; first += side)
    {
        double y[side];
        double* x[side];
        for (int c = 0; c < side; ++c)
            y[c] = lowpasses[first + c]->getState(), x[c] = runComb[first + c];

        // This is the same recurrence as OnePole::tick, and each filtered sample is written back
        // over the comb output it came from.
        for (int i = 0; i < n; ++i)
        {
#pragma GCC unroll 8
            for (int c = 0; c < side; ++c)
                x[c][i] = y[c] = b * (g * x[c][i]) - a * y[c];
        }

        // The final states go back into the filters, so the next run or tick() continues from
        // them.
        for (int c = 0; c < side; ++c)
            lowpasses[first + c]->setState (y[c]);
    }

    for (int c = 0; c < lines; ++c)
    {
        // runWritten is shared scratch space: each line's inputs go into its delay before the next
        // line overwrites them.
        combOutputs (runInput, runComb[c], roomSize, c % 2 == 0 ? runLeft : runRight, runWritten, n);
        delays[c]->writeInputs (runWritten, static_cast<std::size_t> (n));
    }
}

ORVEL_WIDE_VECTOR_CLONES void FreeVerb::allPassRun (Delay& delay, double* sum, int n) noexcept
{
    const double g = allpassCoefficient;
    // This is the same all-pass step as tick(), done over the whole run, with sum updated in
    // place.
    delay.peekOutputs (runDelayed, static_cast<std::size_t> (n));
    for (int i = 0; i < n; ++i)
    {
        runWritten[i] = sum[i] + g * runDelayed[i];
        sum[i] = -runWritten[i] + (1.0 + g) * runDelayed[i];
    }
    delay.writeInputs (runWritten, static_cast<std::size_t> (n));
}

ORVEL_WIDE_VECTOR_CLONES void FreeVerb::tickBlock (const float* inputLeft, const float* inputRight, double* left, double* right, int numFrames) noexcept
{
    // With a zero-length line no run fits, so every frame goes through tick().
    if (longestRun < 1)
    {
        for (int i = 0; i < numFrames; ++i)
        {
            tick (inputLeft[i], inputRight[i]);
            left[i] = lastFrame[0];
            right[i] = lastFrame[1];
        }
        return;
    }

    for (int done = 0; done < numFrames;)
    {
        const int n = std::min (longestRun, numFrames - done);
        const float* inL = inputLeft + done;
        const float* inR = inputRight + done;

        for (int i = 0; i < n; ++i)
        {
            // Both inputs feed the combs as one mono signal scaled by inputGain, and frozen mode
            // makes that gain 0.
            runInput[i] = (static_cast<double> (inL[i]) + static_cast<double> (inR[i])) * inputGain;
            runLeft[i] = 0.0;
            runRight[i] = 0.0;
        }

        combsRun (n);

        for (int a = 0; a < numAllPasses; ++a)
        {
            allPassRun (allPassDelayL[a], runLeft, n);
            allPassRun (allPassDelayR[a], runRight, n);
        }

        for (int i = 0; i < n; ++i)
        {
            // wet2 feeds each side from the other. At width 1 it is 0; at width 0 both sides get
            // the same wet mix.
            left[done + i] = runLeft[i] * wet1 + runRight[i] * wet2 + static_cast<double> (inL[i]) * dry;
            right[done + i] = runRight[i] * wet1 + runLeft[i] * wet2 + static_cast<double> (inR[i]) * dry;
        }

        done += n;
    }

    // With no frames, lastFrame keeps its previous values.
    if (numFrames > 0)
    {
        lastFrame[0] = left[numFrames - 1];
        lastFrame[1] = right[numFrames - 1];
    }
}

void FreeVerb::setEffectMix (double mix)
{
    Effect::setEffectMix (mix);
    update();
}

void FreeVerb::setRoomSize (double value)
{
    roomSizeStored = value * scaleRoom + offsetRoom;
    update();
}

void FreeVerb::setDamping (double value)
{
    dampingStored = value * scaleDamp;
    update();
}

void FreeVerb::setWidth (double value)
{
    width = value;
    update();
}

void FreeVerb::setMode (bool isFrozen)
{
    frozen = isFrozen;
    update();
}

void FreeVerb::update()
{
    double wet = scaleWet * effectMix;
    dry = scaleDry * (1.0 - effectMix);

    // The two gains sum to one while keeping the ratio of the scaled values.
    wet = wet / (wet + dry);
    dry = dry / (wet + dry);

    // Width 1 gives wet1 = wet and wet2 = 0, while width 0 gives both wet / 2.
    wet1 = wet * (width / 2.0 + 0.5);
    wet2 = wet * (1.0 - width) / 2.0;

    // In frozen mode, feedback 1 and no damping keep the combs' contents circulating, and input
    // gain 0 lets nothing new in.
    if (frozen)
    {
        roomSize = 1.0;
        damping = 0.0;
        inputGain = 0.0;
    }
    else
    {
        roomSize = roomSizeStored;
        damping = dampingStored;
        inputGain = fixedGain;
    }

    for (int i = 0; i < numCombs; ++i)
    {
        // The filter is y = (1 − d)·x + d·y[n−1]; damping 0.1 gives b0 = 0.9 and a1 = −0.1.
        combLowpassL[i].setCoefficients (1.0 - damping, -damping);
        combLowpassR[i].setCoefficients (1.0 - damping, -damping);
    }
}

void FreeVerb::silence()
{
    // clear() leaves the damping filters' states as they are, so they are zeroed here as well.
    clear();
    for (int i = 0; i < numCombs; ++i)
    {
        combLowpassL[i].clear();
        combLowpassR[i].clear();
    }
}

void FreeVerb::clear()
{
    for (int i = 0; i < numCombs; ++i)
    {
        combDelayL[i].clear();
        combDelayR[i].clear();
    }

    for (int i = 0; i < numAllPasses; ++i)
    {
        allPassDelayL[i].clear();
        allPassDelayR[i].clear();
    }

    lastFrame[0] = 0.0;
    lastFrame[1] = 0.0;
}

} // namespace stk
