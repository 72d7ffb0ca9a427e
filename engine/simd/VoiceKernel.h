// SPDX-License-Identifier: GPL-3.0-or-later
// The voice bank's kernel, written once over the traits of an instruction set (VoiceKernel*.cpp supply them).
// Every lane performs the operations of stk::Rhodey::tick (0) and tick (1) in the same order and rounding.
// Private to those builds: each includes it once and keeps its own copy of everything (internal linkage).
#pragma once

#include "RhodesVoiceBank.h"
#include "stk/RhodeyLane.h"
#include "stk/SineWave.h"

#include <algorithm>
#include <cmath>

// A Traits type gives the vector types and the few operations that differ between instruction sets:
//   lanes; dvec, mvec, fvec (double, mask and float vectors of `lanes` elements); Index (table indices);
//   broadcast (x); maskBits (m); anyOutsideTable (time); indexOf (time); fraction (time); same (i, j);
//   read (i, pairs, start, step); roundToFloat (x); rereadsSlowOscillators (tuning: whether a slow oscillator
//   reads its table entries every step rather than only when a lane moves on); finish() (after a render).
namespace
{
    constexpr double tableSize = stk::SineWave::tableSize;

    template <typename T>
    struct VoiceKernel
    {
        using dvec = typename T::dvec;
        using mvec = typename T::mvec;
        using fvec = typename T::fvec;
        using Index = typename T::Index;
        static constexpr int lanes = T::lanes;
        static constexpr int allLanes = (1 << lanes) - 1;

        static bool any (mvec m) noexcept { return T::maskBits (m) != 0; }
        static bool all (mvec m) noexcept { return T::maskBits (m) == allLanes; }

        static dvec load (const double* p) noexcept
        {
            dvec v;
            __builtin_memcpy (&v, p, sizeof (v));
            return v;
        }

        static void store (double* p, dvec v) noexcept { __builtin_memcpy (p, &v, sizeof (v)); }

        static void storeFloats (float* p, dvec v) noexcept
        {
            const fvec f = __builtin_convertvector (v, fvec);
            __builtin_memcpy (p, &f, sizeof (f));
        }

#define ORVEL_DECLARE_LANES(name, changes) dvec name;

        // One envelope per lane (ADSR::tick); its fields are a lane record's envelope fields.
        struct EnvelopeLanes
        {
            ORVEL_ENVELOPE_LANE_FIELDS (ORVEL_DECLARE_LANES)

            // Per-lane change of one step while no lane changes state (see linearSteps()).
            dvec step;

            // One step; returns the squared level.
            dvec tick() noexcept
            {
                const dvec zero = T::broadcast (0.0);

                const dvec va = value + attackRate;
                const mvec attackDone = va >= target;

                const mvec above = value > sustainLevel;
                const dvec decayed = above ? value - decayRate : value + decayRate;
                const mvec decayDone = above ? (decayed <= sustainLevel) : (decayed >= sustainLevel);

                const dvec vr = value - releaseRate;
                const mvec releaseDone = vr <= zero;

                const mvec isAttack = state == T::broadcast (0.0);
                const mvec isDecay = state == T::broadcast (1.0);
                const mvec isRelease = state == T::broadcast (3.0);

                const dvec newValue = isAttack ? (attackDone ? target : va)
                                   : isDecay ? (decayDone ? sustainLevel : decayed)
                                   : isRelease ? (releaseDone ? zero : vr) : value;
                state = isAttack ? (attackDone ? T::broadcast (1.0) : state)
                      : isDecay ? (decayDone ? T::broadcast (2.0) : state)
                      : isRelease ? (releaseDone ? T::broadcast (4.0) : state) : state;
                target = (isAttack & attackDone) ? sustainLevel : target;
                value = newValue;
                return newValue * newValue;
            }

            // In a stretch in which no lane reaches the end of its segment, a step is value − step, where step
            // is −attackRate, ±decayRate, releaseRate or 0 (x − (−r) rounds exactly like x + r).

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

        // Everything one group of lanes carries from frame to frame: a lane record of vectors.
        struct GroupState
        {
            EnvelopeLanes e0, e1;
            ORVEL_TINE_LANE_FIELDS (ORVEL_DECLARE_LANES)
        };

#undef ORVEL_DECLARE_LANES

        // The table entries of a look-up: every lane's index, and the (t[i], t[i + 1] − t[i]) pairs read.
        struct TableEntries
        {
            Index index;
            dvec start, step;

            void read (Index i, const double* pairs) noexcept
            {
                index = i;
                T::read (i, pairs, start, step);
            }
        };

        // Brings every lane's position into [0, table size), as SineWave::tick does before its look-up.
        static void wrapIntoTable (dvec& time) noexcept
        {
            // Almost always already in range: one test for both directions.
            if (T::anyOutsideTable (time))
            {
                while (any (time < 0.0))
                    time = time < 0.0 ? time + tableSize : time;
                while (any (time >= tableSize))
                    time = time >= tableSize ? time - tableSize : time;
            }
        }

