// SPDX-License-Identifier: GPL-3.0-or-later
// Table-lookup sine oscillator with linear interpolation over one shared 2048-step table.
#pragma once

#include "Generator.h"

namespace stk
{

/** Sine oscillator reading the one shared (read-only) table; rate is in table steps per sample. */
class SineWave : public Generator
{
public:
    static constexpr int tableSize = 2048;

    SineWave();
    ~SineWave() override;

    /** Keeps the frequency when the rate changes. */
    void sampleRateChanged (double newRate, double oldRate) override;

    /** Sets the rate for a frequency in Hz at this oscillator's sample rate. */
    void setFrequency (double frequency) noexcept { rate = frequency * tableSize / Stk::sampleRate(); }

    /** Sets the rate directly, in table steps per sample. */
    void setRate (double newRate) noexcept { rate = newRate; }

    /** Restarts the cycle: table position 0 and last output 0. */
    void reset() noexcept
    {
        time = 0.0;
        lastFrame[0] = 0.0;
    }

    /** Moves the table position to a new phase offset in cycles (relative to the previous offset). */
    void addPhaseOffset (double offset) noexcept
    {
        time += (offset - phaseOffset) * tableSize;
        phaseOffset = offset;
    }

    /** Sets the table position directly (wrapped at the next tick). */
    void setTime (double newTime) noexcept { time = newTime; }

    double getTime() const noexcept { return time; }
    double getRate() const noexcept { return rate; }

    /** The shared table of tableSize + 1 entries (the last repeats the start of the cycle). */
    static const double* table() noexcept;

    /** One interpolated sample. */
    double tick() noexcept
    {
        while (time < 0.0)
            time += tableSize;
        while (time >= tableSize)
            time -= tableSize;

        index = static_cast<unsigned int> (time);
        alpha = time - index;
        const double* t = sineTable;
        double out = t[index];
        out += alpha * (t[index + 1] - out);

        time += rate;
        lastFrame[0] = out;
        return out;
    }

    StkFrames& tick (StkFrames& frames, unsigned int channel = 0) override;

    /** The phase offset in cycles added last (addPhaseOffset), and setting it without moving the position. */
    double getPhaseOffset() const noexcept { return phaseOffset; }
    void setPhaseOffset (double offset) noexcept { phaseOffset = offset; }

private:
    double time = 0.0;
    double rate = 1.0;
    double phaseOffset = 0.0;
    unsigned int index = 0;
    double alpha = 0.0;

    static const double* sineTable;
};

} // namespace stk
