#include "OnePole.h"

#include <cmath>

namespace stk
{

OnePole::OnePole (double pole)
{
    b.resize (1, 0.0);
    a.resize (2, 0.0);
    a[0] = 1.0;
    inputs.resize (1, 1, 0.0);
    outputs.resize (2, 1, 0.0);
    setPole (pole);
}

void OnePole::setCoefficients (double b0, double a1)
{
    if (std::abs (a1) >= 1.0)
    {
        oStream_() << "OnePole::setCoefficients: a1 argument (" << a1 << ") should be less than 1.0!";
        handleError (StkError::WARNING);
        return;
    }

    b[0] = b0;
    a[1] = a1;
}

void OnePole::setPole (double pole)
{
    if (std::abs (pole) >= 1.0)
    {
        oStream_() << "OnePole::setPole: argument (" << pole << ") should be less than 1.0!";
        handleError (StkError::WARNING);
        return;
    }

    b[0] = pole > 0.0 ? 1.0 - pole : 1.0 + pole;
    a[1] = -pole;
}

StkFrames& OnePole::tick (StkFrames& frames, unsigned int channel)
{
    const unsigned int step = frames.channels();
    for (std::size_t i = channel; i < frames.getSize(); i += step)
        frames[i] = tick (frames[i]);
    return frames;
}

} // namespace stk
