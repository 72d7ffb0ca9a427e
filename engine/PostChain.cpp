// SPDX-License-Identifier: GPL-3.0-or-later
#include "PostChain.h"

#include "ExpBlock.h"
#include "WideVectorClones.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double pi = 3.141592653589793;

    // Keeps the one-pole chains of the band split out of the denormal range on silence.
    constexpr double antiDenormal = 2.3283064370807974e-10;

    void resetBandSplit (PostChain::BandSplitState& s)
    {
        const double low = s.lowCoefficient, high = s.highCoefficient;
        s = {};
        s.lowCoefficient = low, s.highCoefficient = high;
        s.lowGain = s.midGain = s.highGain = 1.0;
    }

    // One sample through the two four-stage chains and the three-sample delay of one side (T = double), or of
    // both sides at once (T = a vector of the two).
    template <typename T>
    inline void bandSplitStep (T* p, T* q, T* past, T lc, T hc, T s, T& low, T& mid, T& high) noexcept
    {
        p[0] += lc * (s - p[0]) + antiDenormal;
        p[1] += lc * (p[0] - p[1]);
        p[2] += lc * (p[1] - p[2]);
        p[3] += lc * (p[2] - p[3]);
        low = p[3];

        q[0] += hc * (s - q[0]) + antiDenormal;
        q[1] += hc * (q[0] - q[1]);
        q[2] += hc * (q[1] - q[2]);
        q[3] += hc * (q[2] - q[3]);

        const T s3 = past[2];
        high = s3 - q[3];
        mid = s3 - (high + low);

        past[2] = past[1];
        past[1] = past[0];
        past[0] = s;
    }

    using Stereo = double __attribute__ ((vector_size (16)));
    using StereoFloat = float __attribute__ ((vector_size (8)));

    // Frame by frame and band by band, in loops across frames that vectorise: each band's drive argument
    // x = band × drive, e^|x| for all of them at once, the curve sign(x) × (e^|x| − 1) (as drive() defines it)
    // divided by a drive of 1 or more, and each side's sum with the low band halved, times volume × 1.7.
    // bands holds six rows of `stride` values (low, mid and high of left and right), and is overwritten.
    ORVEL_WIDE_VECTOR_CLONES void driveBands (double* __restrict bands, double* __restrict exponential, int stride,
                                              const float* const* drives, const float* __restrict volume, int n,
                                              float* __restrict left, float* __restrict right) noexcept
    {
        for (int j = 0; j < 6; ++j)
        {
            double* __restrict x = bands + j * stride;
            double* __restrict e = exponential + j * stride;
            const float* __restrict d = drives[j / 2];
            for (int i = 0; i < n; ++i)
            {
                x[i] = x[i] * static_cast<double> (d[i]);
                e[i] = x[i] >= 0.0 ? x[i] : -x[i];
            }
            ExpBlock::compute (e, e, n);

            // Dividing by 1 changes nothing, so every frame divides by its drive or by 1, and a run whose drive
            // never goes above 1 needs no division at all.
            bool divides = false;
            for (int i = 0; i < n; ++i)
            {
                x[i] = x[i] >= 0.0 ? e[i] - 1.0 : 1.0 - e[i];
                divides |= d[i] > 1.0f;
            }
            if (divides)
                for (int i = 0; i < n; ++i)
                {
                    const double dv = d[i];
                    x[i] = x[i] / (dv >= 1.0 ? dv : 1.0);
                }
        }

        for (int side = 0; side < 2; ++side)
        {
            const double* __restrict low = bands + side * stride;
            const double* __restrict mid = bands + (2 + side) * stride;
            const double* __restrict high = bands + (4 + side) * stride;
            float* __restrict out = side == 0 ? left : right;
            for (int i = 0; i < n; ++i)
                out[i] = static_cast<float> (low[i] * 0.5 + mid[i] + high[i]) * volume[i] * 1.7f;
        }
    }

    bool allZero (const float* x, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            if (x[i] != 0.0f)
                return false;
        return true;
    }
} // namespace

PostChain::PostChain()
{
    ExpBlock::prepare();

    reverb.setRoomSize (static_cast<double> (0.001f));
    reverb.setEffectMix (static_cast<double> (0.4f));
    reverb.setDamping (static_cast<double> (0.99999f));
    reverb.setWidth (0.5);
    reverb.setMode (false);

    bandSplitLeft.lowCoefficient = bandSplitLeft.highCoefficient = 0.0;
    bandSplitRight = bandSplitLeft;
    resetBandSplit (bandSplitLeft);
    resetBandSplit (bandSplitRight);
    prepare (44100.0);
    reset();
}

void PostChain::prepare (double rate)
{
    for (auto* s : { &bandSplitLeft, &bandSplitRight })
    {
        s->lowCoefficient = 2.0 * std::sin (pi * 1500.0 / rate);
        s->highCoefficient = 2.0 * std::sin (pi * 2100.0 / rate);
    }
    quietFramesNeeded = std::max (1, static_cast<int> (rate));
}

void PostChain::reset()
{
    reverb.silence();
    resetBandSplit (bandSplitLeft);
    resetBandSplit (bandSplitRight);
    reverbSilent = true;
}

void PostChain::splitBands (BandSplitState& st, double s, double& low, double& mid, double& high) noexcept
{
    bandSplitStep (st.lowStage, st.highStage, st.past, st.lowCoefficient, st.highCoefficient, s, low, mid, high);
    low *= st.lowGain;
    mid *= st.midGain;
    high *= st.highGain;
}

double PostChain::drive (double band, double d) noexcept
{
    const double x = band * d;
    return x >= 0.0 ? std::exp (x) - 1.0 : 1.0 - std::exp (-x);
}

