#include "RhodesChannel.h"

#include "ExpBlock.h"
#include "ParameterTables.h"
#include "RhodesVoice.h"
#include "WideVectorClones.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double pi = 3.141592653589793;

    // Keeps the one-pole chains of the band split out of the denormal range on silence.
    constexpr double antiDenormal = 2.3283064370807974e-10;

    void resetBandSplit (RhodesChannel::BandSplitState& s)
    {
        s = {};
        s.lowGain = s.midGain = s.highGain = 1.0;
    }
} // namespace

RhodesChannel::RhodesChannel (LockCallback callback, void* argument, const std::vector<SynthBase::Voice*>& newVoices)
    : SynthBase::Channel (callback, argument), bank (static_cast<int> (newVoices.size()))
{
    ExpBlock::prepare();
    laneVoices.reserve (newVoices.size());
    settings.resize (1);
    laneLeft.resize (static_cast<size_t> (chunkFrames * bank.getCapacity()));
    laneRight.resize (laneLeft.size());
    finishFrame.resize (static_cast<size_t> (bank.getCapacity()));
    finishOrder.reserve (newVoices.size());

    reverb.setRoomSize (static_cast<double> (0.001f));
    reverb.setEffectMix (static_cast<double> (0.4f));
    reverb.setDamping (static_cast<double> (0.99999f));
    reverb.setWidth (0.5);
    reverb.setMode (false);

    resetBandSplit (bandSplitLeft);
    resetBandSplit (bandSplitRight);
    setBandSplitCoefficients (44100.0);

    actionHandlers[ActionMessage::noteOnKind] = &RhodesChannel::actionNoteOn;
    actionHandlers[ActionMessage::noteOffKind] = &RhodesChannel::actionNoteOff;
    actionHandlers[ActionMessage::sustainPedalKind] = &RhodesChannel::actionSustainPedal;

    for (auto* voice : newVoices)
        voice->channel = this;

    initialise (newVoices, 2);
}

RhodesChannel::~RhodesChannel() = default;

std::vector<SynthBase::Voice*> RhodesChannel::createVoices (int count)
{
    std::vector<SynthBase::Voice*> result;
    for (int i = 0; i < count; ++i)
        result.push_back (new RhodesVoice());
    return result;
}

//==============================================================================
void RhodesChannel::queueNote (int kind, int note, float velocity, int sampleOffset, bool noLock)
{
    if (note < 0 || note > 127)
        return;

    ActionMessage message { kind, sampleOffset, note, SynthBase::MIDIFrequecyMap[note], velocity };
    addActionMessage (message, noLock);
}

void RhodesChannel::midiNoteOn (int, int note, float velocity, int sampleOffset, bool noLock)
{
    queueNote (ActionMessage::noteOnKind, note, velocity, sampleOffset, noLock);
}

void RhodesChannel::midiNoteOff (int, int note, float velocity, int sampleOffset, bool noLock)
{
    queueNote (ActionMessage::noteOffKind, note, velocity, sampleOffset, noLock);
}

void RhodesChannel::midiPitchBend (int, float, int, bool) {}

void RhodesChannel::midiControlChange (int, int controller, float value, int sampleOffset, bool)
{
    // The pedal always takes the queue lock; the lock is recursive, so the audio thread may take it again.
    if (controller == 64)
        addActionMessage (ActionMessage { ActionMessage::sustainPedalKind, sampleOffset, 0, value, 0.0 });
}

//==============================================================================
int RhodesChannel::getNumParameters()
{
    return NumParameters;
}

RhodesChannel::ParameterInit RhodesChannel::getParameterInitValues (int index)
{
    return { ParameterNames[index], ParameterTypeMap[index], ParameterDefaultValues[index], ParameterMinValues[index],
             ParameterMaxValues[index] };
}

void RhodesChannel::handleParameterChange (int index, JSParameterData value)
{
    if (index == Air && static_cast<float> (reverb.getEffectMix()) != value.f)
        reverb.setEffectMix (value.f);
}

