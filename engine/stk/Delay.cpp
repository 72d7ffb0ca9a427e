#include "Delay.h"

namespace stk
{

Delay::Delay (unsigned long initialDelay, unsigned long maxDelay)
{
    inputs.resize (maxDelay + 1, 1, 0.0);
    setDelay (initialDelay);
}

void Delay::setMaximumDelay (unsigned long maxDelay)
{
    if (maxDelay < inputs.getSize())
        return;

    inputs.resize (maxDelay + 1, 1, 0.0);
    inPoint = 0;
    setDelay (delay);
}

void Delay::setDelay (unsigned long newDelay)
{
    const std::size_t length = inputs.getSize();

    if (newDelay > length - 1)
    {
        oStream_() << "Delay::setDelay: argument (" << newDelay << ") greater than maximum!\n";
        handleError (StkError::WARNING);
        return;
    }

    outPoint = inPoint >= newDelay ? inPoint - newDelay : inPoint + length - newDelay;
    delay = newDelay;
}

StkFrames& Delay::tick (StkFrames& frames, unsigned int channel)
{
    const unsigned int step = frames.channels();
    for (std::size_t i = channel; i < frames.getSize(); i += step)
        frames[i] = tick (frames[i]);
    return frames;
}

} // namespace stk
