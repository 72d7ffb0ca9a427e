// SPDX-License-Identifier: GPL-3.0-or-later
// The voice kernel for any processor: four lanes per group in the compiler's generic vectors.
#include "VoiceKernel.h"

namespace
{
    // The generic-vector policy that VoiceKernel<Baseline> runs on: each helper works lane by
    // lane, in plain loops or through __builtin_convertvector, so this file needs no
    // instruction-set flags.
    struct Baseline
    {
        static constexpr int lanes = 4;
        using dvec = double __attribute__ ((vector_size (32)));
        using mvec = long long __attribute__ ((vector_size (32)));
        using fvec = float __attribute__ ((vector_size (16)));
        using Index = mvec;
        static constexpr bool rereadsSlowOscillators = false;

        static dvec broadcast (double x) noexcept { return dvec { x, x, x, x }; }

        // Packs each lane's nonzero test into bit k; a comparison result {-1, 0, -1, 0} gives
        // 0b0101 = 5.
        static int maskBits (mvec m) noexcept
        {
            int bits = 0;
            for (int k = 0; k < lanes; ++k)
                bits |= m[k] != 0 ? 1 << k : 0;
            return bits;
        }

        // Vector comparisons yield all-ones in true lanes, so the OR marks any lane below zero or
        // at or beyond tableSize.
        static bool anyOutsideTable (dvec time) noexcept { return maskBits ((time < 0.0) | (time >= tableSize)) != 0; }

        // Positions lie in [0, 2048): truncation is exact both ways.
        static Index indexOf (dvec time) noexcept { return __builtin_convertvector (time, mvec); }
        // Converting to integers truncates toward zero, so time 3.75 gives integer part 3 and
        // fraction 0.75.
        static dvec fraction (dvec time) noexcept { return time - __builtin_convertvector (__builtin_convertvector (time, mvec), dvec); }
        // True only when every lane matches, i.e. the mask is 0b1111 = 15 for four lanes.
        static bool same (Index a, Index b) noexcept { return maskBits (a == b) == (1 << lanes) - 1; }

        // Each table entry is a start and a step stored side by side, so index i reads pairs[2i]
        // and pairs[2i + 1].
        static void read (Index i, const double* pairs, dvec& start, dvec& step) noexcept
        {
            for (int k = 0; k < lanes; ++k)
            {
                start[k] = pairs[2 * i[k]];
                step[k] = pairs[2 * i[k] + 1];
            }
        }

        // The round trip through float drops precision the same way the AVX policies' cvtpd_ps and
        // cvtps_pd do.
        static dvec roundToFloat (dvec x) noexcept { return __builtin_convertvector (__builtin_convertvector (x, fvec), dvec); }
        // Nothing to restore, since no vzeroupper is issued here.
        static void finish() noexcept {}
    };
} // namespace

RhodesVoiceBank::KernelBuild RhodesVoiceBank::baselineKernel() noexcept
{
    return { [] (RenderGroupArgs a) noexcept { VoiceKernel<Baseline>::renderGroups (a); }, Baseline::lanes, &RhodesVoiceBank::sumLanesBaseline };
}
