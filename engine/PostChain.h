// SPDX-License-Identifier: GPL-3.0-or-later
// The electric piano's post-processing chain: reverb ("Air"), a three-band split with a drive per band, and
// the main volume, run over runs of frames.
#pragma once

#include "stk/FreeVerb.h"

/** Reverb, band split, drive and volume as one unit. Its output is bit-identical to running the defining
    per-sample arithmetic (splitBands(), drive()) frame by frame, until a tail ends: once nothing has come in
    and every sample before the main volume has stayed below quietLevel for a second of frames, the whole
    state is set to exact zero at that frame and the chain rests, writing +0 without computing, until sound
    comes in again. Counted in frames, so the output does not depend on how frames are grouped into runs. */
class PostChain
{
public:
    /** The longest run process() takes. */
    static constexpr int maxRun = 512;

    /** Below this (2^-24, -144 dBFS, under the last bit of 24-bit audio) a sample before the volume is quiet. */
    static constexpr float quietLevel = 1.0f / 16777216.0f;

    /** Three-band split of one side, with the state of its two four-stage chains. */
    struct BandSplitState
    {
        double lowCoefficient;
        double lowStage[4];
        double highCoefficient;
        double highStage[4];
        double past[3];
        double lowGain;
        double midGain;
        double highGain;
    };

    /** The settings of each frame of a run, or (constant) one value each for the whole run. */
    struct Settings
    {
        const float* volume;
        const float* drive[3]; // low, mid, high
        bool constant;
    };

    PostChain();

    /** Tunes the band split to a rate (the whole-number part counts: 44100.5 is 44100); a tail ends after that
        many quiet frames. */
    void prepare (double rate);

    /** Sets the whole state (reverb lines and filters, band splits) to exact zero. */
    void reset();

    /** The reverb's wet/dry mix. */
    void setAir (double mix) { reverb.setEffectMix (mix); }

    /** numFrames (at most maxRun) frames from input to output (which may be the input). A null input is silence
        (+0 in every frame). */
    void process (const float* inputLeft, const float* inputRight, int numFrames, const Settings& settings, float* left,
                  float* right) noexcept;

    const stk::FreeVerb& getReverb() const noexcept { return reverb; }
    const BandSplitState& getBandSplit (int side) const noexcept { return side == 0 ? bandSplitLeft : bandSplitRight; }

    /** Whether the chain rests (its tail has ended and nothing has come in since). */
    bool isResting() const noexcept { return resting; }

    /** How many frames took the resting path (nothing computed) so far. */
    long long getRestedFrames() const noexcept { return restedFrames; }

    /** With false, every frame is computed and a tail never ends (the exact reference the resting chain is held to). */
    void allowResting (bool allowed) noexcept { restingAllowed = allowed; }

    /** The band split of one sample: writes low, mid and high (three samples late). */
    static void splitBands (BandSplitState& state, double s, double& low, double& mid, double& high) noexcept;

    /** The expanding drive curve sign(x) × (e^|x| − 1) of one band value at drive d, before the 1/d division. */
    static double drive (double band, double d) noexcept;

private:
    /** Computes a run: the reverb (nothing while it holds only zeros and nothing comes in), then the bands. */
    void compute (const float* inputLeft, const float* inputRight, bool silentInput, int numFrames, const Settings& settings,
                  float* left, float* right) noexcept;

    /** The band splits, drives and volume of a run, from the reverb's output in reverbLeft and reverbRight. */
    void bandsAndDrive (BandSplitState& l, BandSplitState& r, int numFrames, const Settings& settings, float* left, float* right) noexcept;

    /** Counts the run's quiet frames from the driven bands bandsAndDrive() left behind: a loud one starts the
        count again. */
    void countQuietFrames (int numFrames) noexcept;

    stk::FreeVerb reverb;
    BandSplitState bandSplitLeft, bandSplitRight;

    bool reverbSilent = true;   // the reverb holds only zeros: with nothing coming in it gives +0
    int quietFrames = 0;        // consecutive quiet frames with nothing coming in
    int quietFramesNeeded = 44100;
    bool resting = false;
    long long restedFrames = 0;
    bool restingAllowed = true;

    // Per-run scratch, sized once.
    double reverbLeft[maxRun], reverbRight[maxRun];
    double driveArgument[6 * maxRun], driveExponential[6 * maxRun];
    float silence[maxRun] = {};
    float runVolume[maxRun], runDrive[3][maxRun];
};
