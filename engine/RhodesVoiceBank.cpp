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
    struct EnvelopeLanes
    {
        v4d state, value, target, attackRate, decayRate, releaseRate, sustainLevel;

        v4d tick() noexcept
        {
            const v4d zero = broadcast (0.0);

            const v4d va = value + attackRate;
            const v4l attackDone = va >= target;

            const v4l above = value > sustainLevel;
            const v4d vd = above ? value - decayRate : value + decayRate;
            const v4l decayDone = above ? (vd <= sustainLevel) : (vd >= sustainLevel);

            const v4d vr = value - releaseRate;
            const v4l releaseDone = vr <= zero;

            const v4l isAttack = state == broadcast (0.0);
            const v4l isDecay = state == broadcast (1.0);
            const v4l isRelease = state == broadcast (3.0);

            const v4d newValue = isAttack ? (attackDone ? target : va)
                               : isDecay ? (decayDone ? sustainLevel : vd)
                               : isRelease ? (releaseDone ? zero : vr) : value;
            state = isAttack ? (attackDone ? broadcast (1.0) : state)
                  : isDecay ? (decayDone ? broadcast (2.0) : state)
                  : isRelease ? (releaseDone ? broadcast (4.0) : state) : state;
            target = (isAttack & attackDone) ? sustainLevel : target;
            value = newValue;
            return newValue * newValue;
        }
    };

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

namespace
{
    // Everything one group of lanes carries from frame to frame.
    struct GroupState
    {
        EnvelopeLanes e0, e1;
        v4d op0Time, op0Rate, op0PhaseOffset, op0Out;
        v4d op1Time, op1Rate, op1Out;
        v4d vibTime, vibOut, vibRTime, vibROut;
        v4d gain0, gain1, control1, control2, lowpassGain, lowpassPole, lowpassState, heldSample, amplitude;
    };

    template <typename Visit>
    void forEachField (GroupState& s, Visit&& visit)
    {
        using F = RhodesVoiceBank;
        visit (F::E0State, s.e0.state), visit (F::E0Value, s.e0.value), visit (F::E0Target, s.e0.target);
        visit (F::E0Attack, s.e0.attackRate), visit (F::E0Decay, s.e0.decayRate), visit (F::E0Release, s.e0.releaseRate);
        visit (F::E0Sustain, s.e0.sustainLevel);
        visit (F::E1State, s.e1.state), visit (F::E1Value, s.e1.value), visit (F::E1Target, s.e1.target);
        visit (F::E1Attack, s.e1.attackRate), visit (F::E1Decay, s.e1.decayRate), visit (F::E1Release, s.e1.releaseRate);
        visit (F::E1Sustain, s.e1.sustainLevel);
        visit (F::Op0Time, s.op0Time), visit (F::Op0Rate, s.op0Rate), visit (F::Op0PhaseOffset, s.op0PhaseOffset);
        visit (F::Op0Out, s.op0Out), visit (F::Op1Time, s.op1Time), visit (F::Op1Rate, s.op1Rate), visit (F::Op1Out, s.op1Out);
        visit (F::VibTime, s.vibTime), visit (F::VibOut, s.vibOut), visit (F::VibRTime, s.vibRTime), visit (F::VibROut, s.vibROut);
        visit (F::Gain0, s.gain0), visit (F::Gain1, s.gain1), visit (F::Control1, s.control1), visit (F::Control2, s.control2);
        visit (F::LowpassGain, s.lowpassGain), visit (F::LowpassPole, s.lowpassPole), visit (F::LowpassState, s.lowpassState);
        visit (F::HeldSample, s.heldSample), visit (F::Amplitude, s.amplitude);
    }

    // The fields a frame changes; a finished lane keeps its old values of exactly these.
    inline void keepFinished (GroupState& now, const GroupState& before, v4l finished) noexcept
    {
        auto keep = [finished] (v4d& x, v4d old) { x = finished ? old : x; };
        keep (now.e0.state, before.e0.state), keep (now.e0.value, before.e0.value), keep (now.e0.target, before.e0.target);
        keep (now.e1.state, before.e1.state), keep (now.e1.value, before.e1.value), keep (now.e1.target, before.e1.target);
        keep (now.op0Time, before.op0Time), keep (now.op0PhaseOffset, before.op0PhaseOffset), keep (now.op0Out, before.op0Out);
        keep (now.op1Time, before.op1Time), keep (now.op1Out, before.op1Out);
        keep (now.vibTime, before.vibTime), keep (now.vibOut, before.vibOut);
        keep (now.vibRTime, before.vibRTime), keep (now.vibROut, before.vibROut);
        keep (now.lowpassState, before.lowpassState), keep (now.heldSample, before.heldSample);
    }

