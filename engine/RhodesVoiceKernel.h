// The per-lane arithmetic of the voice bank, built once per instruction set (RhodesVoiceKernel*.cpp).
// Every lane performs the operations of stk::Rhodey::tick (0) and tick (1) in the same order and rounding.
#pragma once

#include "RhodesVoiceBank.h"
#include "stk/SineWave.h"

#include <algorithm>
#include <cmath>

#if defined(__AVX__)
    #include <immintrin.h>
#endif

#if ! defined(ORVEL_KERNEL_LANES)
    #define ORVEL_KERNEL_LANES 4
#endif

// Internal linkage on purpose: each instruction-set build keeps its own copy of everything below.
namespace
{
    constexpr int lanes = ORVEL_KERNEL_LANES;
    using dvec = double __attribute__ ((vector_size (8 * ORVEL_KERNEL_LANES)));
    using mvec = long long __attribute__ ((vector_size (8 * ORVEL_KERNEL_LANES)));
    using fvec = float __attribute__ ((vector_size (4 * ORVEL_KERNEL_LANES)));

    constexpr double tableSize = stk::SineWave::tableSize;
    constexpr int allLanes = (1 << lanes) - 1;

    inline dvec broadcast (double x) noexcept
    {
#if ORVEL_KERNEL_LANES == 8 && defined(__AVX512F__)
        return reinterpret_cast<dvec> (_mm512_set1_pd (x));
#elif ORVEL_KERNEL_LANES == 4 && defined(__AVX__)
        return reinterpret_cast<dvec> (_mm256_set1_pd (x));
#else
        dvec v;
        for (int k = 0; k < lanes; ++k)
            v[k] = x;
        return v;
#endif
    }

    // One bit per lane of a comparison mask.
    inline int maskBits (mvec m) noexcept
    {
#if ORVEL_KERNEL_LANES == 8 && defined(__AVX512DQ__)
        return _mm512_movepi64_mask (reinterpret_cast<__m512i> (m));
#elif ORVEL_KERNEL_LANES == 4 && defined(__AVX__)
        return _mm256_movemask_pd (reinterpret_cast<__m256d> (m));
#else
        int bits = 0;
        for (int k = 0; k < lanes; ++k)
            bits |= m[k] != 0 ? 1 << k : 0;
        return bits;
#endif
    }

    inline bool any (mvec m) noexcept { return maskBits (m) != 0; }
    inline bool all (mvec m) noexcept { return maskBits (m) == allLanes; }

    inline dvec load (const double* p) noexcept
    {
        dvec v;
        __builtin_memcpy (&v, p, sizeof (v));
        return v;
    }

    inline void store (double* p, dvec v) noexcept { __builtin_memcpy (p, &v, sizeof (v)); }

    // One envelope step per lane (ADSR::tick); returns the squared level.
    struct EnvelopeLanes
    {
        dvec state, value, target, attackRate, decayRate, releaseRate, sustainLevel;

        // Per-lane change of one step while no lane changes state (see linearSteps()).
        dvec step;

        dvec tick() noexcept
        {
            const dvec zero = broadcast (0.0);

            const dvec va = value + attackRate;
            const mvec attackDone = va >= target;

            const mvec above = value > sustainLevel;
            const dvec decayed = above ? value - decayRate : value + decayRate;
            const mvec decayDone = above ? (decayed <= sustainLevel) : (decayed >= sustainLevel);

            const dvec vr = value - releaseRate;
            const mvec releaseDone = vr <= zero;

            const mvec isAttack = state == broadcast (0.0);
            const mvec isDecay = state == broadcast (1.0);
            const mvec isRelease = state == broadcast (3.0);

            const dvec newValue = isAttack ? (attackDone ? target : va)
                               : isDecay ? (decayDone ? sustainLevel : decayed)
                               : isRelease ? (releaseDone ? zero : vr) : value;
            state = isAttack ? (attackDone ? broadcast (1.0) : state)
                  : isDecay ? (decayDone ? broadcast (2.0) : state)
                  : isRelease ? (releaseDone ? broadcast (4.0) : state) : state;
            target = (isAttack & attackDone) ? sustainLevel : target;
            value = newValue;
            return newValue * newValue;
        }

