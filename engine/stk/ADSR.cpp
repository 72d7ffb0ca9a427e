// SPDX-License-Identifier: GPL-3.0-or-later
#include "ADSR.h"

namespace stk
{

ADSR::ADSR() = default;

ADSR::~ADSR() = default;

// Rates are per-sample steps, so multiplying by oldRate / newRate keeps durations: going from
// 44100 to 88200 Hz halves each step.
void ADSR::sampleRateChanged (double newRate, double oldRate)
{
    attackRate *= oldRate / newRate;
    decayRate *= oldRate / newRate;
    releaseRate *= oldRate / newRate;
}

void ADSR::keyOn()
{
    // The level is left as it is, so the attack starts from where it is; a zero target, as keyOff
    // leaves it, becomes 1.
    if (target <= 0.0)
        target = 1.0;

    state = ATTACK;
}

void ADSR::keyOff()
{
    target = 0.0;
    state = RELEASE;

    // The rate is derived from the current level, so release lasts releaseTime from anywhere:
    // level 0.5 over 0.1 s at 48000 Hz steps by 0.5 / 4800. releaseTime starts at -1, so before
    // setEnvelopeTimes the existing rate is kept.
    if (releaseTime > 0.0)
        releaseRate = value / (releaseTime * Stk::sampleRate());
}

void ADSR::setEnvelopeTimes (double attack, double decay, double sustain, double release)
{
    const double rate = Stk::sampleRate();
    attackRate = 1.0 / (attack * rate);
    sustainLevel = sustain;
    // Decay covers the distance from 1 down to sustain: sustain 0.5 over 0.1 s at 48000 Hz steps
    // by 0.5 / 4800.
    decayRate = (1.0 - sustainLevel) / (decay * rate);
    releaseRate = sustainLevel / (release * rate);
    releaseTime = release;
}

void ADSR::setDecayTime (double time)
{
    if (time <= 0.0)
    {
        oStream_() << "ADSR::setDecayTime: negative or zero times not allowed!";
        handleError (StkError::WARNING);
        return;
    }

    decayRate = (1.0 - sustainLevel) / (time * Stk::sampleRate());
}

void ADSR::setTarget (double newTarget)
{
    if (newTarget < 0.0)
    {
        oStream_() << "ADSR::setTarget: negative target not allowed!";
        handleError (StkError::WARNING);
        return;
    }

    target = newTarget;
    sustainLevel = newTarget;

    // When the level already equals the target, the state is left as it was.
    if (value < target)
        state = ATTACK;
    if (value > target)
        state = DECAY;
}

StkFrames& ADSR::tick (StkFrames& frames, unsigned int channel)
{
    const unsigned int step = frames.channels();
    // Writes only the given channel's samples, stepping over interleaved frames.
    for (std::size_t i = channel; i < frames.getSize(); i += step)
        frames[i] = tick();
    return frames;
}

} // namespace stk