        // One oscillator step per lane (SineWave::tick) on the table of (t[i], t[i + 1] − t[i]) pairs.
        static dvec sineTick (dvec& time, dvec rate, const double* pairs) noexcept
        {
            wrapIntoTable (time);
            const Index index = T::indexOf (time);
            const dvec alpha = T::fraction (time);
            TableEntries entries;
            entries.read (index, pairs);
            time += rate;
            return entries.start + alpha * entries.step;
        }

        // The same step for a slow oscillator, whose lanes mostly stay on the entries of the previous step:
        // those are read again only when some lane has moved on (where that pays).
        static dvec slowSineTick (dvec& time, dvec rate, const double* pairs, TableEntries& entries) noexcept
        {
            if constexpr (T::rereadsSlowOscillators)
            {
                return sineTick (time, rate, pairs);
            }
            else
            {
                wrapIntoTable (time);
                const Index index = T::indexOf (time);
                const dvec alpha = T::fraction (time);
                if (! T::same (index, entries.index))
                    entries.read (index, pairs);
                time += rate;
                return entries.start + alpha * entries.step;
            }
        }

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

        // The table entries the two wobble oscillators read last.
        struct WobbleEntries
        {
            TableEntries left, right;

            // Makes the next look-ups read the table (no position has index −1).
            void forget() noexcept { left.index = right.index = T::indexOf (T::broadcast (-1.0)); }
        };

        // The steps of a frame of tick (0) and tick (1), each written once for the full frame and the stretch.

        // The modulator: its oscillator step and its output as the carrier's phase offset,
        // gain1 × e1² × out × control1.
        static dvec modulatorStep (dvec e1Squared, dvec& op1Time, dvec op1Rate, dvec& op1Out, dvec gain1, dvec control1,
                                   const double* pairs) noexcept
        {
            op1Out = sineTick (op1Time, op1Rate, pairs);
            return gain1 * e1Squared * op1Out * control1;
        }

        // The carrier: its phase moved by the modulation, its oscillator step, the product rounded to float,
        // the one-pole low-pass and the held sample it gives.
        static void carrierStep (dvec m, dvec e0Squared, dvec& op0Time, dvec op0Rate, dvec& op0PhaseOffset, dvec& op0Out,
                                 dvec lowpassGain, dvec lowpassPole, dvec& lowpassState, dvec& heldSample, const RunConstants& k,
                                 const double* pairs) noexcept
        {
            op0Time += (m - op0PhaseOffset) * tableSize;
            op0PhaseOffset = m;
            op0Out = sineTick (op0Time, op0Rate, pairs);
            const dvec c = T::roundToFloat (k.carrierScale * e0Squared * op0Out);
            lowpassState = lowpassGain * c + lowpassPole * lowpassState;
            heldSample = T::roundToFloat (lowpassState) * k.levelScale;
        }

        // The wobble: left at the vibrato's phase, right at the offset phase one step later.
        static void wobble (dvec& vibTime, dvec wobbleRate, dvec offsetTime, const double* pairs, WobbleEntries& entries,
                            dvec& vibOut, dvec& vibRTime, dvec& vibROut) noexcept
        {
            vibOut = slowSineTick (vibTime, wobbleRate, pairs, entries.left);
            vibRTime = offsetTime + vibTime;
            vibROut = slowSineTick (vibRTime, wobbleRate, pairs, entries.right);
        }

        static dvec side (dvec held, dvec vib, dvec depth) noexcept { return held * (1.0 + vib * depth) * 0.5; }

        // One group of lanes: its state, and the steps of a run of frames.
        struct GroupRunner
        {
            const RhodesVoiceBank::RenderGroupArgs* a = nullptr;
            int first = 0;

            GroupState s;
            RunConstants constants;
            WobbleEntries wobbleEntries;
            mvec finished;

            double* fieldOf (int f) const noexcept { return a->data + f * a->capacity + first; }

            void begin (const RhodesVoiceBank::RenderGroupArgs& args, int group) noexcept
            {
                a = &args, first = group * lanes;
                int f = 0;
                stk::forEachLaneField ([&] (bool, dvec& x) { x = load (fieldOf (f++)); }, s);
                constants = RunConstants (s);
                wobbleEntries.forget();
                finished = s.e0.state == T::broadcast (4.0); // never the case for a sounding voice; kept for safety
            }

            void end() noexcept
            {
                int f = 0;
                stk::forEachLaneField ([&] (bool, dvec& x) { store (fieldOf (f++), x); }, s);
            }

            int linearSteps() noexcept { return std::min (s.e0.linearSteps(), s.e1.linearSteps()); }

            void emit (int frame, dvec l, dvec r) noexcept
            {
                storeFloats (a->left + frame * a->capacity + first, l);
                storeFloats (a->right + frame * a->capacity + first, r);
            }

