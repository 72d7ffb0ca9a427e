// Drives a RhodesChannel block by block the way the plug-in does, for offline renders, tests and benchmarks.
#pragma once

#include "ParameterTables.h"
#include "RhodesChannel.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(__SSE__)
    #include <xmmintrin.h>
#endif

/** Flush-to-zero and denormals-are-zero for a scope, as the plug-in sets them around every block. */
class ScopedFlushDenormals
{
public:
#if defined(__SSE__)
    ScopedFlushDenormals() noexcept : saved (_mm_getcsr()) { _mm_setcsr (saved | 0x8040); }
    ~ScopedFlushDenormals() { _mm_setcsr (saved); }

private:
    unsigned int saved;
#endif
};

/** A short MIDI message at an absolute frame. */
struct EngineMidiEvent
{
    std::int64_t frame;
    unsigned char status, data1, data2;
};

/** Owns a channel and renders MIDI sequences through it in blocks. */
class EngineDriver
{
public:
    explicit EngineDriver (double sampleRate)
        : channel (&noLock, nullptr, RhodesChannel::createVoices()), rate (sampleRate)
    {
        std::copy (ParameterDefaultValues, ParameterDefaultValues + NumParameters, normalised);
        channel.setSamplerate (sampleRate);
    }

    /** The normalised value handed to the channel at every block start, as the host parameter would be. */
    void setNormalised (int index, float value) noexcept { normalised[index] = value; }

    RhodesChannel& getChannel() noexcept { return channel; }

    /** Renders numFrames frames; events must be sorted by frame and start at or after the current position. */
    void render (const std::vector<EngineMidiEvent>& events, float* left, float* right, std::int64_t numFrames, int blockSize)
    {
        for (std::int64_t start = 0; start < numFrames; start += blockSize)
        {
            const int n = static_cast<int> (std::min<std::int64_t> (blockSize, numFrames - start));
            processBlock (events, left + start, right + start, n);
        }
    }

    /** One block: parameter ramps, the block's MIDI, block start and the frames. */
    void processBlock (const std::vector<EngineMidiEvent>& events, float* left, float* right, int n)
    {
        const ScopedFlushDenormals noDenormals;

        for (int i = 0; i < NumParameters; ++i)
            channel.setParameter (i, normalised[i], static_cast<double> (n) / rate);

        while (nextEvent < events.size() && events[nextEvent].frame < position + n)
        {
            const auto& e = events[nextEvent++];
            channel.midiIn (e.status, e.data1, e.data2, static_cast<int> (e.frame - position), true);
        }

        channel.startBlock (0);
        channel.renderFrames (0, n, left, right);

        position += n;
    }

    /** Restarts the event walk (the channel keeps its state). */
    void rewind() noexcept
    {
        nextEvent = 0;
        position = 0;
    }

private:
    static void noLock (bool, void*) {}

    RhodesChannel channel;
    double rate;
    float normalised[NumParameters];
    std::size_t nextEvent = 0;
    std::int64_t position = 0;
};

/** Fixed workloads shared by the render check and the benchmarks. */
namespace Workloads
{
    /** A new chord of `voices` notes every half second, the previous one released first. */
    inline std::vector<EngineMidiEvent> busy (double rate, double seconds, int voices = 32)
    {
        std::vector<EngineMidiEvent> events;
        const auto period = static_cast<std::int64_t> (rate * 0.5);
        std::vector<int> previous;

        for (int chord = 0; chord * period < static_cast<std::int64_t> (rate * seconds); ++chord)
        {
            const std::int64_t at = chord * period;
            for (int note : previous)
                events.push_back ({ at, 0x80, static_cast<unsigned char> (note), 64 });
            previous.clear();

            for (int k = 0; k < voices; ++k)
            {
                const int note = 28 + (k * 7 + chord * 5) % 72;
                const int velocity = 40 + (k * 13 + chord * 29) % 88;
                if (std::find (previous.begin(), previous.end(), note) != previous.end())
                    continue;
                events.push_back ({ at, 0x90, static_cast<unsigned char> (note), static_cast<unsigned char> (velocity) });
                previous.push_back (note);
            }
        }

        return events;
    }

    /** Pedal down, then `voices` keys struck at once and held. */
    inline std::vector<EngineMidiEvent> chord (int voices = 32)
    {
        std::vector<EngineMidiEvent> events { { 0, 0xb0, 64, 127 } };
        for (int k = 0; k < voices; ++k)
            events.push_back ({ 0, 0x90, static_cast<unsigned char> (36 + k * 2), static_cast<unsigned char> (60 + k) });
        return events;
    }
} // namespace Workloads
