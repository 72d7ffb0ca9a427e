// SPDX-License-Identifier: GPL-3.0-or-later
#include "TwoZero.h"

namespace stk
{

TwoZero::TwoZero()
{
    // b starts as 1, 0, 0, so a new filter passes its input through, scaled only by gain.
    b.resize (3, 0.0);
    b[0] = 1.0;
    a.resize (1, 1.0);
    // Three slots hold the current input and the two before it, which tick shifts along each
    // sample.
    inputs.resize (3, 1, 0.0);
    outputs.resize (1, 1, 0.0);
}

void TwoZero::sampleRateChanged (double, double) {}

void TwoZero::setCoefficients (double b0, double b1, double b2)
{
    b[0] = b0;
    b[1] = b1;
    b[2] = b2;
}

StkFrames& TwoZero::tick (StkFrames& frames, unsigned int channel)
{
    const unsigned int step = frames.channels();
    for (std::size_t i = channel; i < frames.getSize(); i += step)
        frames[i] = tick (frames[i]);
    return frames;
}

} // namespace stk
