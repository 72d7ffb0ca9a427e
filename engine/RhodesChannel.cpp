// SPDX-License-Identifier: GPL-3.0-or-later
#include "RhodesChannel.h"

#include "ParameterTables.h"
#include "RhodesVoice.h"

#include <algorithm>
#include <cmath>

// The bank is sized to the number of voices given, and the lane buffers and finishFrame are sized
// from its capacity once, so rendering never allocates. Each voice gets its channel pointer before
// initialise() receives the list.
RhodesChannel::RhodesChannel (LockCallback callback, void* argument, const std::vector<SynthBase::Voice*>& newVoices)
    : SynthBase::Channel (callback, argument), bank (static_cast<int> (newVoices.size()))
{
    settings.resize (1);
    // Each lane holds chunkFrames samples per side, so a run of up to chunkFrames frames fits for
    // every lane the bank can hold.
    laneLeft.resize (static_cast<size_t> (chunkFrames * bank.getCapacity()));
    laneRight.resize (laneLeft.size());
    finishFrame.resize (static_cast<size_t> (bank.getCapacity()));
    finishOrder.reserve (newVoices.size());

    // parseActionMessage() indexes this three-entry table by the message's kind after checking
    // that it lies in 0 to 2.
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
    // Each voice is allocated with new and returned as a base-class pointer.
    std::vector<SynthBase::Voice*> result;
    for (int i = 0; i < count; ++i)
        result.push_back (new RhodesVoice());
    return result;
}

//==============================================================================
void RhodesChannel::queueNote (int kind, int note, float velocity, int sampleOffset, bool noLock)
{
    // Notes outside 0 to 127 are dropped before MIDIFrequecyMap is indexed with them.
    if (note < 0 || note > 127)
        return;

    // The note's frequency travels in the message's value field; actionNoteOn() hands it to the
    // voice as parameter 0.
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

// Pitch bend is ignored.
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
    const auto& p = Parameters[index];
    return { p.name, p.curve, p.defaultValue, p.minValue, p.maxValue };
}

void RhodesChannel::handleParameterChange (int index, JSParameterData value)
{
    // Only Air is pushed into the chain here; volume and the drives are read from the parameter
    // store at each run. The comparison skips setting the mix when it is unchanged.
    if (index == Air && static_cast<float> (postChain.getReverb().getEffectMix()) != value.f)
        postChain.setAir (value.f);
}

void RhodesChannel::parseActionMessage (ActionMessage* message)
{
    if (message->kind >= 0 && message->kind <= 2)
        (this->*actionHandlers[message->kind]) (message);
}

