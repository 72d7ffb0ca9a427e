// SPDX-License-Identifier: GPL-3.0-or-later
// Base of the filters: gain, coefficient vectors and input/output histories.
#pragma once

#include "Stk.h"

#include <vector>

namespace stk
{

/** A linear filter with coefficients b (feed-forward) and a (feedback). */
class Filter : public Stk
{
public:
    Filter() : lastFrame (1, 1) {}

    /** Zeroes the input and output histories and the last output. */
    virtual void clear();

    /** Filters one channel of the frames in place. */
    virtual StkFrames& tick (StkFrames& frames, unsigned int channel = 0) = 0;

    void setGain (double newGain) noexcept { gain = newGain; }
    double getGain() const noexcept { return gain; }

    /** The last output of the block tick(); the per-sample ticks return theirs directly. */
    const StkFrames& lastOut() const noexcept { return lastFrame; }

protected:
    double gain = 1.0;
    unsigned int channelsIn = 1;
    StkFrames lastFrame;
    StkFrames inputs;
    StkFrames outputs;
    std::vector<double> b;
    std::vector<double> a;
};

} // namespace stk
