#include "RhodesVoiceBank.h"

#include "RhodesVoice.h"
#include "SynthBase.h"
#include "stk/SineWave.h"

#if defined(__SSE2__)
    #include <emmintrin.h>
#endif

RhodesVoiceBank::RhodesVoiceBank (int maxVoices)
    : capacity ((maxVoices + groupSize - 1) / groupSize * groupSize),
      data (static_cast<std::size_t> (NumFields) * static_cast<std::size_t> (capacity), 0.0),
      lanes (static_cast<std::size_t> (capacity), nullptr),
      incoming (static_cast<std::size_t> (capacity), nullptr)
{
    const double* table = stk::SineWave::table();
    sinePairs.resize (2 * stk::SineWave::tableSize);
    for (int i = 0; i < stk::SineWave::tableSize; ++i)
    {
        sinePairs[2 * static_cast<std::size_t> (i)] = table[i];
        sinePairs[2 * static_cast<std::size_t> (i) + 1] = table[i + 1] - table[i];
    }

    for (int lane = 0; lane < capacity; ++lane)
        clearLane (lane);

    // Asks the processor now, so that the audio thread never runs the one-time set-up.
    useKernel (chosenKernel.load());
}

void RhodesVoiceBank::clearLane (int lane) noexcept
{
    // A spare lane sustains at level zero: silent, and never reported as finished.
    lanes[static_cast<std::size_t> (lane)] = nullptr;
    for (int f = 0; f < NumFields; ++f)
        field (static_cast<Field> (f))[lane] = 0.0;
    field (E0State)[lane] = field (E1State)[lane] = sustainState;
}

void RhodesVoiceBank::checkOut (RhodesVoice* const* voices, int n)
{
    count = n < capacity ? n : capacity;

    for (int lane = 0; lane < capacity; ++lane)
    {
        if (lane >= count)
        {
            clearLane (lane);
            continue;
        }

        RhodesVoice* voice = voices[lane];
        lanes[static_cast<std::size_t> (lane)] = voice;
        const stk::Rhodey& t = *voice->instrument;

        const stk::ADSR* envelopes[2] = { t.envelopes[0], t.envelopes[1] };
        for (int e = 0; e < 2; ++e)
        {
            const int base = e == 0 ? E0State : E1State;
            field (static_cast<Field> (base + 0))[lane] = envelopes[e]->state;
            field (static_cast<Field> (base + 1))[lane] = envelopes[e]->value;
            field (static_cast<Field> (base + 2))[lane] = envelopes[e]->target;
            field (static_cast<Field> (base + 3))[lane] = envelopes[e]->attackRate;
            field (static_cast<Field> (base + 4))[lane] = envelopes[e]->decayRate;
            field (static_cast<Field> (base + 5))[lane] = envelopes[e]->releaseRate;
            field (static_cast<Field> (base + 6))[lane] = envelopes[e]->sustainLevel;
        }

        field (Op0Time)[lane] = t.operators[0].time;
        field (Op0Rate)[lane] = t.operators[0].rate;
        field (Op0PhaseOffset)[lane] = t.operators[0].phaseOffset;
        field (Op0Out)[lane] = t.operators[0].lastOut()[0];
        field (Op1Time)[lane] = t.operators[1].time;
        field (Op1Rate)[lane] = t.operators[1].rate;
        field (Op1Out)[lane] = t.operators[1].lastOut()[0];
        field (VibTime)[lane] = t.vibrato.time;
        field (VibOut)[lane] = t.vibrato.lastOut()[0];
        field (VibRTime)[lane] = t.vibratoRight.time;
        field (VibROut)[lane] = t.vibratoRight.lastOut()[0];
        field (Gain0)[lane] = t.gains[0];
        field (Gain1)[lane] = t.gains[1];
        field (Control1)[lane] = t.control1;
        field (Control2)[lane] = t.control2;
        field (LowpassGain)[lane] = t.lowpassGain;
        field (LowpassPole)[lane] = t.lowpassPole;
        field (LowpassState)[lane] = t.lowpassState;
        field (HeldSample)[lane] = t.heldSample;
        field (Amplitude)[lane] = t.amplitude;
    }
}