            // One frame with full envelope steps; its left and right outputs in l and r.
            void fullStep (int frame, dvec& l, dvec& r) noexcept
            {
                const dvec e1 = s.e1.tick();
                const dvec m = modulatorStep (e1, s.op1Time, s.op1Rate, s.op1Out, s.gain1, s.control1, a->pairs);
                const dvec e0 = s.e0.tick();
                carrierStep (m, e0, s.op0Time, s.op0Rate, s.op0PhaseOffset, s.op0Out, s.lowpassGain, s.lowpassPole, s.lowpassState,
                             s.heldSample, constants, a->pairs);
                wobble (s.vibTime, T::broadcast (a->wobbleRate[frame]), T::broadcast (a->offsetTime[frame]), a->pairs, wobbleEntries,
                        s.vibOut, s.vibRTime, s.vibROut);
                const dvec depth = T::broadcast (a->depth[frame]);
                l = side (s.heldSample, s.vibOut, depth);
                r = side (s.heldSample, s.vibROut, depth);
            }

            // Frames [frame, stop) while every lane sounds and no envelope changes segment: the steps of a full
            // frame with linear envelope steps and the changing state in locals, so that it can stay in
            // registers. The modulator's path of a frame runs one frame ahead of the carrier's, which waits for
            // its output: the two long chains of dependent operations then overlap.
            void runLinear (int frame, int stop) noexcept
            {
                dvec e0 = s.e0.value, e1 = s.e1.value;
                const dvec e0Step = s.e0.step, e1Step = s.e1.step;
                dvec op0Time = s.op0Time, op0PhaseOffset = s.op0PhaseOffset, op0Out = s.op0Out;
                dvec op1Time = s.op1Time, op1Out = s.op1Out;
                dvec vibTime = s.vibTime, vibOut = s.vibOut, vibRTime = s.vibRTime, vibROut = s.vibROut;
                dvec lowpassState = s.lowpassState, heldSample = s.heldSample;
                const dvec op0Rate = s.op0Rate, op1Rate = s.op1Rate, gain1 = s.gain1, control1 = s.control1;
                const dvec lowpassGain = s.lowpassGain, lowpassPole = s.lowpassPole;
                const double* pairs = a->pairs;
                const double *wobbleRate = a->wobbleRate, *offsetTime = a->offsetTime, *depthOf = a->depth;
                const int capacity = a->capacity;
                float* l = a->left + frame * capacity + first;
                float* r = a->right + frame * capacity + first;

                auto modulator = [&] {
                    e1 = e1 - e1Step;
                    return modulatorStep (e1 * e1, op1Time, op1Rate, op1Out, gain1, control1, pairs);
                };

                dvec m = frame < stop ? modulator() : dvec {};
                for (; frame < stop; ++frame, l += capacity, r += capacity)
                {
                    const dvec nextM = frame + 1 < stop ? modulator() : m;

                    wobble (vibTime, T::broadcast (wobbleRate[frame]), T::broadcast (offsetTime[frame]), pairs, wobbleEntries, vibOut,
                            vibRTime, vibROut);

                    e0 = e0 - e0Step;
                    carrierStep (m, e0 * e0, op0Time, op0Rate, op0PhaseOffset, op0Out, lowpassGain, lowpassPole, lowpassState,
                                 heldSample, constants, pairs);

                    const dvec depth = T::broadcast (depthOf[frame]);
                    storeFloats (l, side (heldSample, vibOut, depth));
                    storeFloats (r, side (heldSample, vibROut, depth));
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
                const mvec nowFinished = (s.e0.state == T::broadcast (4.0)) & ~finished;
                if (! any (nowFinished))
                    return;
                for (int k = 0; k < lanes; ++k)
                    if (nowFinished[k] != 0)
                        a->finishFrame[first + k] = frame;
                finished |= nowFinished;
            }

            // The frames from `frame` on: stretches in which no envelope changes segment (no segment tests at
            // all), each followed by one full step.
            void run (int frame) noexcept
            {
                while (frame < a->numFrames && ! any (finished))
                {
                    const int stop = frame + std::min (linearSteps(), a->numFrames - frame);
                    runLinear (frame, stop);
                    frame = stop;

                    if (frame < a->numFrames)
                    {
                        dvec l, r;
                        fullStep (frame, l, r);
                        emit (frame, l, r);
                        noteFinishes (frame++);
                    }
                }

                // Finished lanes keep the state they had when they finished, and add nothing any more (+0
                // leaves every sum as it was).
                for (; frame < a->numFrames; ++frame)
                {
                    const GroupState before = s;
                    dvec l, r;
                    fullStep (frame, l, r);
                    stk::forEachLaneField (
                        [this] (bool changes, dvec& now, const dvec& old) {
                            if (changes)
                                now = finished ? old : now;
                        },
                        s, before);
                    const dvec zero = T::broadcast (0.0);
                    emit (frame, finished ? zero : l, finished ? zero : r);
                    noteFinishes (frame);
                }
            }
        };

        // Groups are independent of each other: each runs through all frames in turn.
        static void renderGroups (const RhodesVoiceBank::RenderGroupArgs& a) noexcept
        {
            GroupRunner runner;
            for (int g = a.group; g < a.group + a.groups; ++g)
            {
                runner.begin (a, g);
                runner.run (0);
                runner.end();
            }
            T::finish();
        }
    };
} // namespace