    // One frame of four lanes: the operations of stk::Rhodey::tick (0) then tick (1), lane by lane.
    inline void frameStep (GroupState& s, const double* pairs, v4d depth, v4d wobbleRate, v4d offsetTime, v4d& left, v4d& right) noexcept
    {
        const v4d e1 = s.e1.tick();
        s.op1Out = sineTick (s.op1Time, s.op1Rate, pairs);

        const v4d m = s.gain1 * e1 * s.op1Out * s.control1;
        s.op0Time += (m - s.op0PhaseOffset) * tableSize;
        s.op0PhaseOffset = m;

        const v4d e0 = s.e0.tick();
        s.op0Out = sineTick (s.op0Time, s.op0Rate, pairs);

        const v4d c = roundToFloat ((1.0 - 0.5 * s.control2) * s.gain0 * e0 * s.op0Out);
        const v4d y = s.lowpassGain * c + s.lowpassPole * s.lowpassState;
        s.lowpassState = y;
        s.heldSample = roundToFloat (y) * (1.0 - 0.4 * (s.amplitude * s.amplitude));

        // Left wobble at the vibrato's phase, right at the offset phase one step later.
        s.vibOut = sineTick (s.vibTime, wobbleRate, pairs);
        s.vibRTime = offsetTime + s.vibTime;
        s.vibROut = sineTick (s.vibRTime, wobbleRate, pairs);

        left = s.heldSample * (1.0 + s.vibOut * depth) * 0.5;
        right = s.heldSample * (1.0 + s.vibROut * depth) * 0.5;
    }
} // namespace

// One group runs through all frames with its state in registers; groups are independent of each other.
__attribute__ ((always_inline)) static inline void renderGroupBody (double* data, int capacity, int group, int numFrames,
                                                                   const double* pairs, const double* depth,
                                                                   const double* wobbleRate, const double* offsetTime,
                                                                   float* left, float* right, int* finishFrame)
{
    const int first = group * 4;
    GroupState s;
    forEachField (s, [&] (int f, v4d& x) { x = load (data + f * capacity + first); });

    v4l finished = s.e0.state == broadcast (4.0); // never the case for a sounding voice; kept for safety

    auto emit = [&] (int frame, v4d l, v4d r) {
        const v4f lf = __builtin_convertvector (l, v4f);
        const v4f rf = __builtin_convertvector (r, v4f);
        __builtin_memcpy (left + frame * capacity + first, &lf, sizeof (lf));
        __builtin_memcpy (right + frame * capacity + first, &rf, sizeof (rf));
    };

    // Returns true when a lane finished at this frame.
    auto noteFinishes = [&] (int frame) {
        const v4l nowFinished = (s.e0.state == broadcast (4.0)) & ~finished;
        if (! any (nowFinished))
            return false;
        for (int k = 0; k < 4; ++k)
            if (nowFinished[k] != 0)
                finishFrame[first + k] = frame;
        finished |= nowFinished;
        return true;
    };

    int frame = 0;

    // While every lane sounds, nothing needs masking.
    if (! any (finished))
    {
        while (frame < numFrames)
        {
            v4d l, r;
            frameStep (s, pairs, broadcast (depth[frame]), broadcast (wobbleRate[frame]), broadcast (offsetTime[frame]), l, r);
            emit (frame, l, r);
            if (noteFinishes (frame++))
                break;
        }
    }

    // Finished lanes keep the state they had when they finished.
    for (; frame < numFrames; ++frame)
    {
        const GroupState before = s;
        v4d l, r;
        frameStep (s, pairs, broadcast (depth[frame]), broadcast (wobbleRate[frame]), broadcast (offsetTime[frame]), l, r);
        keepFinished (s, before, finished);
        emit (frame, l, r);
        noteFinishes (frame);
    }

    forEachField (s, [&] (int f, v4d& x) { store (data + f * capacity + first, x); });
}

// Built for AVX2 and for the baseline; render() picks the best the processor has. Both do the same IEEE
// operations lane by lane (no fused multiply-add), so the output does not depend on the choice.
#define ORVEL_RENDER_GROUP_ARGS                                                                                    \
    double *data, int capacity, int group, int numFrames, const double *pairs, const double *depth,              \
        const double *wobbleRate, const double *offsetTime, float *left, float *right, int *finishFrame
#define ORVEL_RENDER_GROUP_CALL data, capacity, group, numFrames, pairs, depth, wobbleRate, offsetTime, left, right, finishFrame

#if defined(__x86_64__) || defined(__i386__)
__attribute__ ((target ("avx2"))) static void renderGroupAvx2 (ORVEL_RENDER_GROUP_ARGS)
{
    renderGroupBody (ORVEL_RENDER_GROUP_CALL);
    // Leave no dirty upper halves behind for the SSE code that follows (libm's exp among it).
    __builtin_ia32_vzeroupper();
}
#endif

static void renderGroupBaseline (ORVEL_RENDER_GROUP_ARGS)
{
    renderGroupBody (ORVEL_RENDER_GROUP_CALL);
}

#undef ORVEL_RENDER_GROUP_ARGS
#undef ORVEL_RENDER_GROUP_CALL

static bool processorHasAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool hasAvx2 = __builtin_cpu_supports ("avx2");
    return hasAvx2;
#else
    return false;
#endif
}

void RhodesVoiceBank::render (int numFrames, const double* depth, const double* wobbleRate, const double* offsetTime,
                              float* left, float* right, int* finishFrame) noexcept
{
    for (int lane = 0; lane < capacity; ++lane)
        finishFrame[lane] = -1;

    const int groups = (count + groupSize - 1) / groupSize;
    auto* renderGroup = renderGroupBaseline;
#if defined(__x86_64__) || defined(__i386__)
    if (processorHasAvx2())
        renderGroup = renderGroupAvx2;
#endif

    for (int g = 0; g < groups; ++g)
        renderGroup (data.data(), capacity, g, numFrames, sinePairs.data(), depth, wobbleRate, offsetTime, left, right, finishFrame);
}
