// SPDX-License-Identifier: GPL-3.0-or-later
// Integer-length delay line over a circular buffer (the filter's input history).
#pragma once

#include "Filter.h"

#include <algorithm>
#include <cstddef>

namespace stk
{

/** Non-interpolating delay line; 4096 samples of buffer unless enlarged. */
class Delay : public Filter
{
public:
    explicit Delay (unsigned long delay = 0, unsigned long maxDelay = 4095);

    /** Enlarges the buffer to maxDelay + 1 samples when shorter. */
    void setMaximumDelay (unsigned long maxDelay);

    /** Places the read position delay samples behind the write position; too long a delay is refused. */
    void setDelay (unsigned long delay);

    unsigned long getDelay() const noexcept { return delay; }
    unsigned long getMaximumDelay() const noexcept { return static_cast<unsigned long> (inputs.getSize()) - 1; }

    /** The value the next tick() will output, without advancing. */
    double nextOut() const noexcept { return buffer[outPoint]; }

    /** Writes one sample and reads one. */
    double tick (double input) noexcept
    {
        buffer[inPoint++] = input * gain;
        if (inPoint == length)
            inPoint = 0;

        const double out = buffer[outPoint++];
        if (outPoint == length)
            outPoint = 0;

        return out;
    }

    StkFrames& tick (StkFrames& frames, unsigned int channel = 0) override;

    /** The values the next n ticks will output, without advancing. Only values written before now are
        returned, so n must not exceed the delay. */
    void peekOutputs (double* destination, std::size_t n) const noexcept
    {
        const std::size_t first = std::min (n, length - outPoint);
        std::copy (buffer + outPoint, buffer + outPoint + first, destination);
        std::copy (buffer, buffer + (n - first), destination + first);
    }

    /** Writes n inputs and advances like n ticks whose outputs were taken with peekOutputs(). */
    void writeInputs (const double* source, std::size_t n) noexcept
    {
        const double g = gain;
        const std::size_t first = std::min (n, length - inPoint);
        for (std::size_t i = 0; i < first; ++i)
            buffer[inPoint + i] = source[i] * g;
        for (std::size_t i = first; i < n; ++i)
            buffer[i - first] = source[i] * g;
        inPoint = (inPoint + n) % length;
        outPoint = (outPoint + n) % length;
    }

    void clear() override;

    /** Whether every value the line holds is zero (either sign). */
    bool holdsOnlyZeros() const noexcept
    {
        for (std::size_t i = 0; i < length; ++i)
            if (buffer[i] != 0.0)
                return false;
        return true;
    }

private:
    void cacheBuffer() noexcept
    {
        buffer = &inputs[0];
        length = inputs.getSize();
    }

    // The circular buffer (the input history) as a plain pointer and length, for the per-sample tick.
    double* buffer = nullptr;
    std::size_t length = 0;
    std::size_t inPoint = 0;
    std::size_t outPoint = 0;
    unsigned long delay = 0;
};

} // namespace stk