        // In a stretch in which no lane reaches the end of its segment, a step is value − step, where step is
        // −attackRate, ±decayRate, releaseRate or 0 (x − (−r) rounds exactly like x + r).

        // How many steps from now every lane is sure to stay inside its segment; sets `step` for them.
        int linearSteps() noexcept
        {
            double safe = 1.0e9;
            for (int k = 0; k < lanes; ++k)
            {
                const double v = value[k];
                double bound = 0.0, rate = 0.0;
                switch (static_cast<int> (state[k]))
                {
                    case 0: bound = target[k], rate = -attackRate[k]; break;
                    case 1: bound = sustainLevel[k], rate = v > bound ? decayRate[k] : -decayRate[k]; break;
                    case 3: bound = 0.0, rate = releaseRate[k]; break;
                    default: step[k] = 0.0; continue; // sustain and idle hold their value
                }
                step[k] = rate;
                safe = std::min (safe, stepsInside (v, bound, rate));
            }
            return static_cast<int> (safe);
        }

        // A conservative count of steps v − k·rate (each rounded) that stay strictly on v's side of bound.
        static double stepsInside (double v, double bound, double rate) noexcept
        {
            const double gap = rate >= 0.0 ? v - bound : bound - v;
            const double stride = std::fabs (rate);
            if (! (gap > 0.0) || ! (stride < 1.0e300))
                return 0.0;
            // Each rounding moves a value by at most 2^-53 of its size; allow twice that per step.
            const double drift = 0x1p-52 * (std::max (std::fabs (v), std::fabs (bound)) + stride);
            const double steps = std::floor (gap / (stride + drift) * (1.0 - 0x1p-40)) - 1.0;
            return steps > 0.0 ? std::min (steps, 1.0e9) : 0.0;
        }
    };

    // True when a lane's position is below 0 or at or above the table size.
    inline bool anyOutsideTable (dvec time) noexcept
    {
#if ORVEL_KERNEL_LANES == 8 && defined(__AVX512F__)
        const __m512d t = reinterpret_cast<__m512d> (time);
        return ! _kortestz_mask8_u8 (_mm512_cmp_pd_mask (t, _mm512_setzero_pd(), _CMP_LT_OQ),
                                     _mm512_cmp_pd_mask (t, _mm512_set1_pd (tableSize), _CMP_GE_OQ));
#elif ORVEL_KERNEL_LANES == 4 && defined(__AVX__)
        const __m256d t = reinterpret_cast<__m256d> (time);
        const __m256d outside = _mm256_or_pd (_mm256_cmp_pd (t, _mm256_setzero_pd(), _CMP_LT_OQ),
                                              _mm256_cmp_pd (t, _mm256_set1_pd (tableSize), _CMP_GE_OQ));
        return ! _mm256_testz_pd (outside, outside);
#else
        return any ((time < 0.0) | (time >= tableSize));
#endif
    }

    // Brings every lane's position into [0, table size), as SineWave::tick does before its look-up.
    inline void wrapIntoTable (dvec& time) noexcept
    {
        // Almost always already in range: one test for both directions.
        if (anyOutsideTable (time))
        {
            while (any (time < 0.0))
                time = time < 0.0 ? time + tableSize : time;
            while (any (time >= tableSize))
                time = time >= tableSize ? time - tableSize : time;
        }
    }

    // The table entries of a look-up: every lane's index, and the (t[i], t[i + 1] − t[i]) pairs read for them.
    struct TableEntries
    {
#if ORVEL_KERNEL_LANES == 8 && defined(__AVX512DQ__)
        using Index = __m256i;
#elif ORVEL_KERNEL_LANES == 4 && defined(__AVX__)
        using Index = __m128i;
#else
        using Index = mvec;
#endif
        Index index;
        dvec start, step;

        // Positions lie in [0, 2048): truncation is exact both ways.
        static Index indexOf (dvec time) noexcept
        {
#if ORVEL_KERNEL_LANES == 8 && defined(__AVX512DQ__)
            return _mm512_cvttpd_epi32 (reinterpret_cast<__m512d> (time));
#elif ORVEL_KERNEL_LANES == 4 && defined(__AVX__)
            return _mm256_cvttpd_epi32 (reinterpret_cast<__m256d> (time));
#else
            return __builtin_convertvector (time, mvec);
#endif
        }

