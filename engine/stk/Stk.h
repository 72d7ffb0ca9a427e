// SPDX-License-Identifier: GPL-3.0-or-later
// Root of the signal-processing classes: each object's sample rate and error reporting.
#pragma once

#include <sstream>
#include <string>

namespace stk
{

/** Error categories passed to the error path; nothing is thrown, the caller continues with its fallback. */
class StkError
{
public:
    enum Type
    {
        WARNING,
        DEBUG_PRINT,
        MEMORY_ALLOCATION,
        MEMORY_ACCESS,
        FUNCTION_ARGUMENT,
        FILE_NOT_FOUND,
        FILE_UNKNOWN_FORMAT,
        FILE_ERROR,
        PROCESS_THREAD,
        PROCESS_SOCKET,
        PROCESS_SOCKET_IPADDR,
        AUDIO_SYSTEM,
        MIDI_SYSTEM,
        UNSPECIFIED
    };
};

/** Base of every primitive. Each object runs at its own sample rate, which its owner hands it (an instrument
    instance passes its rate to its generators), so instances at different rates never touch each other. */
class Stk
{
public:
    /** The rate every object starts at. */
    static constexpr double defaultSampleRate = 44100.0;

    virtual ~Stk();

    /** This object's sample rate. */
    double sampleRate() const noexcept { return objectRate; }

    /** Sets this object's rate when it is positive, finite and different, and rescales what depends on it
        through sampleRateChanged(). Not for the audio thread of a running instance. */
    void setSampleRate (double newRate);

    /** Writes a newline, the message and a newline to standard error. */
    static void handleError (const std::string& message, StkError::Type type);

protected:
    /** Called after the rate changed: keeps frequencies and times, and hands the rate to owned parts. */
    virtual void sampleRateChanged (double newRate, double oldRate);

    /** Writes the text composed in oStream_ through the error path and empties the stream. */
    void handleError (StkError::Type type) const;

    /** Where an object composes its error text. One per thread, so concurrent reports never mix. */
    static std::ostringstream& oStream_();

private:
    double objectRate = defaultSampleRate;
};

/** A block of double samples, interleaved by channel. */
class StkFrames
{
public:
    explicit StkFrames (unsigned int nFrames = 0, unsigned int nChannels = 0);
    StkFrames (const StkFrames&);
    StkFrames& operator= (const StkFrames&);
    ~StkFrames();

    /** Resizes to nFrames × nChannels, keeping the allocation when it is large enough, and fills with value. */
    void resize (unsigned int nFrames, unsigned int nChannels = 1, double value = 0.0);

    double& operator[] (std::size_t n) noexcept { return data[n]; }
    double operator[] (std::size_t n) const noexcept { return data[n]; }
    double& operator() (unsigned int frame, unsigned int channel) noexcept { return data[frame * nChannels + channel]; }

    std::size_t getSize() const noexcept { return size; }
    unsigned int frames() const noexcept { return nFrames; }
    unsigned int channels() const noexcept { return nChannels; }
    double getDataRate() const noexcept { return dataRate; }

private:
    double* data = nullptr;
    double dataRate;
    unsigned int nFrames = 0;
    unsigned int nChannels = 0;
    std::size_t size = 0;
    std::size_t bufferSize = 0;
};

} // namespace stk
