// SPDX-License-Identifier: GPL-3.0-or-later
// Drives a RhodesChannel block by block through the engine's block loop, for offline renders, tests and
// benchmarks, with the fixed workloads they share.
#pragma once

#include "ParameterTables.h"
#include "RhodesChannel.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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
        : channel (&noLock, nullptr, RhodesChannel::createVoices())
    {
        for (int i = 0; i < NumParameters; ++i)
            normalised[i] = Parameters[i].defaultValue;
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

    /** One block through the engine's block loop, with this block's events. */
    void processBlock (const std::vector<EngineMidiEvent>& events, float* left, float* right, int n)
    {
        channel.processBlock (
            normalised,
            [&] {
                while (nextEvent < events.size() && events[nextEvent].frame < position + n)
                {
                    const auto& e = events[nextEvent++];
                    channel.midiIn (e.status, e.data1, e.data2, static_cast<int> (e.frame - position), true);
                }
            },
            left, right, n);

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

    // A few bars of chords with the pedal, for listening.
    inline std::vector<EngineMidiEvent> demo (double rate)
    {
        const int chords[][4] = { { 50, 57, 60, 65 }, { 43, 59, 62, 65 }, { 48, 55, 64, 67 }, { 45, 60, 64, 69 } };
        std::vector<EngineMidiEvent> events;
        const auto beat = static_cast<std::int64_t> (rate * 0.6);
        for (int c = 0; c < 4; ++c)
        {
            const std::int64_t at = c * 4 * beat;
            events.push_back ({ at, 0xb0, 64, 0 });
            events.push_back ({ at + 1, 0xb0, 64, 127 });
            for (int k = 0; k < 4; ++k)
                events.push_back ({ at + k * 30, 0x90, static_cast<unsigned char> (chords[c][k]), static_cast<unsigned char> (70 + k * 12) });
            for (int k = 0; k < 4; ++k)
                events.push_back ({ at + 2 * beat, 0x80, static_cast<unsigned char> (chords[c][k]), 0 });
        }
        events.push_back ({ 16 * beat, 0xb0, 64, 0 });
        return events;
    }

    /** A few notes struck together and released after a second, then silence (the reverb's tail and beyond). */
    inline std::vector<EngineMidiEvent> tail (double rate)
    {
        std::vector<EngineMidiEvent> events;
        const auto release = static_cast<std::int64_t> (rate);
        for (int note : { 48, 55, 64, 72 })
        {
            events.push_back ({ 0, 0x90, static_cast<unsigned char> (note), 100 });
            events.push_back ({ release, 0x80, static_cast<unsigned char> (note), 0 });
        }
        std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.frame < b.frame; });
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
