// SPDX-License-Identifier: GPL-3.0-or-later
// The struck tine: a two-operator FM pair with squared envelopes, a per-note low-pass and a stereo wobble.
#pragma once

#include "FM.h"

namespace stk
{

/** Electric-piano tine generator. tick(0) must come before tick(1) in each frame. */
class Rhodey : public FM
{
public:
    Rhodey();
    ~Rhodey() override;

    /** Does nothing. */
    void clear() override {}

    /** Strikes a note: filter, decay time, modulation index and level from pitch and velocity. */
    void noteOn (double frequency, double amplitude) override;

    /** Sets the pitch and restarts the operators at phase 0. */
    void setFrequency (double frequency) override;

    /** One output sample: channel 0 computes the tone, every channel applies its own wobble. */
    double tick (unsigned int channel = 0) override
    {
        if (channel == 0)
        {
            const double e1 = envelopes[1]->tick();
            const double m = gains[1] * e1 * operators[1].tick() * control1;
            operators[0].addPhaseOffset (m);

            const double e0 = envelopes[0]->tick();
            const double c = static_cast<float> ((1.0 - 0.5 * control2) * gains[0] * e0 * operators[0].tick());

            const double y = lowpassGain * c + lowpassPole * lowpassState;
            lowpassState = y;
            heldSample = static_cast<float> (y) * (1.0 - 0.4 * (amplitude * amplitude));
        }

        vibratoRight.setTime (stereoPhaseOffset * SineWave::tableSize + vibrato.getTime());
        const double l = channel != 0 ? vibratoRight.tick() : vibrato.tick();

        return heldSample * (1.0 + l * modulationDepth) * 0.5;
    }

    StkFrames& tick (StkFrames& frames, unsigned int channel = 0) override;

    /** Hands a new rate to every part, the right wobble oscillator included. */
    void sampleRateChanged (double newRate, double oldRate) override;

    /** Both modulation oscillators follow hz. */
    void setModulationSpeed (double hz) override;

    /** The wobble: its depth, both oscillators' rate (table steps per sample) and the right side's phase offset
        (in cycles). */
    void setWobble (double depth, double rate, double phaseOffset) noexcept
    {
        modulationDepth = depth;
        vibrato.setRate (rate);
        vibratoRight.setRate (rate);
        stereoPhaseOffset = phaseOffset;
    }

    /** The state a frame of tick (0) and tick (1) reads or changes, as one lane of plain numbers. */
    RhodeyLane exportLane() const noexcept;

    /** Takes back what frames in a lane changed (the fields a frame changes, ORVEL_..._LANE_FIELDS). */
    void importLane (const RhodeyLane& lane) noexcept;

    /** Carrier envelope state; idle means the note has finished sounding. */
    bool isFinished() const noexcept { return envelopes[0]->getState() == ADSR::IDLE; }

    SineWave operators[4];
    double amplitude = 0.0;
    int gainIndices[4] = { 99, 90, 99, 37 };
    double lowpassGain = 1.0;
    double lowpassPole = 0.0;
    double lowpassState = 0.0;
    SineWave vibratoRight;
    double heldSample = 0.0;
    double stereoPhaseOffset = 0.0;
    double sustainLength = 6.0;
};

} // namespace stk
