// SPDX-License-Identifier: GPL-3.0-or-later
#include "Delay.h"

namespace stk
{

Delay::Delay (unsigned long initialDelay, unsigned long maxDelay)
{
    // One extra slot lets a delay of maxDelay fit; cacheBuffer must follow every resize because it
    // caches the pointer and length.
    inputs.resize (maxDelay + 1, 1, 0.0);
    cacheBuffer();
    setDelay (initialDelay);
}

void Delay::clear()
{
    Filter::clear();
    cacheBuffer();
}

void Delay::setMaximumDelay (unsigned long maxDelay)
{
    // The buffer never shrinks: if maxDelay is below the size, maxDelay + 1 slots already exist.
    if (maxDelay < inputs.getSize())
        return;

    inputs.resize (maxDelay + 1, 1, 0.0);
    cacheBuffer();
    // After resizing, writing restarts at slot 0 and the read position is set again from the
    // stored delay.
    inPoint = 0;
    setDelay (delay);
}

void Delay::setDelay (unsigned long newDelay)
{
    const std::size_t size = inputs.getSize();

    if (newDelay > size - 1)
    {
        oStream_() << "Delay::setDelay: argument (" << newDelay << ") greater than maximum!\n";
        handleError (StkError::WARNING);
        return;
    }

    // The read position sits delay slots behind the write position, wrapping: inPoint 2, delay 5,
    // size 4096 gives outPoint 4093.
    outPoint = inPoint >= newDelay ? inPoint - newDelay : inPoint + size - newDelay;
    delay = newDelay;
}

StkFrames& Delay::tick (StkFrames& frames, unsigned int channel)
{
    const unsigned int step = frames.channels();
    for (std::size_t i = channel; i < frames.getSize(); i += step)
        lastFrame[0] = frames[i] = tick (frames[i]);
    return frames;
}

} // namespace stk
