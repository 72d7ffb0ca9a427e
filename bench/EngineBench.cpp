// SPDX-License-Identifier: GPL-3.0-or-later
// Engine benchmarks: one tine voice, the reverb, the post-processing chain and the whole engine.
#include "EngineDriver.h"
#include "RhodesVoiceBank.h"
#include "stk/FreeVerb.h"
#include "stk/Rhodey.h"

#include <benchmark/benchmark.h>

// ns per sample of one voice, both channels.
static void BM_RhodeyVoice (benchmark::State& state)
{
    stk::Rhodey tine;
    tine.setSampleRate (48000.0);
    tine.sustainLength = 7.85;
    tine.noteOn (261.6255653006, 0.8);

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (tine.tick (0));
        benchmark::DoNotOptimize (tine.tick (1));
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_RhodeyVoice);

// ns per stereo frame of the reverb.
static void BM_FreeVerb (benchmark::State& state)
{
    stk::FreeVerb reverb (48000.0);
    double x = 0.1;

    for (auto _ : state)
    {
        x = -x;
        benchmark::DoNotOptimize (reverb.tick (x, -x, 0));
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_FreeVerb);

// ns per stereo frame of the reverb as the engine runs it, 512 frames at a time.
static void BM_FreeVerbRuns (benchmark::State& state)
{
    stk::FreeVerb reverb (48000.0);
    constexpr int frames = 512;
    std::vector<float> inLeft (frames), inRight (frames);
    std::vector<double> left (frames), right (frames);
    float x = 0.1f;
    for (int i = 0; i < frames; ++i, x = -x)
        inLeft[static_cast<size_t> (i)] = x, inRight[static_cast<size_t> (i)] = 0.5f * x;

    for (auto _ : state)
    {
        reverb.tickBlock (inLeft.data(), inRight.data(), left.data(), right.data(), frames);
        benchmark::DoNotOptimize (left.data());
    }
    state.counters["ns_per_frame"] = benchmark::Counter (static_cast<double> (state.iterations() * frames),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_FreeVerbRuns);

namespace
{
    void noLock (bool, void*) {}
}

// ns per frame of the post-processing chain alone (reverb, band split, drive, volume).
static void BM_PostProcessChain (benchmark::State& state)
{
    RhodesChannel channel (&noLock, nullptr, RhodesChannel::createVoices (1));
    channel.setSamplerate (48000.0);
    float x = 0.1f;

    for (auto _ : state)
    {
        x = -x;
        float frame[2] = { x, 0.5f * x };
        channel.postProcessFrame (frame);
        benchmark::DoNotOptimize (frame[0]);
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_PostProcessChain);

// The same chain as the engine runs it, 512 frames at a time.
static void BM_PostProcessChainRuns (benchmark::State& state)
{
    RhodesChannel channel (&noLock, nullptr, RhodesChannel::createVoices (1));
    channel.setSamplerate (48000.0);
    constexpr int frames = 512;
    std::vector<float> left (frames), right (frames);
    float x = 0.1f;

    for (auto _ : state)
    {
        for (int i = 0; i < frames; ++i)
        {
            x = -x;
            left[static_cast<size_t> (i)] = x, right[static_cast<size_t> (i)] = 0.5f * x;
        }
        channel.postProcessFrames (left.data(), right.data(), frames);
        benchmark::DoNotOptimize (left.data());
    }
    state.SetItemsProcessed (state.iterations() * frames);
    state.counters["ns_per_frame"] = benchmark::Counter (static_cast<double> (state.iterations() * frames),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_PostProcessChainRuns);

// ns per frame of the whole engine at 48 kHz in 512-frame blocks, for a workload of 32 voices.
static void engineBench (benchmark::State& state, const std::vector<EngineMidiEvent>& events, std::int64_t frames)
{
    std::vector<float> left (static_cast<size_t> (frames)), right (static_cast<size_t> (frames));

    for (auto _ : state)
    {
        state.PauseTiming();
        EngineDriver driver (48000.0);
        state.ResumeTiming();
        driver.render (events, left.data(), right.data(), frames, 512);
        benchmark::DoNotOptimize (left.data());
    }
    state.SetItemsProcessed (state.iterations() * frames);
    state.counters["ns_per_frame"] = benchmark::Counter (static_cast<double> (state.iterations() * frames),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

static void BM_EngineSustained32 (benchmark::State& state)
{
    engineBench (state, Workloads::chord (32), 48000 * 4);
}
BENCHMARK (BM_EngineSustained32)->Unit (benchmark::kMillisecond);

static void BM_EngineBusy32 (benchmark::State& state)
{
    engineBench (state, Workloads::busy (48000.0, 4.0, 32), 48000 * 4);
}
BENCHMARK (BM_EngineBusy32)->Unit (benchmark::kMillisecond);

// An instrument that plays nothing.
static void BM_EngineIdle (benchmark::State& state)
{
    engineBench (state, {}, 48000 * 4);
}
BENCHMARK (BM_EngineIdle)->Unit (benchmark::kMillisecond);

// A few notes, released after a second, then a minute of silence while the reverb dies away.
static void BM_EngineTail (benchmark::State& state)
{
    engineBench (state, Workloads::tail (48000.0), 48000 * 61);
}
BENCHMARK (BM_EngineTail)->Unit (benchmark::kMillisecond);

// The bundled demo song's first ten seconds.
static void BM_EngineDemo (benchmark::State& state)
{
    engineBench (state, Workloads::demo (48000.0), 48000 * 10);
}
BENCHMARK (BM_EngineDemo)->Unit (benchmark::kMillisecond);

template <void (*Sum) (const float*, int, int, int, float*) noexcept>
static void BM_SumLanes (benchmark::State& state)
{
    constexpr int capacity = 32, frames = 512;
    std::vector<float> rows (capacity * frames), sums (frames);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<float> (i % 97) * 0.01f;
    for (auto _ : state)
    {
        Sum (rows.data(), capacity, capacity, frames, sums.data());
        benchmark::DoNotOptimize (sums.data());
    }
    state.counters["ns_per_frame"] = benchmark::Counter (static_cast<double> (state.iterations() * frames),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_TEMPLATE (BM_SumLanes, &RhodesVoiceBank::sumLanesBaseline);
BENCHMARK_TEMPLATE (BM_SumLanes, &RhodesVoiceBank::sumLanesAvx512);

BENCHMARK_MAIN();
