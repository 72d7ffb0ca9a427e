// SPDX-License-Identifier: GPL-3.0-or-later
#include "RhodesVoice.h"

#include "ParameterTables.h"

RhodesVoice::RhodesVoice (SynthBase::Channel* owner)
    : SynthBase::Voice (owner), instrument (new stk::Rhodey())
{
    // Starts the generator released, as after a note, before the first noteOn().
    instrument->noteOff (1.0);
}

RhodesVoice::~RhodesVoice()
{
    delete instrument;
}

void RhodesVoice::setParameter (int index, float value)
{
    // The values are only stored. The generator gets them at the next noteOn(), so a change leaves
    // a sounding note as it is.
    if (index == 0)
        frequency = value;
    else if (index == 1)
        velocity = value;
}

void RhodesVoice::setParameter (int index, float value, double)
{
    setParameter (index, value);
}

float RhodesVoice::getParameter (int index)
{
    if (index == 0)
        return frequency;
    if (index == 1)
        return velocity;
    return 0.0f;
}

bool RhodesVoice::isSustained()
{
    return channel->getSustain() >= 0.5f;
}

void RhodesVoice::noteOn()
{
    noteIsOn = true;
    // Read at the strike only, so a later change of the channel's sustain length reaches only the
    // next note.
    instrument->sustainLength = channel->getParameterReal (SustainLength).f;
    instrument->noteOn (frequency, velocity);
}

void RhodesVoice::noteOff()
{
    noteIsOn = false;
    instrument->noteOff (1.0);
}

bool RhodesVoice::iterate (int numOutputs, float* out)
{
    // Read every frame. The speed times the table size over the sample rate gives table steps per
    // sample, so one wobble cycle lasts sampleRate / speed frames.
    instrument->setWobble (channel->getParameterReal (WobbleAmplitude).f,
                           static_cast<double> (channel->getParameterReal (WobbleSpeed).f) * stk::SineWave::tableSize / instrument->sampleRate(),
                           channel->getParameterReal (WobblePhaseOffset).f);

    for (int c = 0; c < numOutputs; ++c)
        out[c] = static_cast<float> (instrument->tick (static_cast<unsigned int> (c)));

    return instrument->isFinished();
}