void PostChain::process (const float* inputLeft, const float* inputRight, int numFrames, const Settings& settings, float* left,
                         float* right) noexcept
{
    if (numFrames <= 0)
        return;

    const bool silentInput = inputLeft == nullptr || (allZero (inputLeft, numFrames) && allZero (inputRight, numFrames));
    if (inputLeft == nullptr)
        inputLeft = inputRight = silence;
    if (! silentInput)
    {
        resting = false;
        quietFrames = 0;
        compute (inputLeft, inputRight, false, numFrames, settings, left, right);
        return;
    }

    // A tail: computed up to the frame that completes a second of quiet, where it ends and the chain rests.
    for (int done = 0; done < numFrames;)
    {
        if (resting)
        {
            std::fill (left + done, left + numFrames, 0.0f);
            std::fill (right + done, right + numFrames, 0.0f);
            restedFrames += numFrames - done;
            return;
        }

        const int n = restingAllowed ? std::min (numFrames - done, std::max (1, quietFramesNeeded - quietFrames)) : numFrames - done;
        const auto from = [&] (const float* perFrame) { return settings.constant ? perFrame : perFrame + done; };
        const Settings part { from (settings.volume), { from (settings.drive[0]), from (settings.drive[1]), from (settings.drive[2]) },
                              settings.constant };
        compute (inputLeft + done, inputRight + done, true, n, part, left + done, right + done);
        done += n;

        if (restingAllowed)
        {
            countQuietFrames (n);
            if (quietFrames >= quietFramesNeeded)
            {
                reset();
                resting = true;
            }
        }
    }
}

void PostChain::compute (const float* inputLeft, const float* inputRight, bool silentInput, int numFrames, const Settings& settings,
                         float* left, float* right) noexcept
{
    if (silentInput && reverbSilent)
    {
        std::fill_n (reverbLeft, numFrames, 0.0);
        std::fill_n (reverbRight, numFrames, 0.0);
    }
    else
    {
        reverbSilent = false;
        reverb.tickBlock (inputLeft, inputRight, reverbLeft, reverbRight, numFrames);
    }
    bandsAndDrive (bandSplitLeft, bandSplitRight, numFrames, settings, left, right);
}

void PostChain::countQuietFrames (int numFrames) noexcept
{
    // The driven bands of each side, as driveBands() leaves them: the sample before the volume is their sum.
    constexpr int stride = maxRun;
    for (int i = 0; i < numFrames; ++i)
    {
        bool quiet = true;
        for (int side = 0; side < 2; ++side)
        {
            const double* bands = driveArgument + side * stride;
            const float sample = static_cast<float> (bands[i] * 0.5 + bands[2 * stride + i] + bands[4 * stride + i]);
            quiet = quiet && std::abs (sample) < quietLevel;
        }
        quietFrames = quiet ? quietFrames + 1 : 0;
    }
}

void PostChain::bandsAndDrive (BandSplitState& l, BandSplitState& r, int numFrames, const Settings& settings, float* left,
                               float* right) noexcept
{
    // Both sides' band-split state as pairs for the run.
    Stereo p[4], q[4], past[3];
    for (int k = 0; k < 4; ++k)
        p[k] = Stereo { l.lowStage[k], r.lowStage[k] }, q[k] = Stereo { l.highStage[k], r.highStage[k] };
    for (int k = 0; k < 3; ++k)
        past[k] = Stereo { l.past[k], r.past[k] };
    const Stereo lc { l.lowCoefficient, r.lowCoefficient }, hc { l.highCoefficient, r.highCoefficient };
    const Stereo lowGain { l.lowGain, r.lowGain }, midGain { l.midGain, r.midGain }, highGain { l.highGain, r.highGain };

    // The six bands of each frame (low, mid, high of each side), band after band.
    double* bands = driveArgument;
    constexpr int stride = maxRun;

    for (int i = 0; i < numFrames; ++i)
    {
        // The reverb's output rounded to float. (GCC 12 drops a float cast of the elements of a vector's
        // initialiser, so the pair is rounded as a vector.)
        const Stereo input = __builtin_convertvector (__builtin_convertvector (Stereo { reverbLeft[i], reverbRight[i] }, StereoFloat), Stereo);
        Stereo low, mid, high;
        bandSplitStep (p, q, past, lc, hc, input, low, mid, high);
        low *= lowGain;
        mid *= midGain;
        high *= highGain;

        bands[i] = low[0], bands[stride + i] = low[1];
        bands[2 * stride + i] = mid[0], bands[3 * stride + i] = mid[1];
        bands[4 * stride + i] = high[0], bands[5 * stride + i] = high[1];
    }

    // Settings that hold for the whole run come as one value each.
    const float* drives[3] = { settings.drive[0], settings.drive[1], settings.drive[2] };
    const float* volume = settings.volume;
    if (settings.constant)
    {
        std::fill_n (runVolume, numFrames, settings.volume[0]);
        volume = runVolume;
        for (int b = 0; b < 3; ++b)
        {
            std::fill_n (runDrive[b], numFrames, settings.drive[b][0]);
            drives[b] = runDrive[b];
        }
    }
    driveBands (bands, driveExponential, stride, drives, volume, numFrames, left, right);

    for (int k = 0; k < 4; ++k)
        l.lowStage[k] = p[k][0], r.lowStage[k] = p[k][1], l.highStage[k] = q[k][0], r.highStage[k] = q[k][1];
    for (int k = 0; k < 3; ++k)
        l.past[k] = past[k][0], r.past[k] = past[k][1];
}
