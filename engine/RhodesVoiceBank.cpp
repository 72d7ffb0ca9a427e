// SPDX-License-Identifier: GPL-3.0-or-later
#include "RhodesVoiceBank.h"

#include "RhodesVoice.h"
#include "SynthBase.h"
#include "simd/InstructionSets.h"
#include "stk/SineWave.h"

#if defined(__SSE2__)
    #include <emmintrin.h>
#endif

namespace
{
    bool processorRuns (RhodesVoiceBank::Kernel kernel)
    {
        using Kernel = RhodesVoiceBank::Kernel;
        // Baseline and widest always pass; AVX2 and AVX-512 pass only when the processor reports
        // that instruction set.
        return kernel == Kernel::baseline || kernel == Kernel::widest || (kernel == Kernel::avx2 && InstructionSets::avx2())
            || (kernel == Kernel::avx512 && InstructionSets::avx512());
    }

    RhodesVoiceBank::KernelBuild build (RhodesVoiceBank::Kernel kernel)
    {
        using Kernel = RhodesVoiceBank::Kernel;
        // Widest resolves to the first of AVX-512, AVX2 and baseline that the processor runs.
        if (kernel == Kernel::widest)
            kernel = processorRuns (Kernel::avx512) ? Kernel::avx512 : processorRuns (Kernel::avx2) ? Kernel::avx2 : Kernel::baseline;

        switch (kernel)
        {
#if ORVEL_HAVE_X86_KERNELS
            case Kernel::avx512: return RhodesVoiceBank::avx512Kernel();
            case Kernel::avx2: return RhodesVoiceBank::avx2Kernel();
#endif
            // A build without the x86 kernels compiled in takes the baseline for every choice.
            default: return RhodesVoiceBank::baselineKernel();
        }
    }
} // namespace

// The kernel is fixed here from chosenKernel, so useKernel() affects only banks built later.
// Capacity rounds up to whole groups: 10 voices give 16 lanes. data is field-major, with lane i of
// field f at f × capacity + i.
RhodesVoiceBank::RhodesVoiceBank (int maxVoices)
    : kernel (build (chosenKernel.load())),
      capacity ((maxVoices + groupSize - 1) / groupSize * groupSize),
      data (static_cast<std::size_t> (stk::numLaneFields) * static_cast<std::size_t> (capacity), 0.0),
      lanes (static_cast<std::size_t> (capacity), nullptr),
      incoming (static_cast<std::size_t> (capacity), nullptr)
{
    const double* table = stk::SineWave::table();
    sinePairs.resize (2 * stk::SineWave::tableSize);
    for (int i = 0; i < stk::SineWave::tableSize; ++i)
    {
        sinePairs[2 * static_cast<std::size_t> (i)] = table[i];
        // The last pair reads table[tableSize], so the shared table needs one entry past its size.
        sinePairs[2 * static_cast<std::size_t> (i) + 1] = table[i + 1] - table[i];
    }

    for (int lane = 0; lane < capacity; ++lane)
        clearLane (lane);
}

void RhodesVoiceBank::clearLane (int lane) noexcept
{
    // A spare lane sustains at level zero: silent, and never reported as finished.
    lanes[static_cast<std::size_t> (lane)] = nullptr;
    stk::RhodeyLane spare {};
    spare.e0.state = spare.e1.state = sustainState;
    int f = 0;
    // f counts fields in forEachLaneField's order, which is the order field() lays them out in.
    stk::forEachLaneField ([&] (bool, double v) { field (f++)[lane] = v; }, spare);
}

void RhodesVoiceBank::checkOut (RhodesVoice* const* voices, int n)
{
    // A longer list is cut: 20 voices with capacity 16 fill 16 lanes, and the rest are not held.
    count = n < capacity ? n : capacity;

    for (int lane = 0; lane < capacity; ++lane)
    {
        if (lane >= count)
        {
            // Lanes past count are reset, so no state left from an earlier hold is rendered or
            // written back.
            clearLane (lane);
            continue;
        }

        RhodesVoice* voice = voices[lane];
        lanes[static_cast<std::size_t> (lane)] = voice;
        const auto state = voice->instrument->exportLane();
        int f = 0;
        stk::forEachLaneField ([&] (bool, double v) { field (f++)[lane] = v; }, state);
    }
}

