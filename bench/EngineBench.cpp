// Engine benchmarks: one tine voice, the reverb.
#include "stk/FreeVerb.h"
#include "stk/Rhodey.h"

#include <benchmark/benchmark.h>

// ns per sample of one voice, both channels.
static void BM_RhodeyVoice (benchmark::State& state)
{
    stk::Stk::setSampleRate (48000.0);
    stk::Rhodey tine;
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
    stk::Stk::setSampleRate (48000.0);
    stk::FreeVerb reverb;
    double x = 0.1;

    for (auto _ : state)
    {
        x = -x;
        benchmark::DoNotOptimize (reverb.tick (x, -x, 0));
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_FreeVerb);

BENCHMARK_MAIN();