        static dvec fraction (dvec time) noexcept
        {
#if ORVEL_KERNEL_LANES == 8 && defined(__AVX512F__)
            return time - reinterpret_cast<dvec> (
                       _mm512_roundscale_pd (reinterpret_cast<__m512d> (time), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
#elif ORVEL_KERNEL_LANES == 4 && defined(__AVX__)
            return time - reinterpret_cast<dvec> (
                       _mm256_round_pd (reinterpret_cast<__m256d> (time), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
#else
            return time - __builtin_convertvector (__builtin_convertvector (time, mvec), dvec);
#endif
        }

        static bool same (Index a, Index b) noexcept
        {
#if ORVEL_KERNEL_LANES == 8 && defined(__AVX512DQ__)
            return _mm256_cmpeq_epi32_mask (a, b) == 0xff;
#elif ORVEL_KERNEL_LANES == 4 && defined(__AVX__)
            return _mm_movemask_epi8 (_mm_cmpeq_epi32 (a, b)) == 0xffff;
#else
            return all (a == b);
#endif
        }

        void read (Index i, const double* pairs) noexcept
        {
            index = i;
#if ORVEL_KERNEL_LANES == 8 && defined(__AVX512DQ__)
            // Twice the index addresses the pair.
            const __m256i twice = _mm256_add_epi32 (i, i);
            start = reinterpret_cast<dvec> (_mm512_i32gather_pd (twice, pairs, 8));
            step = reinterpret_cast<dvec> (_mm512_i32gather_pd (twice, pairs + 1, 8));
#elif ORVEL_KERNEL_LANES == 4 && defined(__AVX__)
            alignas (16) unsigned int offsets[4];
            _mm_store_si128 (reinterpret_cast<__m128i*> (offsets), _mm_add_epi32 (i, i));

            // Two pairs per 256-bit register, then split into starts and steps.
            const __m256d a = _mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (pairs + offsets[0])),
                                                    _mm_loadu_pd (pairs + offsets[2]), 1);
            const __m256d b = _mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (pairs + offsets[1])),
                                                    _mm_loadu_pd (pairs + offsets[3]), 1);
            start = reinterpret_cast<dvec> (_mm256_unpacklo_pd (a, b));
            step = reinterpret_cast<dvec> (_mm256_unpackhi_pd (a, b));
#else
            for (int k = 0; k < lanes; ++k)
            {
                start[k] = pairs[2 * i[k]];
                step[k] = pairs[2 * i[k] + 1];
            }
#endif
        }
    };

    // One oscillator step per lane (SineWave::tick) on a table of (t[i], t[i + 1] − t[i]) pairs.
    inline dvec sineTick (dvec& time, dvec rate, const double* pairs) noexcept
    {
        wrapIntoTable (time);
        const TableEntries::Index index = TableEntries::indexOf (time);
        const dvec alpha = TableEntries::fraction (time);
        TableEntries entries;
        entries.read (index, pairs);
        time += rate;
        return entries.start + alpha * entries.step;
    }

    // The same step for a slow oscillator, whose lanes mostly stay on the entries of the previous step:
    // those are read again only when some lane has moved on.
    inline dvec slowSineTick (dvec& time, dvec rate, const double* pairs, TableEntries& entries) noexcept
    {
#if ORVEL_KERNEL_LANES == 8
        // The eight-lane build reads every step: there the test did not pay.
        (void) entries;
        return sineTick (time, rate, pairs);
#else
        wrapIntoTable (time);
        const TableEntries::Index index = TableEntries::indexOf (time);
        const dvec alpha = TableEntries::fraction (time);
        if (! TableEntries::same (index, entries.index))
            entries.read (index, pairs);
        time += rate;
        return entries.start + alpha * entries.step;
#endif
    }