void RhodesVoiceBank::hold (SynthBase::Voice* busyList)
{
    // While holding, the lanes are newer than the voices, and checking out again would overwrite
    // them with stale state.
    if (holding)
        return;

    int n = 0;
    for (auto* v = busyList; v != nullptr && n < capacity; v = v->next)
        incoming[static_cast<std::size_t> (n++)] = static_cast<RhodesVoice*> (v);
    checkOut (incoming.data(), n);
    holding = true;
}

void RhodesVoiceBank::giveBack() noexcept
{
    if (holding)
    {
        checkIn();
        holding = false;
    }
}

void RhodesVoiceBank::checkIn() noexcept
{
    for (int lane = 0; lane < count; ++lane)
    {
        stk::RhodeyLane state;
        int f = 0;
        // Every field of the default-built state is overwritten through the reference before
        // importLane().
        stk::forEachLaneField ([&] (bool, double& v) { v = field (f++)[lane]; }, state);
        lanes[static_cast<std::size_t> (lane)]->instrument->importLane (state);
    }
}

std::atomic<RhodesVoiceBank::Kernel> RhodesVoiceBank::chosenKernel { Kernel::widest };

bool RhodesVoiceBank::useKernel (Kernel kernel) noexcept
{
    if (! processorRuns (kernel))
        return false;
    chosenKernel.store (kernel);
    return true;
}

void RhodesVoiceBank::render (int numFrames, const double* depth, const double* wobbleRate, const double* offsetTime,
                              float* left, float* right, int* finishFrame) noexcept
{
    // Lanes outside the rendered groups keep this −1; a cleared lane sustains and never reports a
    // finish.
    for (int lane = 0; lane < capacity; ++lane)
        finishFrame[lane] = -1;

    // Every build does the same IEEE operations lane by lane (and no fused multiply-add), so the choice never
    // changes the output.
    const int groups = (count + kernel.lanesPerGroup - 1) / kernel.lanesPerGroup;
    // Only groups that cover held lanes run: 10 lanes at four per group give 3 groups, the last
    // with two spare lanes. With none held, left and right are not written.
    kernel.renderGroups ({ data.data(), capacity, 0, groups, numFrames, sinePairs.data(), depth, wobbleRate, offsetTime, left, right, finishFrame });
}

void RhodesVoiceBank::sumLanesBaseline (const float* rows, int capacity, int lanes, int numFrames, float* sums) noexcept
{
    int frame = 0;
#if defined(__SSE2__)
    // Four frames at a time: a 4 × 4 block of frames and lanes is transposed so that one vector holds one
    // lane in four frames, and the four running sums advance lane by lane.
    constexpr int width = 4;
    const int wholeGroups = lanes / width;
    for (; frame + 4 <= numFrames; frame += 4)
    {
        const float* row = rows + frame * capacity;
        __m128 sum = _mm_setzero_ps();
        for (int g = 0; g < wholeGroups; ++g)
        {
            __m128 r0 = _mm_loadu_ps (row + g * width);
            __m128 r1 = _mm_loadu_ps (row + capacity + g * width);
            __m128 r2 = _mm_loadu_ps (row + 2 * capacity + g * width);
            __m128 r3 = _mm_loadu_ps (row + 3 * capacity + g * width);
            // Afterwards r0 holds lane 4g in the four frames, r1 holds lane 4g + 1, and so on.
            // Each frame's sum therefore takes its lanes in order, like the scalar loop.
            _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
            sum = _mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_add_ps (sum, r0), r1), r2), r3);
        }
        // Leftover lanes: with 10 lanes, lanes 8 and 9 are added one by one after the two whole
        // groups.
        for (int lane = wholeGroups * width; lane < lanes; ++lane)
            sum = _mm_add_ps (sum, _mm_setr_ps (row[lane], row[capacity + lane], row[2 * capacity + lane], row[3 * capacity + lane]));
        _mm_storeu_ps (sums + frame, sum);
    }
#endif
    // Handles the last numFrames mod 4 frames, or all frames without SSE2. Starting at +0 gives
    // the same sums as the vector path.
    for (; frame < numFrames; ++frame)
    {
        const float* row = rows + frame * capacity;
        float sum = 0.0f;
        for (int lane = 0; lane < lanes; ++lane)
            sum += row[lane];
        sums[frame] = sum;
    }
}