void RhodesChannel::parseActionMessage (ActionMessage* message)
{
    // Every message works on the voice objects and the busy list.
    syncVoices();
    if (message->kind >= 0 && message->kind <= 2)
        (this->*actionHandlers[message->kind]) (message);
}

void RhodesChannel::actionNoteOn (ActionMessage* message)
{
    auto* voice = getVoiceForNoteOn (message->note);

    if (voice != nullptr && ! voice->isNoteOn())
    {
        voice->setParameter (0, static_cast<float> (message->value));
        voice->setParameter (1, static_cast<float> (message->velocity));
        voice->noteOn();
    }
}

void RhodesChannel::actionNoteOff (ActionMessage* message)
{
    if (auto* voice = getVoiceForNoteOff (message->note))
        voice->noteOff();
}

void RhodesChannel::actionSustainPedal (ActionMessage* message)
{
    setSustain (static_cast<float> (message->value));
}

//==============================================================================
void RhodesChannel::setBandSplitCoefficients (double rate)
{
    for (auto* s : { &bandSplitLeft, &bandSplitRight })
    {
        s->lowCoefficient = 2.0 * std::sin (pi * 1500.0 / rate);
        s->highCoefficient = 2.0 * std::sin (pi * 2100.0 / rate);
    }
}

void RhodesChannel::setSamplerate (double rate)
{
    syncVoices();
    SynthBase::Channel::setSamplerate (rate);

    if (rate > 0.0 && rate != stk::Stk::sampleRate())
        stk::Stk::setSampleRate (rate);

    // The split is tuned to the whole-number rate (44100.5 counts as 44100).
    setBandSplitCoefficients (static_cast<double> (static_cast<int> (rate)));
}

namespace
{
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
} // namespace

void RhodesChannel::splitBands (BandSplitState& st, double s, double& low, double& mid, double& high) noexcept
{
    bandSplitStep (st.lowStage, st.highStage, st.past, st.lowCoefficient, st.highCoefficient, s, low, mid, high);
    low *= st.lowGain;
    mid *= st.midGain;
    high *= st.highGain;
}

double RhodesChannel::drive (double band, double d) noexcept
{
    const double x = band * d;
    return x >= 0.0 ? std::exp (x) - 1.0 : 1.0 - std::exp (-x);
}

void RhodesChannel::postProcessFrame (float* frame)
{
    postProcessFrames (frame, frame + 1, 1);
}

void RhodesChannel::postProcessFrames (float* left, float* right, int numFrames)
{
    auto& fs = settings.front();
    const auto* records = parameterStore->records;

    for (int done = 0; done < numFrames;)
    {
        const int n = std::min (chunkFrames, numFrames - done);
        std::fill_n (fs.volume, n, records[MainVolume].value.f);
        std::fill_n (fs.driveLow, n, records[DriveLow].value.f);
        std::fill_n (fs.driveMid, n, records[DriveMid].value.f);
        std::fill_n (fs.driveHigh, n, records[DriveHigh].value.f);
        postProcessRun (left + done, right + done, n, left + done, right + done);
        done += n;
    }

    SynthBase::Channel::postProcessFrame (nullptr);
}

namespace
{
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
} // namespace

