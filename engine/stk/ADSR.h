// SPDX-License-Identifier: GPL-3.0-or-later
// Attack-decay-sustain-release envelope whose output is the square of its linear level.
#pragma once

#include "Generator.h"
#include "RhodeyLane.h"

namespace stk
{

/** Linear-segment envelope; tick() returns the squared level, so a linear ramp gives a curved amplitude. */
class ADSR : public Generator
{
public:
    enum State
    {
        ATTACK,
        DECAY,
        SUSTAIN,
        RELEASE,
        IDLE
    };

    ADSR();
    ~ADSR() override;

    /** Rescales the rates so that times in seconds stay the same. */
    void sampleRateChanged (double newRate, double oldRate) override;

    /** Starts the attack from the current level (towards 1 when no positive target is set). */
    void keyOn();

    /** Starts the release; it takes releaseTime seconds from the current level. */
    void keyOff();

    /** Same as keyOn(). */
    void triggerAttack() { keyOn(); }

    /** Same as keyOff(). */
    void triggerRelease() { keyOff(); }

    /** Sets attack, decay and release times in seconds and the sustain level. */
    void setEnvelopeTimes (double attack, double decay, double sustain, double release);

    /** Sets the decay time in seconds (from full level to the sustain level); times <= 0 are refused. */
    void setDecayTime (double time);

    /** Sets target and sustain level and heads towards it; negative targets are refused. */
    void setTarget (double target);

    /** The current state (ATTACK … IDLE). */
    int getState() const noexcept { return state; }

    /** The current linear level. */
    double getValue() const noexcept { return value; }

    /** One step; returns the squared level. */
    double tick() noexcept
    {
        switch (state)
        {
            case ATTACK:
                value += attackRate;
                if (value >= target)
                {
                    value = target;
                    target = sustainLevel;
                    state = DECAY;
                }
                break;

            case DECAY:
                if (value > sustainLevel)
                {
                    value -= decayRate;
                    if (value <= sustainLevel)
                    {
                        value = sustainLevel;
                        state = SUSTAIN;
                    }
                }
                else
                {
                    value += decayRate;
                    if (value >= sustainLevel)
                    {
                        value = sustainLevel;
                        state = SUSTAIN;
                    }
                }
                break;

            case RELEASE:
                value -= releaseRate;
                if (value <= 0.0)
                {
                    value = 0.0;
                    state = IDLE;
                }
                break;

            default:
                break;
        }

        lastFrame[0] = value;
        return value * value;
    }

    StkFrames& tick (StkFrames& frames, unsigned int channel = 0) override;

    double getTarget() const noexcept { return target; }
    double getAttackRate() const noexcept { return attackRate; }
    double getDecayRate() const noexcept { return decayRate; }
    double getReleaseRate() const noexcept { return releaseRate; }
    double getSustainLevel() const noexcept { return sustainLevel; }

    /** Puts the envelope in a state at a level (the level's last output too). */
    void setStateAndValue (int newState, double newValue) noexcept
    {
        state = newState;
        value = newValue;
        lastFrame[0] = value;
    }

    /** The envelope as a lane's numbers. */
    EnvelopeLane lane() const noexcept { return { static_cast<double> (state), value, target, attackRate, decayRate, releaseRate, sustainLevel }; }

    /** Takes back what steps in a lane changed: state, level and target. */
    void setLane (const EnvelopeLane& l) noexcept
    {
        setStateAndValue (static_cast<int> (l.state), l.value);
        target = l.target;
    }

private:
    int state = IDLE;
    double value = 0.0;
    double target = 0.0;
    double attackRate = 0.001;
    double decayRate = 0.001;
    double releaseRate = 0.005;
    double releaseTime = -1.0;
    double sustainLevel = 0.5;
};

} // namespace stk
