#include "RhodesVoiceBank.h"

#include "RhodesVoice.h"
#include "stk/SineWave.h"

namespace
{
    using v4d = double __attribute__ ((vector_size (32)));
    using v4l = long long __attribute__ ((vector_size (32)));
    using v4f = float __attribute__ ((vector_size (16)));

    constexpr double tableSize = stk::SineWave::tableSize;

    inline v4d broadcast (double x) noexcept { return v4d { x, x, x, x }; }

    inline bool any (v4l m) noexcept { return (m[0] | m[1] | m[2] | m[3]) != 0; }

    inline v4d load (const double* p) noexcept
    {
        v4d v;
        __builtin_memcpy (&v, p, sizeof (v));
        return v;
    }

    inline void store (double* p, v4d v) noexcept { __builtin_memcpy (p, &v, sizeof (v)); }

    // One envelope step per lane (ADSR::tick); returns the squared level.
    inline v4d envelopeTick (double* state, double* value, double* target, const double* attackRate, const double* decayRate,
                             const double* releaseRate, const double* sustainLevel) noexcept
    {
        const v4d st = load (state), val = load (value), tgt = load (target), sl = load (sustainLevel);
        const v4d zero = broadcast (0.0);

        const v4d va = val + load (attackRate);
        const v4l attackDone = va >= tgt;

        const v4l above = val > sl;
        const v4d dr = load (decayRate);
        const v4d vd = above ? val - dr : val + dr;
        const v4l decayDone = above ? (vd <= sl) : (vd >= sl);

        const v4d vr = val - load (releaseRate);
        const v4l releaseDone = vr <= zero;

        const v4l isAttack = st == broadcast (0.0);
        const v4l isDecay = st == broadcast (1.0);
        const v4l isRelease = st == broadcast (3.0);

        const v4d newValue = isAttack ? (attackDone ? tgt : va)
                           : isDecay ? (decayDone ? sl : vd)
                           : isRelease ? (releaseDone ? zero : vr) : val;
        const v4d newState = isAttack ? (attackDone ? broadcast (1.0) : st)
                           : isDecay ? (decayDone ? broadcast (2.0) : st)
                           : isRelease ? (releaseDone ? broadcast (4.0) : st) : st;
        const v4d newTarget = (isAttack & attackDone) ? sl : tgt;

        store (state, newState);
        store (value, newValue);
        store (target, newTarget);
        return newValue * newValue;
    }

    // One oscillator step per lane (SineWave::tick) on a table of (t[i], t[i + 1] − t[i]) pairs.
    inline v4d sineTick (v4d& time, v4d rate, const double* pairs) noexcept
    {
        while (any (time < 0.0))
            time = time < 0.0 ? time + tableSize : time;
        while (any (time >= tableSize))
            time = time >= tableSize ? time - tableSize : time;

        const v4l index = __builtin_convertvector (time, v4l);
        const v4d alpha = time - __builtin_convertvector (index, v4d);

        const double* p0 = pairs + 2 * index[0];
        const double* p1 = pairs + 2 * index[1];
        const double* p2 = pairs + 2 * index[2];
        const double* p3 = pairs + 2 * index[3];
        const v4d start { p0[0], p1[0], p2[0], p3[0] };
        const v4d step { p0[1], p1[1], p2[1], p3[1] };

        time += rate;
        return start + alpha * step;
    }

    inline v4d roundToFloat (v4d x) noexcept { return __builtin_convertvector (__builtin_convertvector (x, v4f), v4d); }
} // namespace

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

// Built for AVX2 and for the baseline; the loader picks the best the processor has. Both do the same IEEE
// operations lane by lane (no fused multiply-add), so the output does not depend on the choice.
__attribute__ ((target_clones ("avx2", "default")))
static bool tickGroups (double* data, int capacity, int groups, const double* pairs, double depth, double wobbleRate,
                        double phaseOffset, float* left, float* right)
{
    auto f = [data, capacity] (int field, int g) { return data + field * capacity + g * 4; };
    using F = RhodesVoiceBank;
    bool anyFinished = false;

    const v4d rateV = broadcast (wobbleRate);
    const v4d depthV = broadcast (depth);
    const v4d offsetTime = broadcast (phaseOffset * tableSize);

    for (int g = 0; g < groups; ++g)
    {
        // Channel 0: the tone.
        const v4d e1 = envelopeTick (f (F::E1State, g), f (F::E1Value, g), f (F::E1Target, g), f (F::E1Attack, g),
                                     f (F::E1Decay, g), f (F::E1Release, g), f (F::E1Sustain, g));
        v4d op1Time = load (f (F::Op1Time, g));
        const v4d op1 = sineTick (op1Time, load (f (F::Op1Rate, g)), pairs);
        store (f (F::Op1Time, g), op1Time);
        store (f (F::Op1Out, g), op1);

        const v4d m = load (f (F::Gain1, g)) * e1 * op1 * load (f (F::Control1, g));
        v4d op0Time = load (f (F::Op0Time, g)) + (m - load (f (F::Op0PhaseOffset, g))) * tableSize;
        store (f (F::Op0PhaseOffset, g), m);

        const v4d e0 = envelopeTick (f (F::E0State, g), f (F::E0Value, g), f (F::E0Target, g), f (F::E0Attack, g),
                                     f (F::E0Decay, g), f (F::E0Release, g), f (F::E0Sustain, g));
        const v4d op0 = sineTick (op0Time, load (f (F::Op0Rate, g)), pairs);
        store (f (F::Op0Time, g), op0Time);
        store (f (F::Op0Out, g), op0);

        const v4d c = roundToFloat ((1.0 - 0.5 * load (f (F::Control2, g))) * load (f (F::Gain0, g)) * e0 * op0);
        const v4d y = load (f (F::LowpassGain, g)) * c + load (f (F::LowpassPole, g)) * load (f (F::LowpassState, g));
        store (f (F::LowpassState, g), y);
        const v4d amplitude = load (f (F::Amplitude, g));
        const v4d held = roundToFloat (y) * (1.0 - 0.4 * (amplitude * amplitude));
        store (f (F::HeldSample, g), held);

        // Left wobble at the vibrato's phase, right at the offset phase one step later.
        v4d vibTime = load (f (F::VibTime, g));
        const v4d l0 = sineTick (vibTime, rateV, pairs);
        v4d vibRTime = offsetTime + vibTime;
        const v4d l1 = sineTick (vibRTime, rateV, pairs);
        store (f (F::VibTime, g), vibTime);
        store (f (F::VibOut, g), l0);
        store (f (F::VibRTime, g), vibRTime);
        store (f (F::VibROut, g), l1);

        const v4f outL = __builtin_convertvector (held * (1.0 + l0 * depthV) * 0.5, v4f);
        const v4f outR = __builtin_convertvector (held * (1.0 + l1 * depthV) * 0.5, v4f);
        __builtin_memcpy (left + g * 4, &outL, sizeof (outL));
        __builtin_memcpy (right + g * 4, &outR, sizeof (outR));

        anyFinished |= any (load (f (F::E0State, g)) == broadcast (4.0));
    }

    return anyFinished;
}

bool RhodesVoiceBank::tick (double depth, double wobbleRate, double phaseOffset, float* left, float* right) noexcept
{
    const int groups = (count + groupSize - 1) / groupSize;
    return tickGroups (data.data(), capacity, groups, sinePairs.data(), depth, wobbleRate, phaseOffset, left, right);
}
