// SPDX-License-Identifier: GPL-3.0-or-later
// One electric-piano voice: a tine generator fed with the note, the velocity and the wobble settings.
#pragma once

#include "SynthBase.h"
#include "stk/Rhodey.h"

/** A voice of the electric-piano channel; owns its tine generator. */
class RhodesVoice : public SynthBase::Voice
{
public:
    explicit RhodesVoice (SynthBase::Channel* owner = nullptr);
    ~RhodesVoice() override;

    /** 0 sets the frequency, 1 the velocity; others are ignored. */
    void setParameter (int index, float value) override;

    /** As above; the time is ignored. */
    void setParameter (int index, float value, double time) override;

    /** 0 gives the frequency, 1 the velocity, others 0. */
    float getParameter (int index) override;

    /** True while the channel's pedal is at 0.5 or above. */
    bool isSustained() override;

    /** Strikes the tine with the current "Sustain Length". */
    void noteOn() override;

    /** Releases the tine. */
    void noteOff() override;

    bool isNoteOn() override { return noteIsOn; }

    /** Reads the wobble parameters from the channel and renders one frame. */
    bool iterate (int numOutputs, float* out) override;

    stk::Rhodey* instrument;
    float frequency = 400.0f;
    float velocity = 0.0f;
    bool noteIsOn = false;
};
