// SPDX-License-Identifier: GPL-3.0-or-later
// The electric-piano channel: nine parameters, note and pedal handling, the voices in SIMD lanes and the
// post-processing chain.
#pragma once

#include "PostChain.h"
#include "RhodesVoiceBank.h"
#include "SynthBase.h"

#include <vector>

class RhodesVoice;

namespace stk
{
class Rhodey;
}

/** 32-voice electric piano: voices through reverb ("Air"), a three-band drive and the main volume. */
class RhodesChannel : public SynthBase::Channel
{
public:
    static constexpr int defaultVoiceCount = 32;

    using BandSplitState = PostChain::BandSplitState;

    /** Takes ownership of the voices (normally createVoices (32)). */
    RhodesChannel (LockCallback callback, void* argument, const std::vector<SynthBase::Voice*>& voices);
    ~RhodesChannel() override;

    /** New electric-piano voices, each with a released tine generator. */
    static std::vector<SynthBase::Voice*> createVoices (int count = defaultVoiceCount);

    void midiNoteOn (int channel, int note, float velocity, int sampleOffset, bool noLock) override;
    void midiNoteOff (int channel, int note, float velocity, int sampleOffset, bool noLock) override;
    void midiPitchBend (int channel, float value, int sampleOffset, bool noLock) override;
    void midiControlChange (int channel, int controller, float value, int sampleOffset, bool noLock) override;

    int getNumParameters() override;
    ParameterInit getParameterInitValues (int index) override;
    void handleParameterChange (int index, JSParameterData value) override;
    void parseActionMessage (ActionMessage* message) override;
    void postProcessFrame (float* frame) override;

    /** Runs numFrames frames in place through the post-processing chain with the current settings, as that
        many postProcessFrame() calls would. */
    void postProcessFrames (float* left, float* right, int numFrames);
    void setSamplerate (double rate) override;

    /** Runs of frames: the voices advance together in SIMD lanes; the same output as the per-frame path. */
    void renderFrames (std::uint64_t firstFrame, int numFrames, float* left, float* right) override;

    const stk::FreeVerb& getReverb() const noexcept { return postChain.getReverb(); }
    const BandSplitState& getBandSplit (int side) const noexcept { return postChain.getBandSplit (side); }
    const PostChain& getPostChain() const noexcept { return postChain; }
    PostChain& getPostChain() noexcept { return postChain; }

    /** The band split of one sample (the chain's definition). */
    static void splitBands (BandSplitState& state, double s, double& low, double& mid, double& high) noexcept
    {
        PostChain::splitBands (state, s, low, mid, high);
    }

    /** The drive curve of one band value (the chain's definition). */
    static double drive (double band, double d) noexcept { return PostChain::drive (band, d); }

protected:
    /** The voices leave the bank's lanes before anything reads or changes them. */
    void voicesNeeded() noexcept override { bank.giveBack(); }

private:
    void actionNoteOn (ActionMessage* message);
    void actionNoteOff (ActionMessage* message);
    void actionSustainPedal (ActionMessage* message);
    void queueNote (int kind, int note, float velocity, int sampleOffset, bool noLock);

    /** The wobble settings every voice reads this frame. */
    void wobbleSettings (double& depth, double& wobbleRate, double& phaseOffset) const noexcept;

    /** A run's length (up to the next message, at most maxLength), with its first frame's messages played and
        the settings of its frames in `settings` (only the first when the ramps are at rest). */
    int planRun (std::uint64_t firstFrame, int maxLength);

    /** The busy voices through the run in the bank's lanes, summed in busy-list order; false when none. */
    bool renderLanes (int numFrames);

    /** Finished voices go to the free list in the order the voice loop would put them there, holding the
        settings of the frame they finished at; the others hold the run's last frame's. */
    void retireVoices (int numFrames);

    using ActionHandler = void (RhodesChannel::*) (ActionMessage*);
    ActionHandler actionHandlers[3];

    PostChain postChain;

    // The rate this instance's generators run at (the channel's own rate once it is positive).
    double voiceRate = stk::Stk::defaultSampleRate;

    // Frames rendered in one go; longer runs are split.
    static constexpr int chunkFrames = PostChain::maxRun;

    RhodesVoiceBank bank;

    // The settings of each frame of a run and the voices' output, sized once.
    struct RunSettings
    {
        bool constant = false; // every frame has the first frame's settings (only it is filled)
        double depth[chunkFrames], wobbleRate[chunkFrames], offsetTime[chunkFrames], phaseOffset[chunkFrames];
        float volume[chunkFrames], driveLow[chunkFrames], driveMid[chunkFrames], driveHigh[chunkFrames];
        float sumLeft[chunkFrames], sumRight[chunkFrames];
        float discarded[chunkFrames]; // the right side when the caller wants only the left
    };
    std::vector<RunSettings> settings;
    std::vector<float> laneLeft, laneRight;
    std::vector<int> finishFrame;
    std::vector<std::pair<int, int>> finishOrder;
};
