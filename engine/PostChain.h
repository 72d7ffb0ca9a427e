// The electric piano's post-processing chain: reverb ("Air"), a three-band split with a drive per band, and
// the main volume, run over runs of frames.
#pragma once

#include "stk/FreeVerb.h"

/** Reverb, band split, drive and volume as one unit. Its output is bit-identical to running the defining
    per-sample arithmetic (splitBands(), drive()) frame by frame. While nothing comes in and its state rests,
    it costs next to nothing: the state is then at a fixed point and every frame gives the same output. */
class PostChain
{
public:
    /** The longest run process() takes. */
    static constexpr int maxRun = 512;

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

    /** Tunes the band split to a rate (the whole-number part counts: 44100.5 is 44100). */
    void prepare (double rate);

    /** Clears the reverb and the band splits. */
    void reset();

    /** The reverb's wet/dry mix. */
    void setAir (double mix) { reverb.setEffectMix (mix); }

    /** numFrames (at most maxRun) frames from input to output (which may be the input). A null input is silence
        (+0 in every frame). */
    void process (const float* inputLeft, const float* inputRight, int numFrames, const Settings& settings, float* left,
                  float* right) noexcept;

    const stk::FreeVerb& getReverb() const noexcept { return reverb; }
    const BandSplitState& getBandSplit (int side) const noexcept { return side == 0 ? bandSplitLeft : bandSplitRight; }

    /** Whether the reverb holds only zeros (as last looked at). */
    bool reverbIsSilent() const noexcept { return reverbSilent; }

    /** How many frames took the resting path (nothing computed) so far. */
    long long getRestedFrames() const noexcept { return restedFrames; }

    /** With false, every frame is computed (the reference the resting path is held to). */
    void allowResting (bool allowed) noexcept { restingAllowed = allowed; }

    /** The band split of one sample: writes low, mid and high (three samples late). */
    static void splitBands (BandSplitState& state, double s, double& low, double& mid, double& high) noexcept;

    /** The expanding drive curve sign(x) × (e^|x| − 1) of one band value at drive d, before the 1/d division. */
    static double drive (double band, double d) noexcept;

private:
    /** The band splits, drives and volume of a run, from the reverb's output in reverbLeft and reverbRight. */
    void bandsAndDrive (BandSplitState& l, BandSplitState& r, int numFrames, const Settings& settings, float* left, float* right) noexcept;

    /** Whether a side's band split, fed +0, stays exactly where it is (== on every value: signs of zero apart). */
    static bool atRest (const BandSplitState& s) noexcept;

    stk::FreeVerb reverb;
    BandSplitState bandSplitLeft, bandSplitRight;

    // The resting state: the reverb holds only zeros (so it gives +0 and stays so for silent input), and the
    // band splits are at their fixed point for zero input, giving restLeft and restRight under restSettings.
    bool reverbSilent = true;
    int framesSinceReverbCheck = 0;
    bool bandsResting = false;
    float restLeft = 0.0f, restRight = 0.0f;
    float restVolume = 0.0f, restDrive[3] = {};
    long long restedFrames = 0;
    bool restingAllowed = true;

    // Per-run scratch, sized once.
    double reverbLeft[maxRun], reverbRight[maxRun];
    double driveArgument[6 * maxRun], driveExponential[6 * maxRun];
    float silence[maxRun] = {};
    float runVolume[maxRun], runDrive[3][maxRun];
};
