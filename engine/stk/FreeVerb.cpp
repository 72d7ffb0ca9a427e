#include "FreeVerb.h"

#include <cmath>

namespace stk
{

FreeVerb::FreeVerb()
{
    effectMix = 0.75;
    roomSizeStored = 0.75 * scaleRoom + offsetRoom;
    dampingStored = 0.25 * scaleDamp;
    width = 1.0;
    frozen = false;
    update();

    inputGain = fixedGain;
    allpassCoefficient = 0.5;

    // Lengths are scaled from the 44100 Hz tables, which stay untouched, so every reverb built at one
    // rate gets the same lengths.
    const double scale = Stk::sampleRate() / 44100.0;

    for (int i = 0; i < numCombs; ++i)
    {
        const auto length = static_cast<unsigned long> (std::floor (scale * combTuning[i]));
        combDelayL[i].setMaximumDelay (length);
        combDelayL[i].setDelay (length);
        combDelayR[i].setMaximumDelay (length + stereoSpread);
        combDelayR[i].setDelay (length + stereoSpread);
    }

    for (int i = 0; i < numAllPasses; ++i)
    {
        const auto length = static_cast<unsigned long> (std::floor (scale * allPassTuning[i]));
        allPassDelayL[i].setMaximumDelay (length);
        allPassDelayL[i].setDelay (length);
        allPassDelayR[i].setMaximumDelay (length + stereoSpread);
        allPassDelayR[i].setDelay (length + stereoSpread);
    }
}

void FreeVerb::setEffectMix (double mix)
{
    Effect::setEffectMix (mix);
    update();
}

void FreeVerb::setRoomSize (double value)
{
    roomSizeStored = value * scaleRoom + offsetRoom;
    update();
}

void FreeVerb::setDamping (double value)
{
    dampingStored = value * scaleDamp;
    update();
}

void FreeVerb::setWidth (double value)
{
    width = value;
    update();
}

void FreeVerb::setMode (bool isFrozen)
{
    frozen = isFrozen;
    update();
}

void FreeVerb::update()
{
    double wet = scaleWet * effectMix;
    dry = scaleDry * (1.0 - effectMix);

    // The two gains sum to one while keeping the ratio of the scaled values.
    wet = wet / (wet + dry);
    dry = dry / (wet + dry);

    wet1 = wet * (width / 2.0 + 0.5);
    wet2 = wet * (1.0 - width) / 2.0;

    if (frozen)
    {
        roomSize = 1.0;
        damping = 0.0;
        inputGain = 0.0;
    }
    else
    {
        roomSize = roomSizeStored;
        damping = dampingStored;
        inputGain = fixedGain;
    }

    for (int i = 0; i < numCombs; ++i)
    {
        combLowpassL[i].setCoefficients (1.0 - damping, -damping);
        combLowpassR[i].setCoefficients (1.0 - damping, -damping);
    }
}

void FreeVerb::clear()
{
    for (int i = 0; i < numCombs; ++i)
    {
        combDelayL[i].clear();
        combDelayR[i].clear();
    }

    for (int i = 0; i < numAllPasses; ++i)
    {
        allPassDelayL[i].clear();
        allPassDelayR[i].clear();
    }

    lastFrame[0] = 0.0;
    lastFrame[1] = 0.0;
}

} // namespace stk
