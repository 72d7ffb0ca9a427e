// SPDX-License-Identifier: GPL-3.0-or-later
// Base of the signal sources (envelope, oscillator): a last-output frame and a block tick.
#pragma once

#include "Stk.h"

namespace stk
{

/** A signal source with a one-frame output history. */
class Generator : public Stk
{
public:
    Generator() : lastFrame (1, 1) {}

    /** Fills one channel of the frames with consecutive outputs, in place. */
    virtual StkFrames& tick (StkFrames& frames, unsigned int channel = 0) = 0;

    /** The most recent output frame. */
    const StkFrames& lastOut() const noexcept { return lastFrame; }

    /** Sets the last output, for code that steps this generator's state elsewhere and writes it back. */
    void setLastOut (double value) noexcept { lastFrame[0] = value; }

protected:
    StkFrames lastFrame;
};

} // namespace stk
