// SPDX-License-Identifier: GPL-3.0-or-later
#include "FM.h"

#include <cmath>

namespace stk
{

// Ratios and gains start at 1.0 for each operator, and waves stays null until a derived class
// points it at its oscillators. The envelopes built here are owned by this object and deleted by
// the destructor.
FM::FM (unsigned int operators)
    : operatorCount (operators), ratios (operators, 1.0), gains (operators, 1.0), waves (operators, nullptr)
{
    // A derived constructor can replace this 6 Hz rate through its own setModulationSpeed.
    vibrato.setFrequency (6.0);

    for (unsigned int i = 0; i < operatorCount; ++i)
        envelopes.push_back (new ADSR());

    // Entry 99 is unity; each step down is about −0.6 dB.
    for (int i = 0; i < gainTableSize; ++i)
        gainTable[i] = std::pow (0.933033, 99 - i);

    // Feed-forward coefficients 1, 0, −1 give x[n] − x[n−2], which cancels DC and the Nyquist
    // frequency.
    twozero.setCoefficients (1.0, 0.0, -1.0);
}

FM::~FM()
{
    for (auto* envelope : envelopes)
        delete envelope;
}

// The amplitude is ignored; every envelope enters its release.
void FM::noteOff (double)
{
    for (auto* envelope : envelopes)
        envelope->triggerRelease();
}

void FM::sampleRateChanged (double newRate, double)
{
    for (auto* envelope : envelopes)
        envelope->setSampleRate (newRate);
    for (auto* wave : waves)
        wave->setSampleRate (newRate);
    vibrato.setSampleRate (newRate);
    twozero.setSampleRate (newRate);
}

void FM::setModulationSpeed (double hz)
{
    vibrato.setFrequency (hz);
}

void FM::setModulationDepth (double depth)
{
    modulationDepth = depth;
}

// An attached oscillator takes the new ratio at once; with none attached yet, the ratio is only
// stored for later.
void FM::setRatio (unsigned int waveIndex, double ratio)
{
    if (waveIndex >= operatorCount)
    {
        oStream_() << "FM:setRatio: waveIndex parameter is greater than the number of operators!";
        handleError (StkError::WARNING);
        return;
    }

    ratios[waveIndex] = ratio;

    if (waves[waveIndex] != nullptr)
        waves[waveIndex]->setFrequency (ratio * baseFrequency);
}

void FM::setGain (unsigned int waveIndex, double gain)
{
    if (waveIndex >= operatorCount)
    {
        oStream_() << "FM::setGain: waveIndex parameter is greater than the number of operators!";
        handleError (StkError::WARNING);
        return;
    }

    gains[waveIndex] = gain;
}

void FM::controlChange (int number, double value)
{
    // Controller values 0–128 map to 0–1. For example, 64 gives n = 0.5, sets control1 or control2
    // to 1.0, and gives a 6 Hz speed on controller 11.
    const double n = value / 128.0;

    switch (number)
    {
        case 1:
            setModulationDepth (n);
            break;
        case 2:
            control1 = 2.0 * n;
            break;
        case 4:
            control2 = 2.0 * n;
            break;
        case 11:
            setModulationSpeed (n * 12.0);
            break;
        case 128:
            // Only the odd-indexed envelopes get the new target, which means 1 and 3 with four
            // operators.
            for (unsigned int i = 1; i < operatorCount; i += 2)
                envelopes[i]->setTarget (n);
            break;
        default:
            break;
    }
}

} // namespace stk
