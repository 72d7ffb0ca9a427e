// SPDX-License-Identifier: GPL-3.0-or-later
// Base of the audio effects: a stereo last-output frame and a wet/dry mix.
#pragma once

#include "Stk.h"

namespace stk
{

/** An effect with a wet/dry mix (0 = dry, 1 = wet). */
class Effect : public Stk
{
public:
    Effect() : lastFrame (1, 2) {}

    /** Silences the effect's internal state. */
    virtual void clear() = 0;

    /** Sets the mix, clamped to 0–1 with a message. */
    virtual void setEffectMix (double mix);

    double getEffectMix() const noexcept { return effectMix; }

    /** The most recent stereo output. */
    const StkFrames& lastOut() const noexcept { return lastFrame; }

protected:
    StkFrames lastFrame;
    double effectMix = 0.5;
};

} // namespace stk
