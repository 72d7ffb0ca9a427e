// SPDX-License-Identifier: GPL-3.0-or-later
// orvel-engine-render: renders a fixed MIDI workload through the engine alone and prints a checksum of the
// output, so that any optimisation can be shown to keep the sound bit-identical. Can also write the audio.
#include "EngineDriver.h"
#include "RhodesVoiceBank.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace
{
    // Parses the command line, builds a MIDI workload and renders it through an EngineDriver in
    // blocks of the chosen size, timing only the render with processor time. It then hashes every
    // output sample, prints the checksum, peak level and nanoseconds per frame, and writes a
    // stereo 32-bit float WAV if asked. Argument errors exit with 2, a failed WAV write with 1. A
    // kernel choice is applied while parsing, before the driver is built.
    void usage (std::FILE* to)
    {
        std::fprintf (to, "usage: orvel-engine-render [--workload busy|chord|demo|tail|idle] [--seconds S] [--rate HZ] [--block N]\n"
                          "                           [--kernel widest|baseline|avx2|avx512] [--wav FILE]\n");
    }

    bool writeWav (const std::string& path, const std::vector<float>& left, const std::vector<float>& right, int rate)
    {
        std::ofstream out (path, std::ios::binary);
        if (! out)
            return false;

        // Each helper writes the value's bytes as they lie in memory, so the header fields come
        // out in the host's byte order.
        auto u32 = [&] (std::uint32_t v) { out.write (reinterpret_cast<const char*> (&v), 4); };
        auto u16 = [&] (std::uint16_t v) { out.write (reinterpret_cast<const char*> (&v), 2); };
        const auto frames = static_cast<std::uint32_t> (left.size());
        // Two channels of four-byte floats per frame, so one second at 48000 Hz gives 48000 * 8 =
        // 384000 bytes.
        const std::uint32_t dataBytes = frames * 2 * 4;

        out.write ("RIFF", 4);
        // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk with
        // its header, and 8 for the data chunk header make 36, plus the samples.
        u32 (36 + dataBytes);
        out.write ("WAVEfmt ", 8);
        u32 (16);
        u16 (3); // IEEE float
        u16 (2);
        u32 (static_cast<std::uint32_t> (rate));
        // Byte rate is frames per second times the 8-byte frame, e.g. 48000 * 8 = 384000.
        u32 (static_cast<std::uint32_t> (rate) * 8);
        u16 (8);
        u16 (32);
        out.write ("data", 4);
        u32 (dataBytes);
        // Samples are interleaved left then right, one frame at a time, as the block align of 8
        // declares.
        for (std::uint32_t i = 0; i < frames; ++i)
        {
            out.write (reinterpret_cast<const char*> (&left[i]), 4);
            out.write (reinterpret_cast<const char*> (&right[i]), 4);
        }
        // The stream's state after the last write reports whether any write failed.
        return static_cast<bool> (out);
    }
} // namespace

int main (int argc, char** argv)
{
    std::string workload = "busy", wavPath;
    double seconds = 10.0, rate = 48000.0;
    int block = 512;

    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Every option but help takes the next argument as its value, so a trailing option is an
        // error.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h")
        {
            usage (stdout);
            return 0;
        }
        if (! hasValue)
        {
            std::fprintf (stderr, "orvel-engine-render: %s needs a value\n", arg.c_str());
            return 2;
        }

        // Advancing i here makes the loop skip the consumed value.
        const std::string value = argv[++i];
        if (arg == "--workload")
            workload = value;
        else if (arg == "--seconds")
            seconds = std::atof (value.c_str());
        else if (arg == "--rate")
            rate = std::atof (value.c_str());
        else if (arg == "--block")
            block = std::atoi (value.c_str());
        else if (arg == "--wav")
            wavPath = value;
        else if (arg == "--kernel")
        {
            // A name's position in this list is what gets cast to RhodesVoiceBank::Kernel below.
            const char* names[] = { "widest", "baseline", "avx2", "avx512" };
            int k = 0;
            while (k < 4 && value != names[k])
                ++k;
            // k == 4 means the name matched nothing; otherwise useKernel decides whether this
            // machine can run that kernel.
            if (k == 4 || ! RhodesVoiceBank::useKernel (static_cast<RhodesVoiceBank::Kernel> (k)))
            {
                std::fprintf (stderr, "orvel-engine-render: kernel %s is not available here\n", value.c_str());
                return 2;
            }
        }
        else
        {
            std::fprintf (stderr, "orvel-engine-render: unknown option %s\n", arg.c_str());
            usage (stderr);
            return 2;
        }
    }

    // The negated form also rejects NaN; an unparsable number reads as 0 and fails the lower
    // bound.
    if (! (seconds > 0.0 && seconds <= 3600.0) || ! (rate >= 8000.0 && rate <= 384000.0) || block < 1 || block > 65536)
    {
        std::fprintf (stderr, "orvel-engine-render: seconds, rate or block out of range\n");
        return 2;
    }

    std::vector<EngineMidiEvent> events;
    if (workload == "busy")
        events = Workloads::busy (rate, seconds);
    else if (workload == "chord")
        events = Workloads::chord();
    else if (workload == "demo")
        events = Workloads::demo (rate);
    else if (workload == "tail")
        events = Workloads::tail (rate);
    else if (workload == "idle")
        events = {};
    else
    {
        std::fprintf (stderr, "orvel-engine-render: unknown workload %s\n", workload.c_str());
        return 2;
    }

    // The frame count is truncated, e.g. 10 s at 48000 Hz gives 480000 frames.
    const auto frames = static_cast<std::int64_t> (seconds * rate);
    std::vector<float> left (static_cast<size_t> (frames)), right (static_cast<size_t> (frames));

    EngineDriver driver (rate);
    // std::clock counts processor time, and it spans only the render, not the workload setup or
    // hashing.
    const std::clock_t cpuStart = std::clock();
    driver.render (events, left.data(), right.data(), frames, block);
    const double cpu = static_cast<double> (std::clock() - cpuStart) / CLOCKS_PER_SEC;

    // FNV-1a over the bits of every sample, left then right per frame.
    std::uint64_t hash = 1469598103934665603ull;
    float peak = 0.0f;
    for (std::int64_t i = 0; i < frames; ++i)
    {
        for (float x : { left[static_cast<size_t> (i)], right[static_cast<size_t> (i)] })
        {
            std::uint32_t bits;
            std::memcpy (&bits, &x, 4);
            for (int b = 0; b < 4; ++b)
            {
                // Bytes are taken by shifting, lowest first, so the checksum does not depend on
                // how the host stores a float in memory.
                hash ^= (bits >> (8 * b)) & 0xffu;
                hash *= 1099511628211ull;
            }
            peak = std::max (peak, std::abs (x));
        }
    }

    // Pure silence prints -999 instead of log10(0); 0.5 s of processor time over 480000 frames
    // prints about 1041.7 ns/frame.
    std::printf ("workload %s  %.2f s at %.0f Hz  block %d  checksum %016llx  peak %.2f dBFS  %.1f ns/frame\n",
                 workload.c_str(), seconds, rate, block, static_cast<unsigned long long> (hash),
                 peak > 0.0f ? 20.0 * std::log10 (peak) : -999.0, cpu * 1e9 / static_cast<double> (frames));

    if (! wavPath.empty())
    {
        if (! writeWav (wavPath, left, right, static_cast<int> (rate)))
        {
            std::fprintf (stderr, "orvel-engine-render: cannot write %s\n", wavPath.c_str());
            return 1;
        }
        std::printf ("wrote %s\n", wavPath.c_str());
    }

    return 0;
}