void RhodesChannel::actionNoteOn (ActionMessage* message)
{
    auto* voice = getVoiceForNoteOn (message->note);

    // A note with no voice, or whose voice is already on, is dropped.
    if (voice != nullptr && ! voice->isNoteOn())
    {
        // The frequency and velocity must be set before noteOn() starts the voice.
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
    // The controller's value is passed through unchanged as the sustain level.
    setSustain (static_cast<float> (message->value));
}

//==============================================================================
void RhodesChannel::setSamplerate (double rate)
{
    SynthBase::Channel::setSamplerate (rate);

    // This instance's generators take the rate (the voices come back from the lanes first); nothing else in
    // the process changes.
    if (rate > 0.0 && std::isfinite (rate) && rate != voiceRate)
    {
        voiceRate = rate;
        // The voices must leave the bank's lanes before their generators are changed.
        voicesNeeded();
        for (auto* voice : voices)
            static_cast<RhodesVoice*> (voice)->instrument->setSampleRate (rate);
    }

    // The split is tuned to the whole-number rate (44100.5 counts as 44100).
    postChain.prepare (static_cast<double> (static_cast<int> (rate)));
}

void RhodesChannel::postProcessFrame (float* frame)
{
    // One frame is a run of length one through the same chain.
    postProcessFrames (frame, frame + 1, 1);
}

void RhodesChannel::postProcessFrames (float* left, float* right, int numFrames)
{
    // The store's values are read once per call, so every frame of this call uses the same
    // constant settings.
    const auto* records = parameterStore->records;
    const float volume = records[MainVolume].value.f, low = records[DriveLow].value.f, mid = records[DriveMid].value.f,
                high = records[DriveHigh].value.f;
    const PostChain::Settings current { &volume, { &low, &mid, &high }, true };

    // The chain takes at most maxRun frames per call, and chunkFrames equals it. For example, 1200
    // frames go as 512, 512 and 176.
    for (int done = 0; done < numFrames;)
    {
        const int n = std::min (chunkFrames, numFrames - done);
        postChain.process (left + done, right + done, n, current, left + done, right + done);
        done += n;
    }

    SynthBase::Channel::postProcessFrame (nullptr);
}

void RhodesChannel::wobbleSettings (double& depth, double& wobbleRate, double& phaseOffset) const noexcept
{
    const auto* records = parameterStore->records;
    depth = records[WobbleAmplitude].value.f;
    // Hertz become table positions per frame. For example, 3 Hz at 48000 gives tableSize / 16000
    // per frame.
    wobbleRate = static_cast<double> (records[WobbleSpeed].value.f) * stk::SineWave::tableSize / voiceRate;
    phaseOffset = records[WobblePhaseOffset].value.f;
}

//==============================================================================
void RhodesChannel::renderFrames (std::uint64_t firstFrame, int numFrames, float* left, float* right)
{
    // The vector holds a single RunSettings, reused for every run.
    auto& run = settings.front();
    for (int done = 0; done < numFrames;)
    {
        // planRun() plays the first frame's messages, so the run length it returns ends before the
        // next frame that has messages.
        const int n = planRun (firstFrame + static_cast<std::uint64_t> (done), std::min (chunkFrames, numFrames - done));
        const bool sounding = renderLanes (n);

        const PostChain::Settings chain { run.volume, { run.driveLow, run.driveMid, run.driveHigh }, run.constant };
        // With no busy voices the chain gets a null input and runs its tail or rests. A null right
        // output is written into the discarded buffer.
        postChain.process (sounding ? run.sumLeft : nullptr, sounding ? run.sumRight : nullptr, n, chain, left + done,
                           right != nullptr ? right + done : run.discarded);
        SynthBase::Channel::postProcessFrame (nullptr);

        // Finish frames exist only when the lanes rendered.
        if (sounding)
            retireVoices (n);
        done += n;
    }
}

int RhodesChannel::planRun (std::uint64_t firstFrame, int maxLength)
{
    auto& run = settings.front();
    const auto* records = parameterStore->records;

    // Ramps at a fixed point would change nothing: then the first frame's settings hold for the whole run.
    run.constant = rampsAreSettled();

    // As in getFrame(): ramps first, then the frame's messages, which work on the voice objects. The run ends
    // before the next frame with messages.
    int length = 0;
    // The i == 0 term lets the first pass set length. With constant settings only frame 0 is
    // filled. Otherwise, a length of 100 advances the ramps and records settings for each of
    // frames 0 to 99.
    for (int i = 0; i == 0 || (i < length && ! run.constant); ++i)
    {
        if (! run.constant)
            advanceRamps();
        if (i == 0)
        {
            playMessagesAt (firstFrame);
            length = framesUntilNextMessage (firstFrame, maxLength);
        }

        wobbleSettings (run.depth[i], run.wobbleRate[i], run.phaseOffset[i]);
        // The phase offset as a fraction becomes a position in the sine table.
        run.offsetTime[i] = run.phaseOffset[i] * stk::SineWave::tableSize;
        run.volume[i] = records[MainVolume].value.f;
        run.driveLow[i] = records[DriveLow].value.f;
        run.driveMid[i] = records[DriveMid].value.f;
        run.driveHigh[i] = records[DriveHigh].value.f;
    }
    return length;
}

bool RhodesChannel::renderLanes (int numFrames)
{
    // Returns false when no voices are busy.
    if (busyVoices == nullptr)
        return false;

    // The lanes read the wobble settings of every frame.
    auto& run = settings.front();
    // With constant settings only frame 0 was filled by planRun(), so it is copied across the run
    // for the lanes, which read every frame.
    if (run.constant)
    {
        std::fill_n (run.depth + 1, numFrames - 1, run.depth[0]);
        std::fill_n (run.wobbleRate + 1, numFrames - 1, run.wobbleRate[0]);
        std::fill_n (run.offsetTime + 1, numFrames - 1, run.offsetTime[0]);
        std::fill_n (run.phaseOffset + 1, numFrames - 1, run.phaseOffset[0]);
    }

    // The voices stay in the lanes from run to run until something needs them.
    bank.hold (busyVoices);
    // render() fills finishFrame for each lane; retireVoices() reads a negative entry as a lane
    // still sounding.
    bank.render (numFrames, run.depth, run.wobbleRate, run.offsetTime, laneLeft.data(), laneRight.data(), finishFrame.data());

    // Sum in busy-list order; a finished voice's lane is silent after the frame it finished at.
    bank.sumLanes (laneLeft.data(), numFrames, run.sumLeft);
    bank.sumLanes (laneRight.data(), numFrames, run.sumRight);
    return true;
}

void RhodesChannel::retireVoices (int numFrames)
{
    const auto& run = settings.front();
    const int lanes = bank.size();

    // The pairs are (frame, lane), so sorting releases voices by finish frame, and voices that
    // finish on the same frame go in lane order.
    finishOrder.clear();
    for (int lane = 0; lane < lanes; ++lane)
        if (finishFrame[static_cast<size_t> (lane)] >= 0)
            finishOrder.emplace_back (finishFrame[static_cast<size_t> (lane)], lane);

    if (! finishOrder.empty())
    {
        // The voice objects and the busy list are about to change: the lanes go back first.
        voicesNeeded();
        std::sort (finishOrder.begin(), finishOrder.end());
        for (const auto& [frame, lane] : finishOrder)
        {
            auto* voice = bank.voiceAt (lane);
            // A finished voice keeps the wobble settings of the frame it stopped at, not the run's
            // last frame.
            voice->instrument->setWobble (run.depth[frame], run.wobbleRate[frame], run.phaseOffset[frame]);
            releaseVoice (voice);
        }
    }

    // Voices still sounding hold the settings of the run's last frame, as the voice loop leaves them.
    const int last = numFrames - 1;
    // With constant settings the run's last frame holds frame 0's values, copied by renderLanes().
    for (int lane = 0; lane < lanes; ++lane)
        if (finishFrame[static_cast<size_t> (lane)] < 0)
            bank.voiceAt (lane)->instrument->setWobble (run.depth[last], run.wobbleRate[last], run.phaseOffset[last]);
}
