// SPDX-License-Identifier: GPL-3.0-or-later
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

    /** One sample. The state lives in plain members so that many filters can run back to back cheaply. */
    double tick (double input) noexcept
    {
        const double in = gain * input;
        const double y = b0 * in - a1 * state;
        state = y;
        return y;
    }

    StkFrames& tick (StkFrames& frames, unsigned int channel = 0) override;

    /** The output history y[n − 1], for code that runs many of these filters side by side. */
    double getState() const noexcept { return state; }
    void setState (double y) noexcept { state = y; }

    void clear() override;

    double getB0() const noexcept { return b0; }
    double getA1() const noexcept { return a1; }

    /** The most recent output. */
    double lastOutput() const noexcept { return state; }

private:
    // Mirrors of b[0] and a[1], and the output history y[n−1].
    double b0 = 0.0;
    double a1 = 0.0;
    double state = 0.0;
};

} // namespace stk
