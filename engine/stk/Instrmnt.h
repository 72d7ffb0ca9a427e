// SPDX-License-Identifier: GPL-3.0-or-later
// Abstract instrument: note on/off, pitch, controllers and per-channel ticks.
#pragma once

#include "Stk.h"

namespace stk
{

/** Base of the sound generators that can be played by notes. */
class Instrmnt : public Stk
{
public:
    /** Resets internal state; nothing by default. */
    virtual void clear() {}

    /** Starts a note at a frequency in Hz and an amplitude in 0–1. */
    virtual void noteOn (double frequency, double amplitude) = 0;

    /** Releases the note. */
    virtual void noteOff (double amplitude) = 0;

    /** Sets the pitch in Hz; the base reports that it is not implemented. */
    virtual void setFrequency (double frequency);

    /** Applies a controller; the base reports that it is not implemented. */
    virtual void controlChange (int number, double value);

    /** One output sample for an output channel (0 = left). */
    virtual double tick (unsigned int channel = 0) = 0;

    /** Fills one channel of the frames. */
    virtual StkFrames& tick (StkFrames& frames, unsigned int channel = 0) = 0;
};

} // namespace stk