void RhodesVoiceBank::hold (SynthBase::Voice* busyList)
{
    // A rate change made elsewhere in the process rescales every generator: the lanes are stale then.
    const unsigned long rateChanges = stk::Stk::sampleRateChanges();
    if (holding && rateChanges == heldSinceRateChanges)
        return;
    giveBack();

    int n = 0;
    for (auto* v = busyList; v != nullptr && n < capacity; v = v->next)
        incoming[static_cast<std::size_t> (n++)] = static_cast<RhodesVoice*> (v);
    checkOut (incoming.data(), n);
    holding = true;
    heldSinceRateChanges = rateChanges;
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
        stk::Rhodey& t = *lanes[static_cast<std::size_t> (lane)]->instrument;

        stk::ADSR* envelopes[2] = { t.envelopes[0], t.envelopes[1] };
        for (int e = 0; e < 2; ++e)
        {
            const int base = e == 0 ? E0State : E1State;
            envelopes[e]->state = static_cast<int> (field (static_cast<Field> (base + 0))[lane]);
            envelopes[e]->value = field (static_cast<Field> (base + 1))[lane];
            envelopes[e]->target = field (static_cast<Field> (base + 2))[lane];
            envelopes[e]->setLastOut (envelopes[e]->value);
        }

        t.operators[0].time = field (Op0Time)[lane];
        t.operators[0].phaseOffset = field (Op0PhaseOffset)[lane];
        t.operators[0].setLastOut (field (Op0Out)[lane]);
        t.operators[1].time = field (Op1Time)[lane];
        t.operators[1].setLastOut (field (Op1Out)[lane]);
        t.vibrato.time = field (VibTime)[lane];
        t.vibrato.setLastOut (field (VibOut)[lane]);
        t.vibratoRight.time = field (VibRTime)[lane];
        t.vibratoRight.setLastOut (field (VibROut)[lane]);
        t.lowpassState = field (LowpassState)[lane];
        t.heldSample = field (HeldSample)[lane];
    }
}

std::atomic<RhodesVoiceBank::Kernel> RhodesVoiceBank::chosenKernel { Kernel::widest };

namespace
{
    struct KernelChoice
    {
        void (*renderGroups) (RhodesVoiceBank::RenderGroupArgs) noexcept;
        int lanesPerGroup;
        void (*sumLanes) (const float*, int, int, int, float*) noexcept;
    };

    bool processorRuns (RhodesVoiceBank::Kernel kernel)
    {
        using Kernel = RhodesVoiceBank::Kernel;
#if ORVEL_HAVE_X86_KERNELS
        static const bool avx2 = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("avx");
        static const bool avx512 = avx2 && __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512dq");
        return kernel == Kernel::baseline || kernel == Kernel::widest || (kernel == Kernel::avx2 && avx2)
            || (kernel == Kernel::avx512 && avx512);
#else
        return kernel == Kernel::baseline || kernel == Kernel::widest;
#endif
    }

    KernelChoice choose (RhodesVoiceBank::Kernel kernel)
    {
        using Kernel = RhodesVoiceBank::Kernel;
        if (kernel == Kernel::widest)
            kernel = processorRuns (Kernel::avx512) ? Kernel::avx512 : processorRuns (Kernel::avx2) ? Kernel::avx2 : Kernel::baseline;

        switch (kernel)
        {
#if ORVEL_HAVE_X86_KERNELS
            case Kernel::avx512: return { &RhodesVoiceBank::renderGroupsAvx512, 8, &RhodesVoiceBank::sumLanesAvx512 };
            case Kernel::avx2: return { &RhodesVoiceBank::renderGroupsAvx2, 4, &RhodesVoiceBank::sumLanesBaseline };
#endif
            default: return { &RhodesVoiceBank::renderGroupsBaseline, 4, &RhodesVoiceBank::sumLanesBaseline };
        }
    }
} // namespace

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
    for (int lane = 0; lane < capacity; ++lane)
        finishFrame[lane] = -1;

    // Every build does the same IEEE operations lane by lane (and no fused multiply-add), so the choice never
    // changes the output.
    const auto kernel = choose (chosenKernel.load (std::memory_order_relaxed));
    const int groups = (count + kernel.lanesPerGroup - 1) / kernel.lanesPerGroup;

    kernel.renderGroups ({ data.data(), capacity, 0, groups, numFrames, sinePairs.data(), depth, wobbleRate, offsetTime, left, right, finishFrame });
}

void RhodesVoiceBank::sumLanes (const float* rows, int capacity, int lanes, int numFrames, float* sums) noexcept
{
    choose (chosenKernel.load (std::memory_order_relaxed)).sumLanes (rows, capacity, lanes, numFrames, sums);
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
            _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
            sum = _mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_add_ps (sum, r0), r1), r2), r3);
        }
        for (int lane = wholeGroups * width; lane < lanes; ++lane)
            sum = _mm_add_ps (sum, _mm_setr_ps (row[lane], row[capacity + lane], row[2 * capacity + lane], row[3 * capacity + lane]));
        _mm_storeu_ps (sums + frame, sum);
    }
#endif
    for (; frame < numFrames; ++frame)
    {
        const float* row = rows + frame * capacity;
        float sum = 0.0f;
        for (int lane = 0; lane < lanes; ++lane)
            sum += row[lane];
        sums[frame] = sum;
    }
}
