// SPDX-License-Identifier: GPL-3.0-or-later
#include "Rhodey.h"

#include <algorithm>
#include <cmath>

namespace stk
{

Rhodey::Rhodey()
{
    // FM's setRatio and sampleRateChanged reach the operators through these pointers, so the
    // pointers must be set before the ratios.
    for (unsigned int i = 0; i < operatorCount; ++i)
        waves[i] = &operators[i];

    setRatio (0, 1.0);
    setRatio (1, 1.0);
    setRatio (2, 1.0);
    // Operator 3 runs at four times the base frequency, for example 1760 Hz for a 440 Hz note.
    setRatio (3, 4.0);

    setModulationSpeed (static_cast<double> (0.3f));
    setModulationDepth (static_cast<double> (0.11f));

    // gainTable[99] is 1, and every 10 steps down halve the gain, so index 90 ≈ 0.536 and index 67
    // ≈ 0.109.
    gains[0] = gainTable[99];
    gains[1] = gainTable[90];
    gains[2] = gainTable[99];
    gains[3] = gainTable[67];

    envelopes[0]->setEnvelopeTimes (0.0018, 6.0, 0.0, 0.04);
    envelopes[1]->setEnvelopeTimes (0.0018, 6.0, 0.0, 0.04);
    envelopes[2]->setEnvelopeTimes (0.0018, 4.0, 0.0, 0.04);
    envelopes[3]->setEnvelopeTimes (0.001, 0.15, 0.1, 0.04);
}

Rhodey::~Rhodey() = default;

void Rhodey::sampleRateChanged (double newRate, double oldRate)
{
    // FM's version leaves vibratoRight alone, so it is updated here.
    FM::sampleRateChanged (newRate, oldRate);
    vibratoRight.setSampleRate (newRate);
}

void Rhodey::setFrequency (double frequency)
{
    baseFrequency = frequency;

    for (unsigned int i = 0; i < operatorCount; ++i)
    {
        // Each operator restarts from phase 0 at the base frequency times its ratio.
        operators[i].reset();
        operators[i].setFrequency (frequency * ratios[i]);
    }
}

void Rhodey::noteOn (double frequency, double newAmplitude)
{
    const double rate = Stk::sampleRate();

    // Low-pass with its corner at eight times the note frequency; its state carries over.
    lowpassPole = std::exp (-6.283185307179586 * 8.0 * frequency / rate);
    // A gain of 1 − pole gives unity DC gain. At a 440 Hz note and a 44100 Hz rate, the pole is
    // exp(−2π·3520/44100) ≈ 0.606 and the gain ≈ 0.394.
    lowpassGain = 1.0 - lowpassPole;

    // Velocity 1.0 gives 0.36 × 1 × 100, so velocityStep is 36.
    const int velocityStep = static_cast<int> (static_cast<double> (0.36f) * newAmplitude * 100.0);
    const float k = static_cast<float> (frequency / 1000.0);
    amplitude = newAmplitude;

    // Higher notes decay sooner.
    const float decayTime = static_cast<float> (sustainLength / static_cast<double> (1.0f + k));
    // At 440 Hz, k = 0.44, so envelopes 0 and 1 get a decay time of 6 / 1.44 ≈ 4.17.
    envelopes[0]->setDecayTime (decayTime);
    envelopes[1]->setDecayTime (decayTime);

    // Higher notes and softer playing lower the modulation index. Clamped so that out-of-range
    // amplitudes or frequencies can never index outside the table.
    const float k3 = k * k * k;
    // At 440 Hz and velocity 1, k³ ≈ 0.085 and (36 + 64) / 1.0426 ≈ 95.9, giving index 95, about
    // 0.758 of full modulator gain.
    const int g = std::clamp (static_cast<int> ((velocityStep + 64) / (1.0 + 0.5 * static_cast<double> (k3))), 0, gainTableSize - 1);

    // At 440 Hz and velocity 1, the level is 1 / 1.44 ≈ 0.694.
    const double level = newAmplitude / (1.0 + static_cast<double> (k));
    gains[0] = gainTable[99] * level;
    gains[1] = gainTable[g] * level;
    gains[2] = gainTable[99] * level;
    gains[3] = gainTable[gainIndices[3]] * level;

    // setFrequency comes after the gains and before the attack, so each note starts at phase 0.
    setFrequency (frequency);

    for (auto* envelope : envelopes)
        envelope->triggerAttack();
}

void Rhodey::setModulationSpeed (double hz)
{
    // hz becomes table steps per sample, the unit that setRate and setWobble use, and both
    // oscillators get the same rate.
    const double rate = hz * SineWave::tableSize / Stk::sampleRate();
    vibrato.setRate (rate);
    vibratoRight.setRate (rate);
}

RhodeyLane Rhodey::exportLane() const noexcept
{
    // Fields that a frame only reads (rates, gains, controls, filter coefficients and amplitude)
    // are exported, but importLane does not take them back.
    RhodeyLane l;
    l.e0 = envelopes[0]->lane();
    l.e1 = envelopes[1]->lane();
    l.op0Time = operators[0].getTime(), l.op0Rate = operators[0].getRate();
    l.op0PhaseOffset = operators[0].getPhaseOffset(), l.op0Out = operators[0].lastOut()[0];
    l.op1Time = operators[1].getTime(), l.op1Rate = operators[1].getRate(), l.op1Out = operators[1].lastOut()[0];
    l.vibTime = vibrato.getTime(), l.vibOut = vibrato.lastOut()[0];
    l.vibRTime = vibratoRight.getTime(), l.vibROut = vibratoRight.lastOut()[0];
    l.gain0 = gains[0], l.gain1 = gains[1], l.control1 = control1, l.control2 = control2;
    l.lowpassGain = lowpassGain, l.lowpassPole = lowpassPole, l.lowpassState = lowpassState;
    l.heldSample = heldSample, l.amplitude = amplitude;
    return l;
}

void Rhodey::importLane (const RhodeyLane& l) noexcept
{
    envelopes[0]->setLane (l.e0);
    envelopes[1]->setLane (l.e1);
    operators[0].setTime (l.op0Time), operators[0].setPhaseOffset (l.op0PhaseOffset), operators[0].setLastOut (l.op0Out);
    operators[1].setTime (l.op1Time), operators[1].setLastOut (l.op1Out);
    vibrato.setTime (l.vibTime), vibrato.setLastOut (l.vibOut);
    vibratoRight.setTime (l.vibRTime), vibratoRight.setLastOut (l.vibROut);
    lowpassState = l.lowpassState, heldSample = l.heldSample;
}

StkFrames& Rhodey::tick (StkFrames& frames, unsigned int channel)
{
    // Samples of one channel sit step apart in the interleaved frames, and each one comes from
    // tick(channel).
    const unsigned int step = frames.channels();
    for (std::size_t i = channel; i < frames.getSize(); i += step)
        frames[i] = tick (channel);
    return frames;
}

} // namespace stk