    inline dvec roundToFloat (dvec x) noexcept
    {
#if ORVEL_KERNEL_LANES == 8 && defined(__AVX512F__)
        return reinterpret_cast<dvec> (_mm512_cvtps_pd (_mm512_cvtpd_ps (reinterpret_cast<__m512d> (x))));
#elif ORVEL_KERNEL_LANES == 4 && defined(__AVX__)
        return reinterpret_cast<dvec> (_mm256_cvtps_pd (_mm256_cvtpd_ps (reinterpret_cast<__m256d> (x))));
#else
        return __builtin_convertvector (__builtin_convertvector (x, fvec), dvec);
#endif
    }

    // Everything one group of lanes carries from frame to frame.
    struct GroupState
    {
        EnvelopeLanes e0, e1;
        dvec op0Time, op0Rate, op0PhaseOffset, op0Out;
        dvec op1Time, op1Rate, op1Out;
        dvec vibTime, vibOut, vibRTime, vibROut;
        dvec gain0, gain1, control1, control2, lowpassGain, lowpassPole, lowpassState, heldSample, amplitude;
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
    inline void keepFinished (GroupState& now, const GroupState& before, mvec finished) noexcept
    {
        auto keep = [finished] (dvec& x, dvec old) { x = finished ? old : x; };
        keep (now.e0.state, before.e0.state), keep (now.e0.value, before.e0.value), keep (now.e0.target, before.e0.target);
        keep (now.e1.state, before.e1.state), keep (now.e1.value, before.e1.value), keep (now.e1.target, before.e1.target);
        keep (now.op0Time, before.op0Time), keep (now.op0PhaseOffset, before.op0PhaseOffset), keep (now.op0Out, before.op0Out);
        keep (now.op1Time, before.op1Time), keep (now.op1Out, before.op1Out);
        keep (now.vibTime, before.vibTime), keep (now.vibOut, before.vibOut);
        keep (now.vibRTime, before.vibRTime), keep (now.vibROut, before.vibROut);
        keep (now.lowpassState, before.lowpassState), keep (now.heldSample, before.heldSample);
    }

    // One frame of a group's lanes: the operations of stk::Rhodey::tick (0) then tick (1), lane by lane.
    // Per-lane products that stay the same through a run, computed once with the voice's own rounding:
    // (1 − 0.5 × control2) × gain0 heads the carrier product, 1 − 0.4 × amplitude² scales the held sample.
    struct RunConstants
    {
        dvec carrierScale, levelScale;

        RunConstants() = default;
        explicit RunConstants (const GroupState& s)
            : carrierScale ((1.0 - 0.5 * s.control2) * s.gain0), levelScale (1.0 - 0.4 * (s.amplitude * s.amplitude))
        {
        }
    };

    // The pieces of one frame of tick (0) and tick (1), shared by the full step and the stretch loop.

    // The modulator's output as the carrier's phase offset: gain1 × e1 × out × control1.
    inline dvec modulation (dvec gain1, dvec e1, dvec op1Out, dvec control1) noexcept { return gain1 * e1 * op1Out * control1; }

    // The one-pole low-pass of the carrier, and the held sample it gives.
    inline dvec lowpassHold (dvec c, dvec gain, dvec pole, dvec& state, dvec levelScale) noexcept
    {
        state = gain * c + pole * state;
        return roundToFloat (state) * levelScale;
    }

    // The table entries the two wobble oscillators read last.
    struct WobbleEntries
    {
        TableEntries left, right;

        // Makes the next look-ups read the table (no position has index −1).
        void forget() noexcept { left.index = right.index = TableEntries::indexOf (broadcast (-1.0)); }
    };

    // Left wobble at the vibrato's phase, right at the offset phase one step later.
    inline void wobble (dvec& vibTime, dvec wobbleRate, dvec offsetTime, const double* pairs, WobbleEntries& entries,
                        dvec& vibOut, dvec& vibRTime, dvec& vibROut) noexcept
    {
        vibOut = slowSineTick (vibTime, wobbleRate, pairs, entries.left);
        vibRTime = offsetTime + vibTime;
        vibROut = slowSineTick (vibRTime, wobbleRate, pairs, entries.right);
    }

    inline dvec side (dvec held, dvec vib, dvec depth) noexcept { return held * (1.0 + vib * depth) * 0.5; }

