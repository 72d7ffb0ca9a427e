// The per-lane arithmetic of the voice bank, built once per instruction set (RhodesVoiceKernel*.cpp).
// Every lane performs the operations of stk::Rhodey::tick (0) and tick (1) in the same order and rounding.
#pragma once

#include "RhodesVoiceBank.h"
#include "stk/SineWave.h"

#if defined(__AVX__)
    #include <immintrin.h>
#endif

// Internal linkage on purpose: each instruction-set build keeps its own copy of everything below.
namespace
{
    using v4d = double __attribute__ ((vector_size (32)));
    using v4l = long long __attribute__ ((vector_size (32)));
    using v4f = float __attribute__ ((vector_size (16)));

    constexpr double tableSize = stk::SineWave::tableSize;

    inline v4d broadcast (double x) noexcept { return v4d { x, x, x, x }; }

    // One bit per lane of a comparison mask.
    inline int maskBits (v4l m) noexcept
    {
#if defined(__AVX__)
        return _mm256_movemask_pd (reinterpret_cast<__m256d> (m));
#else
        return (m[0] != 0 ? 1 : 0) | (m[1] != 0 ? 2 : 0) | (m[2] != 0 ? 4 : 0) | (m[3] != 0 ? 8 : 0);
#endif
    }

    inline bool any (v4l m) noexcept { return maskBits (m) != 0; }
    inline bool all (v4l m) noexcept { return maskBits (m) == 15; }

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
            // Most of a note's life: every lane decaying towards a sustain level it does not reach this step.
            if (all (state == broadcast (1.0)) && all (value > sustainLevel))
            {
                const v4d vd = value - decayRate;
                if (! any (vd <= sustainLevel))
                {
                    value = vd;
                    return vd * vd;
                }
            }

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
        // Almost always already in range: one test for both directions.
        if (any ((time < 0.0) | (time >= tableSize)))
        {
            while (any (time < 0.0))
                time = time < 0.0 ? time + tableSize : time;
            while (any (time >= tableSize))
                time = time >= tableSize ? time - tableSize : time;
        }

#if defined(__AVX__)
        // Positions lie in [0, 2048): 32-bit truncation is exact, and so is the way back to double.
        const __m128i index = _mm256_cvttpd_epi32 (reinterpret_cast<__m256d> (time));
        const v4d alpha = time - reinterpret_cast<v4d> (_mm256_cvtepi32_pd (index));
        const double* p0 = pairs + 2 * _mm_cvtsi128_si32 (index);
        const double* p1 = pairs + 2 * _mm_extract_epi32 (index, 1);
        const double* p2 = pairs + 2 * _mm_extract_epi32 (index, 2);
        const double* p3 = pairs + 2 * _mm_extract_epi32 (index, 3);

        // Two pairs per 256-bit register, then split into starts and steps.
        const __m256d a = _mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (p0)), _mm_loadu_pd (p2), 1);
        const __m256d b = _mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (p1)), _mm_loadu_pd (p3), 1);
        const v4d start = reinterpret_cast<v4d> (_mm256_unpacklo_pd (a, b));
        const v4d step = reinterpret_cast<v4d> (_mm256_unpackhi_pd (a, b));
#else
        const v4l index = __builtin_convertvector (time, v4l);
        const v4d alpha = time - __builtin_convertvector (index, v4d);
        const double* p0 = pairs + 2 * index[0];
        const double* p1 = pairs + 2 * index[1];
        const double* p2 = pairs + 2 * index[2];
        const double* p3 = pairs + 2 * index[3];
        const v4d start { p0[0], p1[0], p2[0], p3[0] };
        const v4d step { p0[1], p1[1], p2[1], p3[1] };
#endif

        time += rate;
        return start + alpha * step;
    }

    inline v4d roundToFloat (v4d x) noexcept { return __builtin_convertvector (__builtin_convertvector (x, v4f), v4d); }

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
    // Per-lane products that stay the same through a run, computed once with the voice's own rounding:
    // (1 − 0.5 × control2) × gain0 heads the carrier product, 1 − 0.4 × amplitude² scales the held sample.
    struct RunConstants
    {
        v4d carrierScale, levelScale;

        explicit RunConstants (const GroupState& s)
            : carrierScale ((1.0 - 0.5 * s.control2) * s.gain0), levelScale (1.0 - 0.4 * (s.amplitude * s.amplitude))
        {
        }
    };

    inline void frameStep (GroupState& s, const RunConstants& k, const double* pairs, v4d depth, v4d wobbleRate, v4d offsetTime,
                           v4d& left, v4d& right) noexcept
    {
        const v4d e1 = s.e1.tick();
        s.op1Out = sineTick (s.op1Time, s.op1Rate, pairs);

        const v4d m = s.gain1 * e1 * s.op1Out * s.control1;
        s.op0Time += (m - s.op0PhaseOffset) * tableSize;
        s.op0PhaseOffset = m;

        const v4d e0 = s.e0.tick();
        s.op0Out = sineTick (s.op0Time, s.op0Rate, pairs);

        const v4d c = roundToFloat (k.carrierScale * e0 * s.op0Out);
        const v4d y = s.lowpassGain * c + s.lowpassPole * s.lowpassState;
        s.lowpassState = y;
        s.heldSample = roundToFloat (y) * k.levelScale;

        // Left wobble at the vibrato's phase, right at the offset phase one step later.
        s.vibOut = sineTick (s.vibTime, wobbleRate, pairs);
        s.vibRTime = offsetTime + s.vibTime;
        s.vibROut = sineTick (s.vibRTime, wobbleRate, pairs);

        left = s.heldSample * (1.0 + s.vibOut * depth) * 0.5;
        right = s.heldSample * (1.0 + s.vibROut * depth) * 0.5;
    }

// One group runs through all frames with its state in registers; groups are independent of each other.
inline void renderGroupBody (double* data, int capacity, int group, int numFrames,
                                                                   const double* pairs, const double* depth,
                                                                   const double* wobbleRate, const double* offsetTime,
                                                                   float* left, float* right, int* finishFrame)
{
    const int first = group * 4;
    GroupState s;
    forEachField (s, [&] (int f, v4d& x) { x = load (data + f * capacity + first); });

    const RunConstants constants (s);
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
            frameStep (s, constants, pairs, broadcast (depth[frame]), broadcast (wobbleRate[frame]), broadcast (offsetTime[frame]), l, r);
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
        frameStep (s, constants, pairs, broadcast (depth[frame]), broadcast (wobbleRate[frame]), broadcast (offsetTime[frame]), l, r);
        keepFinished (s, before, finished);
        emit (frame, l, r);
        noteFinishes (frame);
    }

    forEachField (s, [&] (int f, v4d& x) { store (data + f * capacity + first, x); });
}

} // namespace
