#include "RhodesVoiceBank.h"

#include "RhodesVoice.h"
#include "stk/SineWave.h"

RhodesVoiceBank::RhodesVoiceBank (int maxVoices)
    : capacity ((maxVoices + groupSize - 1) / groupSize * groupSize),
      data (static_cast<std::size_t> (NumFields) * static_cast<std::size_t> (capacity), 0.0),
      lanes (static_cast<std::size_t> (capacity), nullptr)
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

void RhodesVoiceBank::checkIn()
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

std::atomic<bool> RhodesVoiceBank::baselineOnly { false };

namespace
{
    bool processorHasAvx2()
    {
#if defined(__x86_64__) || defined(__i386__)
        static const bool hasAvx2 = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("avx");
        return hasAvx2;
#else
        return false;
#endif
    }
} // namespace

void RhodesVoiceBank::render (int numFrames, const double* depth, const double* wobbleRate, const double* offsetTime,
                              float* left, float* right, int* finishFrame) noexcept
{
    for (int lane = 0; lane < capacity; ++lane)
        finishFrame[lane] = -1;

    const int groups = (count + groupSize - 1) / groupSize;
    // Both builds do the same IEEE operations lane by lane (and no fused multiply-add), so the choice never
    // changes the output.
#if ORVEL_HAVE_AVX2_KERNEL
    auto* renderGroup = processorHasAvx2() && ! baselineOnly.load (std::memory_order_relaxed) ? &renderGroupAvx2 : &renderGroupBaseline;
#else
    auto* renderGroup = &renderGroupBaseline;
#endif

    for (int g = 0; g < groups; ++g)
        renderGroup ({ data.data(), capacity, g, numFrames, sinePairs.data(), depth, wobbleRate, offsetTime, left, right, finishFrame });
}
