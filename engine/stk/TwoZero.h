// SPDX-License-Identifier: GPL-3.0-or-later
// Two-zero filter: y = gain × (b0 × x + b1 × x[n−1] + b2 × x[n−2]).
#pragma once

#include "Filter.h"

namespace stk
{

/** Two-zero FIR filter. */
class TwoZero : public Filter
{
public:
    TwoZero();

    /** Coefficients are plain numbers; nothing depends on the rate. */
    void sampleRateChanged (double newRate, double oldRate) override;

    void setCoefficients (double b0, double b1, double b2);

    /** One sample. */
    double tick (double input) noexcept
    {
        inputs[0] = gain * input;
        const double y = b[2] * inputs[2] + b[1] * inputs[1] + b[0] * inputs[0];
        inputs[2] = inputs[1];
        inputs[1] = inputs[0];
        lastFrame[0] = y;
        return y;
    }

    StkFrames& tick (StkFrames& frames, unsigned int channel = 0) override;
};

} // namespace stk
