// One-pole low-pass: y = b0 × gain × x − a1 × y[n−1].
#pragma once

#include "Filter.h"

namespace stk
{

/** One-pole filter, used as the damping low-pass of the reverb combs. */
class OnePole : public Filter
{
public:
    explicit OnePole (double pole = 0.9);

    /** Sets b0 and a1; |a1| >= 1 is refused and the old coefficients stay. */
    void setCoefficients (double b0, double a1);

    /** Sets a pole position with unity gain at DC; |pole| >= 1 is refused. */
    void setPole (double pole);

    /** One sample. */
    double tick (double input) noexcept
    {
        inputs[0] = gain * input;
        const double y = b[0] * inputs[0] - a[1] * outputs[1];
        lastFrame[0] = y;
        outputs[1] = y;
        return y;
    }

    StkFrames& tick (StkFrames& frames, unsigned int channel = 0) override;

    double getB0() const noexcept { return b[0]; }
    double getA1() const noexcept { return a[1]; }
    double lastOutput() const noexcept { return outputs[1]; }
};

} // namespace stk