    inline void frameStep (GroupState& s, const RunConstants& k, const double* pairs, WobbleEntries& entries, dvec depth,
                           dvec wobbleRate, dvec offsetTime, dvec& left, dvec& right) noexcept
    {
        const dvec e1 = s.e1.tick();
        s.op1Out = sineTick (s.op1Time, s.op1Rate, pairs);
        const dvec m = modulation (s.gain1, e1, s.op1Out, s.control1);

        s.op0Time += (m - s.op0PhaseOffset) * tableSize;
        s.op0PhaseOffset = m;

        const dvec e0 = s.e0.tick();
        s.op0Out = sineTick (s.op0Time, s.op0Rate, pairs);
        const dvec c = roundToFloat (k.carrierScale * e0 * s.op0Out);
        s.heldSample = lowpassHold (c, s.lowpassGain, s.lowpassPole, s.lowpassState, k.levelScale);

        wobble (s.vibTime, wobbleRate, offsetTime, pairs, entries, s.vibOut, s.vibRTime, s.vibROut);
        left = side (s.heldSample, s.vibOut, depth);
        right = side (s.heldSample, s.vibROut, depth);
    }

    // One group of lanes: its state, and the steps of a run of frames.
    struct GroupRunner
    {
        double* data = nullptr;
        int capacity = 0, first = 0;
        const double* pairs = nullptr;
        float *left = nullptr, *right = nullptr;
        int* finishFrame = nullptr;

        GroupState s;
        RunConstants constants;
        WobbleEntries wobbleEntries;
        mvec finished;

        void begin (const RhodesVoiceBank::RenderGroupArgs& a, int group) noexcept
        {
            data = a.data, capacity = a.capacity, first = group * lanes, pairs = a.pairs;
            left = a.left, right = a.right, finishFrame = a.finishFrame;
            forEachField (s, [&] (int f, dvec& x) { x = load (data + f * capacity + first); });
            constants = RunConstants (s);
            wobbleEntries.forget();
            finished = s.e0.state == broadcast (4.0); // never the case for a sounding voice; kept for safety
        }

        void end() noexcept
        {
            forEachField (s, [&] (int f, dvec& x) { store (data + f * capacity + first, x); });
        }

        int linearSteps() noexcept { return std::min (s.e0.linearSteps(), s.e1.linearSteps()); }

        void emit (int frame, dvec l, dvec r) noexcept
        {
            const fvec lf = __builtin_convertvector (l, fvec);
            const fvec rf = __builtin_convertvector (r, fvec);
            __builtin_memcpy (left + frame * capacity + first, &lf, sizeof (lf));
            __builtin_memcpy (right + frame * capacity + first, &rf, sizeof (rf));
        }

        // One frame with full envelope steps.
        void step (const RhodesVoiceBank::RenderGroupArgs& a, int frame) noexcept
        {
            dvec l, r;
            frameStep (s, constants, pairs, wobbleEntries, broadcast (a.depth[frame]), broadcast (a.wobbleRate[frame]),
                       broadcast (a.offsetTime[frame]), l, r);
            emit (frame, l, r);
        }

