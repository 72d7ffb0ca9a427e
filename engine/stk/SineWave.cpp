// SPDX-License-Identifier: GPL-3.0-or-later
#include "SineWave.h"

#include <cmath>
#include <mutex>

namespace stk
{

namespace
{
    // One more entry than tableSize: tick reads index + 1 after wrapping time below tableSize, so
    // the highest index it reads is tableSize.
    double tableStorage[SineWave::tableSize + 1];
    std::once_flag tableFilled;

    void fillTable()
    {
        // Sines of multiples of this truncated 2π, so the "zeros" are not exact.
        const double step = 6.28318530717958 / SineWave::tableSize;
        for (int i = 0; i <= SineWave::tableSize; ++i)
            tableStorage[i] = std::sin (step * i);
    }
} // namespace

const double* SineWave::sineTable = tableStorage;

SineWave::SineWave()
{
    std::call_once (tableFilled, fillTable);
}

SineWave::~SineWave() = default;

const double* SineWave::table() noexcept
{
    // call_once fills the table a single time even across threads, so the table can be read here
    // before any oscillator exists.
    std::call_once (tableFilled, fillTable);
    return sineTable;
}

void SineWave::sampleRateChanged (double newRate, double oldRate)
{
    // rate is in table steps per sample, so it scales inversely with the sample rate: 440 Hz at
    // 44100 is about 20.43 steps, and about 10.22 at 88200.
    rate *= oldRate / newRate;
}

StkFrames& SineWave::tick (StkFrames& frames, unsigned int channel)
{
    const unsigned int step = frames.channels();
    for (std::size_t i = channel; i < frames.getSize(); i += step)
        frames[i] = tick();
    return frames;
}

} // namespace stk
