#include "Stk.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iostream>
#include <mutex>
#include <vector>

namespace stk
{

namespace
{
    // The process-wide state. The rate is atomic so that the audio path reads it without waiting; the
    // alert list is guarded by a mutex that only construction, destruction and rate changes take.
    std::atomic<double> processRate { 44100.0 };
    std::atomic<unsigned long> rateChanges { 0 };

    std::mutex& alertMutex()
    {
        static std::mutex m;
        return m;
    }

    std::vector<Stk*>& alertList()
    {
        static std::vector<Stk*> list;
        return list;
    }
} // namespace

Stk::~Stk() = default;

void Stk::sampleRateChanged (double, double) {}

double Stk::sampleRate() noexcept
{
    return processRate.load (std::memory_order_relaxed);
}

unsigned long Stk::sampleRateChanges() noexcept
{
    return rateChanges.load (std::memory_order_acquire);
}

void Stk::setSampleRate (double newRate)
{
    std::lock_guard<std::mutex> lock (alertMutex());
    const double oldRate = processRate.load (std::memory_order_relaxed);

    if (newRate > 0.0 && newRate != oldRate)
    {
        processRate.store (newRate, std::memory_order_relaxed);

        for (auto* object : alertList())
            object->sampleRateChanged (newRate, oldRate);
        rateChanges.fetch_add (1, std::memory_order_release);
    }
}

void Stk::addSampleRateAlert (Stk* object)
{
    std::lock_guard<std::mutex> lock (alertMutex());
    auto& list = alertList();

    if (std::find (list.begin(), list.end(), object) == list.end())
        list.push_back (object);
}

void Stk::removeSampleRateAlert (Stk* object)
{
    std::lock_guard<std::mutex> lock (alertMutex());
    auto& list = alertList();
    list.erase (std::remove (list.begin(), list.end(), object), list.end());
}

std::ostringstream& Stk::oStream_()
{
    thread_local std::ostringstream stream;
    return stream;
}

void Stk::handleError (StkError::Type type) const
{
    auto& stream = oStream_();
    handleError (stream.str(), type);
    stream.str (std::string());
    stream.clear();
}

void Stk::handleError (const std::string& message, StkError::Type)
{
    std::cerr << '\n' << message << '\n' << std::flush;
}

//==============================================================================
StkFrames::StkFrames (unsigned int frames, unsigned int channels)
    : dataRate (Stk::sampleRate()), nFrames (frames), nChannels (channels)
{
    size = static_cast<std::size_t> (nFrames) * nChannels;
    bufferSize = size;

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

    if (size > bufferSize)
    {
        delete[] data;
        data = new double[size];
        bufferSize = size;
    }

    std::fill (data, data + size, value);
}

} // namespace stk