        // Frames [frame, stop) while every lane sounds and no envelope changes segment: frameStep() with
        // linear envelope steps and the changing state in locals, so that it can stay in registers.
        void runLinear (const RhodesVoiceBank::RenderGroupArgs& a, int frame, int stop) noexcept
        {
            dvec e0 = s.e0.value, e1 = s.e1.value;
            const dvec e0Step = s.e0.step, e1Step = s.e1.step;
            dvec op0Time = s.op0Time, op0PhaseOffset = s.op0PhaseOffset, op0Out = s.op0Out;
            dvec op1Time = s.op1Time, op1Out = s.op1Out;
            dvec vibTime = s.vibTime, vibOut = s.vibOut, vibRTime = s.vibRTime, vibROut = s.vibROut;
            dvec lowpassState = s.lowpassState, heldSample = s.heldSample;
            const dvec op0Rate = s.op0Rate, op1Rate = s.op1Rate, gain1 = s.gain1, control1 = s.control1;
            const dvec lowpassGain = s.lowpassGain, lowpassPole = s.lowpassPole;
            float* l = left + frame * capacity + first;
            float* r = right + frame * capacity + first;

            // The modulator's path of a frame is stepped one frame ahead of the carrier's, which waits for its
            // output: the two long chains of dependent operations then overlap.
            auto modulatorStep = [&] {
                e1 = e1 - e1Step;
                op1Out = sineTick (op1Time, op1Rate, pairs);
                return modulation (gain1, e1 * e1, op1Out, control1);
            };

            dvec m = frame < stop ? modulatorStep() : dvec {};
            for (; frame < stop; ++frame, l += capacity, r += capacity)
            {
                const dvec nextM = frame + 1 < stop ? modulatorStep() : m;

                wobble (vibTime, broadcast (a.wobbleRate[frame]), broadcast (a.offsetTime[frame]), pairs, wobbleEntries, vibOut,
                        vibRTime, vibROut);

                op0Time += (m - op0PhaseOffset) * tableSize;
                op0PhaseOffset = m;
                e0 = e0 - e0Step;
                op0Out = sineTick (op0Time, op0Rate, pairs);
                const dvec c = roundToFloat (constants.carrierScale * (e0 * e0) * op0Out);
                heldSample = lowpassHold (c, lowpassGain, lowpassPole, lowpassState, constants.levelScale);

                const dvec depth = broadcast (a.depth[frame]);
                const fvec lf = __builtin_convertvector (side (heldSample, vibOut, depth), fvec);
                const fvec rf = __builtin_convertvector (side (heldSample, vibROut, depth), fvec);
                __builtin_memcpy (l, &lf, sizeof (lf));
                __builtin_memcpy (r, &rf, sizeof (rf));

                m = nextM;
            }

            s.e0.value = e0, s.e1.value = e1;
            s.op0Time = op0Time, s.op0PhaseOffset = op0PhaseOffset, s.op0Out = op0Out;
            s.op1Time = op1Time, s.op1Out = op1Out;
            s.vibTime = vibTime, s.vibOut = vibOut, s.vibRTime = vibRTime, s.vibROut = vibROut;
            s.lowpassState = lowpassState, s.heldSample = heldSample;
        }

        // Records the lanes whose carrier envelope went idle at this frame.
        void noteFinishes (int frame) noexcept
        {
            const mvec nowFinished = (s.e0.state == broadcast (4.0)) & ~finished;
            if (! any (nowFinished))
                return;
            for (int k = 0; k < lanes; ++k)
                if (nowFinished[k] != 0)
                    finishFrame[first + k] = frame;
            finished |= nowFinished;
        }

        // The frames from `frame` on: stretches in which no envelope changes segment (no segment tests at
        // all), each followed by one full step.
        void run (const RhodesVoiceBank::RenderGroupArgs& a, int frame) noexcept
        {
            while (frame < a.numFrames && ! any (finished))
            {
                const int stop = frame + std::min (linearSteps(), a.numFrames - frame);
                runLinear (a, frame, stop);
                frame = stop;

                if (frame < a.numFrames)
                {
                    step (a, frame);
                    noteFinishes (frame++);
                }
            }

            // Finished lanes keep the state they had when they finished.
            for (; frame < a.numFrames; ++frame)
            {
                const GroupState before = s;
                dvec l, r;
                frameStep (s, constants, pairs, wobbleEntries, broadcast (a.depth[frame]), broadcast (a.wobbleRate[frame]),
                                  broadcast (a.offsetTime[frame]), l, r);
                keepFinished (s, before, finished);
                // A finished lane adds nothing any more: +0 leaves every sum as it was.
                emit (frame, finished ? broadcast (0.0) : l, finished ? broadcast (0.0) : r);
                noteFinishes (frame);
            }
        }
    };

    // Groups are independent of each other: each runs through all frames in turn.
    inline void renderGroupsBody (const RhodesVoiceBank::RenderGroupArgs& a) noexcept
    {
        GroupRunner runner;
        for (int g = a.group; g < a.group + a.groups; ++g)
        {
            runner.begin (a, g);
            runner.run (a, 0);
            runner.end();
        }
    }

} // namespace