void RhodesChannel::postProcessRun (const float* inputLeft, const float* inputRight, int numFrames, float* left, float* right) noexcept
{
    auto& fs = settings.front();
    reverb.tickBlock (inputLeft, inputRight, fs.reverbLeft, fs.reverbRight, numFrames);
    const double* reverbLeft = fs.reverbLeft;
    const double* reverbRight = fs.reverbRight;

    // Both sides' band-split state as pairs for the run.
    BandSplitState& l = bandSplitLeft;
    BandSplitState& r = bandSplitRight;
    Stereo p[4], q[4], past[3];
    for (int k = 0; k < 4; ++k)
        p[k] = Stereo { l.lowStage[k], r.lowStage[k] }, q[k] = Stereo { l.highStage[k], r.highStage[k] };
    for (int k = 0; k < 3; ++k)
        past[k] = Stereo { l.past[k], r.past[k] };
    const Stereo lc { l.lowCoefficient, r.lowCoefficient }, hc { l.highCoefficient, r.highCoefficient };
    const Stereo lowGain { l.lowGain, r.lowGain }, midGain { l.midGain, r.midGain }, highGain { l.highGain, r.highGain };

    // The six bands of each frame (low, mid, high of each side), band after band.
    double* bands = fs.driveArgument;
    constexpr int stride = chunkFrames;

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

    const float* drives[3] = { fs.driveLow, fs.driveMid, fs.driveHigh };
    driveBands (bands, fs.driveExponential, stride, drives, fs.volume, numFrames, left, right);

    for (int k = 0; k < 4; ++k)
        l.lowStage[k] = p[k][0], r.lowStage[k] = p[k][1], l.highStage[k] = q[k][0], r.highStage[k] = q[k][1];
    for (int k = 0; k < 3; ++k)
        l.past[k] = past[k][0], r.past[k] = past[k][1];
}

void RhodesChannel::wobbleSettings (double& depth, double& wobbleRate, double& phaseOffset) const noexcept
{
    const auto* records = parameterStore->records;
    depth = records[WobbleAmplitude].value.f;
    wobbleRate = static_cast<double> (records[WobbleSpeed].value.f) * stk::SineWave::tableSize / stk::Stk::sampleRate();
    phaseOffset = records[WobblePhaseOffset].value.f;
}

void RhodesChannel::renderVoices (float* frame)
{
    syncVoices();
    double depth, wobbleRate, phaseOffset;
    wobbleSettings (depth, wobbleRate, phaseOffset);

    auto* voice = busyVoices;
    while (voice != nullptr)
    {
        auto* following = voice->next;
        float out[2];
        const bool finished = static_cast<RhodesVoice*> (voice)->renderStereo (depth, wobbleRate, phaseOffset, out);
        frame[0] += out[0];
        frame[1] += out[1];

        if (finished)
            releaseVoice (voice);

        voice = following;
    }
}

void RhodesChannel::applyWobble (stk::Rhodey& tine, double depth, double wobbleRate, double phaseOffset) noexcept
{
    tine.modulationDepth = depth;
    tine.vibrato.rate = wobbleRate;
    tine.vibratoRight.rate = wobbleRate;
    tine.stereoPhaseOffset = phaseOffset;
}

SynthBase::Voice* RhodesChannel::getBusyVoice (int n)
{
    syncVoices();
    return SynthBase::Channel::getBusyVoice (n);
}

void RhodesChannel::syncVoices() noexcept
{
    if (lanesHoldVoices)
    {
        bank.checkIn();
        lanesHoldVoices = false;
    }
}

void RhodesChannel::checkOutBusyVoices()
{
    laneVoices.clear();
    for (auto* v = busyVoices; v != nullptr; v = v->next)
        laneVoices.push_back (static_cast<RhodesVoice*> (v));

    bank.checkOut (laneVoices.data(), static_cast<int> (laneVoices.size()));
}

