// SPDX-License-Identifier: GPL-3.0-or-later
#include "Stk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

namespace stk
{

Stk::~Stk() = default;

void Stk::sampleRateChanged (double, double) {}

void Stk::setSampleRate (double newRate)
{
    const double oldRate = objectRate;
    // Zero, negative, NaN, infinite and unchanged rates are ignored, so sampleRateChanged runs
    // only for a real change and any ratio a subclass takes of the two rates is between positive
    // finite numbers.
    if (newRate > 0.0 && std::isfinite (newRate) && newRate != oldRate)
    {
        objectRate = newRate;
        sampleRateChanged (newRate, oldRate);
    }
}

std::ostringstream& Stk::oStream_()
{
    // Each thread composes its own text, so messages built on different threads never interleave.
    thread_local std::ostringstream stream;
    return stream;
}

void Stk::handleError (StkError::Type type) const
{
    auto& stream = oStream_();
    handleError (stream.str(), type);
    // The text is emptied and the stream's error flags cleared, so the next report starts fresh;
    // the type is passed on, but the static handler prints without using it.
    stream.str (std::string());
    stream.clear();
}

void Stk::handleError (const std::string& message, StkError::Type)
{
    std::cerr << '\n' << message << '\n' << std::flush;
}

//==============================================================================
StkFrames::StkFrames (unsigned int frames, unsigned int channels)
    : dataRate (Stk::defaultSampleRate), nFrames (frames), nChannels (channels)
{
    size = static_cast<std::size_t> (nFrames) * nChannels;
    bufferSize = size;

    // The () value-initialises, so a new block starts silent; an empty block keeps data null.
    if (size > 0)
        data = new double[size]();
}

StkFrames::StkFrames (const StkFrames& other)
    : dataRate (other.dataRate), nFrames (other.nFrames), nChannels (other.nChannels), size (other.size), bufferSize (other.size)
{
    if (size > 0)
    {
        data = new double[size];
        std::memcpy (data, other.data, size * sizeof (double));
    }
}

StkFrames& StkFrames::operator= (const StkFrames& other)
{
    if (this != &other)
    {
        // resize reuses the current buffer when it is large enough and zero-fills it; the copy
        // below then overwrites those zeros.
        resize (other.nFrames, other.nChannels);
        dataRate = other.dataRate;

        if (size > 0)
            std::memcpy (data, other.data, size * sizeof (double));
    }

    return *this;
}

StkFrames::~StkFrames()
{
    delete[] data;
}

void StkFrames::resize (unsigned int frames, unsigned int channels, double value)
{
    nFrames = frames;
    nChannels = channels;
    size = static_cast<std::size_t> (nFrames) * nChannels;

    // The buffer only grows: shrinking keeps the larger allocation and bufferSize, so resizing
    // back up later needs no new allocation.
    if (size > bufferSize)
    {
        delete[] data;
        data = new double[size];
        bufferSize = size;
    }

    std::fill (data, data + size, value);
}

} // namespace stk
