// SPDX-License-Identifier: GPL-3.0-or-later
#include "OnePole.h"

#include <cmath>

namespace stk
{

// There is one feed-forward and two feedback coefficients, with a[0] fixed at 1; setPole then
// fills b[0] and a[1].
OnePole::OnePole (double pole)
{
    b.resize (1, 0.0);
    a.resize (2, 0.0);
    a[0] = 1.0;
    inputs.resize (1, 1, 0.0);
    outputs.resize (2, 1, 0.0);
    setPole (pole);
}

void OnePole::setCoefficients (double newB0, double newA1)
{
    // With |a1| ≥ 1 the output would not decay, so the call warns and keeps the old coefficients.
    if (std::abs (newA1) >= 1.0)
    {
        oStream_() << "OnePole::setCoefficients: a1 argument (" << newA1 << ") should be less than 1.0!";
        handleError (StkError::WARNING);
        return;
    }

    b[0] = b0 = newB0;
    a[1] = a1 = newA1;
}

void OnePole::setPole (double pole)
{
    if (std::abs (pole) >= 1.0)
    {
        oStream_() << "OnePole::setPole: argument (" << pole << ") should be less than 1.0!";
        handleError (StkError::WARNING);
        return;
    }

    // A positive pole gets b0 = 1 − pole. For example, 0.9 gives b0 = 0.1, a1 = −0.9 and DC gain
    // 0.1 / (1 − 0.9) = 1.
    b[0] = b0 = pole > 0.0 ? 1.0 - pole : 1.0 + pole;
    a[1] = a1 = -pole;
}

void OnePole::clear()
{
    Filter::clear();
    // tick() reads state, not the Filter histories, so state must be zeroed here too.
    state = 0.0;
}

StkFrames& OnePole::tick (StkFrames& frames, unsigned int channel)
{
    const unsigned int step = frames.channels();
    for (std::size_t i = channel; i < frames.getSize(); i += step)
        frames[i] = tick (frames[i]);
    lastFrame[0] = state;
    return frames;
}

} // namespace stk
