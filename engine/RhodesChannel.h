// The electric-piano channel: nine parameters, note and pedal handling, and the post-processing chain.
#pragma once

#include "RhodesVoiceBank.h"
#include "SynthBase.h"
#include "stk/FreeVerb.h"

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
        many postProcessFrame() calls would, a run of frames at a time. */
    void postProcessFrames (float* left, float* right, int numFrames);
    void setSamplerate (double rate) override;

    /** All voices of a run of frames advance together in SIMD lanes; same output as the per-frame path. */
    void renderFrames (std::uint64_t firstFrame, int numFrames, float* left, float* right) override;

    /** The busy voice, with its generator's state up to date. */
    SynthBase::Voice* getBusyVoice (int n) override;

    const stk::FreeVerb& getReverb() const noexcept { return reverb; }
    const BandSplitState& getBandSplit (int side) const noexcept { return side == 0 ? bandSplitLeft : bandSplitRight; }

    /** The band split of one sample: writes low, mid and high (three samples late). */
    static void splitBands (BandSplitState& state, double s, double& low, double& mid, double& high) noexcept;

    /** The expanding drive curve sign(x) × (e^|x| − 1) of one band value at drive d, before the 1/d division
        (the definition; the chain computes the same for a run of frames at once). */
    static double drive (double band, double d) noexcept;

protected:
    /** The busy voices in list order, without virtual calls. */
    void renderVoices (float* frame) override;

private:
    void actionNoteOn (ActionMessage* message);
    void actionNoteOff (ActionMessage* message);
    void actionSustainPedal (ActionMessage* message);
    void queueNote (int kind, int note, float velocity, int sampleOffset, bool noLock);
    void setBandSplitCoefficients (double rate);

    /** Copies the busy voices, in list order, into the bank's lanes. */
    void checkOutBusyVoices();

    /** Writes the lanes back into the voices when the lanes hold their newest state. Everything that reads or
        changes a voice's generator, or the order of the busy voices, calls this first. */
    void syncVoices() noexcept;

    /** Gives a generator the wobble settings the voice loop would have set on it. */
    static void applyWobble (stk::Rhodey& tine, double depth, double wobbleRate, double phaseOffset) noexcept;

    /** The wobble settings every voice reads this frame. */
    void wobbleSettings (double& depth, double& wobbleRate, double& phaseOffset) const noexcept;

    using ActionHandler = void (RhodesChannel::*) (ActionMessage*);
    ActionHandler actionHandlers[3];

    stk::FreeVerb reverb;
    BandSplitState bandSplitLeft;
    BandSplitState bandSplitRight;

    /** The post-processing chain for a run of at most chunkFrames frames, with the volume and drive settings of
        each frame in the run's settings arrays. The output may be the input. */
    void postProcessRun (const float* inputLeft, const float* inputRight, int numFrames, float* left, float* right) noexcept;

    // Frames rendered in one go by the voice bank; longer runs are split.
    static constexpr int chunkFrames = 512;

    RhodesVoiceBank bank;
    std::vector<RhodesVoice*> laneVoices;

    // Between runs the busy voices stay in the bank's lanes, unless something needed them back: copying them
    // out and in for every block costs more than a small block's sound.
    bool lanesHoldVoices = false;
    unsigned long lanesRateChanges = 0;

    // Per-frame settings and per-lane output of one chunk, sized once.
    struct FrameSettings
    {
        double depth[chunkFrames], wobbleRate[chunkFrames], offsetTime[chunkFrames], phaseOffset[chunkFrames];
        float volume[chunkFrames], driveLow[chunkFrames], driveMid[chunkFrames], driveHigh[chunkFrames];
        float sumLeft[chunkFrames], sumRight[chunkFrames];
        double reverbLeft[chunkFrames], reverbRight[chunkFrames];
        float discarded[chunkFrames]; // the right side when the caller wants only the left
        double driveArgument[6 * chunkFrames], driveExponential[6 * chunkFrames];
    };
    std::vector<FrameSettings> settings;
    std::vector<float> laneLeft, laneRight;
    std::vector<int> finishFrame;
    std::vector<std::pair<int, int>> finishOrder;
};