void RhodesChannel::renderFrames (std::uint64_t firstFrame, int numFrames, float* left, float* right)
{
    auto& fs = settings.front();
    const int capacity = bank.getCapacity();
    int done = 0;

    while (done < numFrames)
    {
        // A run ends before the next frame with messages, and after at most one chunk.
        const std::uint64_t runStart = firstFrame + static_cast<std::uint64_t> (done);
        int runLength = std::min (chunkFrames, numFrames - done);

        // Ramps at a fixed point would change nothing: the run's settings are then those of its first frame.
        const bool settled = rampsAreSettled();

        for (int i = 0; i < runLength; ++i)
        {
            const auto frameIndex = runStart + static_cast<std::uint64_t> (i);
            if (i > 0 && hasMessageAt (frameIndex))
            {
                runLength = i;
                break;
            }

            if (settled && i > 0)
            {
                fs.depth[i] = fs.depth[0], fs.wobbleRate[i] = fs.wobbleRate[0], fs.phaseOffset[i] = fs.phaseOffset[0];
                fs.offsetTime[i] = fs.offsetTime[0], fs.volume[i] = fs.volume[0], fs.driveLow[i] = fs.driveLow[0];
                fs.driveMid[i] = fs.driveMid[0], fs.driveHigh[i] = fs.driveHigh[0];
                continue;
            }

            // As in getFrame(): ramps first, then the frame's messages, which work on the voice objects.
            if (! settled)
                advanceRamps();
            if (i == 0)
                playMessagesAt (frameIndex);

            const auto* records = parameterStore->records;
            wobbleSettings (fs.depth[i], fs.wobbleRate[i], fs.phaseOffset[i]);
            fs.offsetTime[i] = fs.phaseOffset[i] * stk::SineWave::tableSize;
            fs.volume[i] = records[MainVolume].value.f;
            fs.driveLow[i] = records[DriveLow].value.f;
            fs.driveMid[i] = records[DriveMid].value.f;
            fs.driveHigh[i] = records[DriveHigh].value.f;
        }

        // Every busy voice renders the whole run in its lane. The lanes are filled again only when something
        // took the voices back, or when a rate change rescaled their generators.
        const unsigned long rateChanges = stk::Stk::sampleRateChanges();
        if (rateChanges != lanesRateChanges)
            syncVoices();
        if (! lanesHoldVoices)
        {
            checkOutBusyVoices();
            lanesRateChanges = rateChanges;
        }
        const int lanes = bank.size();
        bank.render (runLength, fs.depth, fs.wobbleRate, fs.offsetTime, laneLeft.data(), laneRight.data(), finishFrame.data());
        lanesHoldVoices = true;

        bool anyFinished = false;
        for (int lane = 0; lane < lanes; ++lane)
            anyFinished |= finishFrame[static_cast<size_t> (lane)] >= 0;

        // Sum in busy-list order; a finished voice's lane is silent after the frame it finished at.
        RhodesVoiceBank::sumLanes (laneLeft.data(), capacity, lanes, runLength, fs.sumLeft);
        RhodesVoiceBank::sumLanes (laneRight.data(), capacity, lanes, runLength, fs.sumRight);

        postProcessRun (fs.sumLeft, fs.sumRight, runLength, left + done, right != nullptr ? right + done : fs.discarded);
        SynthBase::Channel::postProcessFrame (nullptr);

        // Finished voices go to the free list in the order the voice loop would have put them there, holding
        // the settings of the frame they finished at.
        if (anyFinished)
        {
            syncVoices();
            finishOrder.clear();
            for (int lane = 0; lane < lanes; ++lane)
                if (finishFrame[static_cast<size_t> (lane)] >= 0)
                    finishOrder.emplace_back (finishFrame[static_cast<size_t> (lane)], lane);
            std::sort (finishOrder.begin(), finishOrder.end());

            for (const auto& [frame, lane] : finishOrder)
            {
                auto* voice = bank.voiceAt (lane);
                applyWobble (*voice->instrument, fs.depth[frame], fs.wobbleRate[frame], fs.phaseOffset[frame]);
                releaseVoice (voice);
            }
        }

        // Voices still sounding hold the settings of the run's last frame, as the voice loop leaves them.
        const int last = runLength - 1;
        for (int lane = 0; lane < lanes; ++lane)
            if (finishFrame[static_cast<size_t> (lane)] < 0)
                applyWobble (*bank.voiceAt (lane)->instrument, fs.depth[last], fs.wobbleRate[last], fs.phaseOffset[last]);

        done += runLength;
    }
}
