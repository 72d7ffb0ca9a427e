// SPDX-License-Identifier: GPL-3.0-or-later
// Four-operator FM instrument base: envelopes, ratios, gains, modulation state and the gain table.
#pragma once

#include "ADSR.h"
#include "Instrmnt.h"
#include "SineWave.h"
#include "TwoZero.h"

#include <vector>

namespace stk
{

/** Generic FM instrument; a derived class supplies the operators and the algorithm. */
class FM : public Instrmnt
{
public:
    explicit FM (unsigned int operators = 4);
    ~FM() override;

    /** Releases all operator envelopes. */
    void noteOff (double amplitude) override;

    /** Modulation controllers 1, 2, 4, 11 and 128 (value in 0–128). */
    void controlChange (int number, double value) override;

    /** Sets the modulation oscillator's frequency in Hz. */
    virtual void setModulationSpeed (double hz);

    /** Sets the amplitude-modulation depth. */
    virtual void setModulationDepth (double depth);

    /** Sets operator waveIndex's frequency ratio to the base frequency. */
    void setRatio (unsigned int waveIndex, double ratio);

    /** Sets an operator's output gain. */
    void setGain (unsigned int waveIndex, double gain);

    /** Hands a new rate to the envelopes, the operators and the modulation oscillator. */
    void sampleRateChanged (double newRate, double oldRate) override;

    static constexpr int gainTableSize = 100;

    std::vector<ADSR*> envelopes;
    unsigned int operatorCount;
    double baseFrequency = 440.0;
    std::vector<double> ratios;
    std::vector<double> gains;
    double modulationDepth = 0.0;
    double control1 = 1.0;
    double control2 = 1.0;
    double gainTable[gainTableSize];
    SineWave vibrato;

protected:
    /** The derived class points these at its operator oscillators. */
    std::vector<SineWave*> waves;
    TwoZero twozero;
};

} // namespace stk
