// Root of the signal-processing classes: the process-wide sample rate, rate-change alerts and error reporting.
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

/** Base of every primitive. Holds the sample rate shared by the whole process. */
class Stk
{
public:
    virtual ~Stk();

    /** Called on every registered object after the process-wide rate changed. */
    virtual void sampleRateChanged (double newRate, double oldRate);

    /** The process-wide sample rate (44100 until changed). Lock-free; safe on the audio thread. */
    static double sampleRate() noexcept;

    /** Changes the process-wide rate when positive and different, then alerts every registered object in
        registration order. Serialised against object creation and destruction on other threads. */
    static void setSampleRate (double newRate);

    /** How many times the process-wide rate has changed so far (objects holding copies of rates compare it). */
    static unsigned long sampleRateChanges() noexcept;

    /** Writes a newline, the message and a newline to standard error. */
    static void handleError (const std::string& message, StkError::Type type);

protected:
    /** Registers this object for sampleRateChanged() unless it already is. */
    void addSampleRateAlert (Stk* object);

    /** Removes this object from the alert list. */
    void removeSampleRateAlert (Stk* object);

    /** Writes the text composed in oStream_ through the error path and empties the stream. */
    void handleError (StkError::Type type) const;

    /** Where an object composes its error text. One per thread, so concurrent reports never mix. */
    static std::ostringstream& oStream_();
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
