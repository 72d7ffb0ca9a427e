// SPDX-License-Identifier: GPL-3.0-or-later
// The voice kernel for processors with AVX2: four lanes per group (this file is compiled with -mavx2).
#include "VoiceKernel.h"

#include <immintrin.h>

namespace
{
    struct Avx2
    {
        static constexpr int lanes = 4;
        using dvec = double __attribute__ ((vector_size (32)));
        using mvec = long long __attribute__ ((vector_size (32)));
        using fvec = float __attribute__ ((vector_size (16)));
        using Index = __m128i;
        static constexpr bool rereadsSlowOscillators = false;

        static dvec broadcast (double x) noexcept { return reinterpret_cast<dvec> (_mm256_set1_pd (x)); }
        static int maskBits (mvec m) noexcept { return _mm256_movemask_pd (reinterpret_cast<__m256d> (m)); }

        static bool anyOutsideTable (dvec time) noexcept
        {
            const __m256d t = reinterpret_cast<__m256d> (time);
            const __m256d outside = _mm256_or_pd (_mm256_cmp_pd (t, _mm256_setzero_pd(), _CMP_LT_OQ),
                                                  _mm256_cmp_pd (t, _mm256_set1_pd (tableSize), _CMP_GE_OQ));
            return ! _mm256_testz_pd (outside, outside);
        }

        // Positions lie in [0, 2048): truncation is exact both ways.
        static Index indexOf (dvec time) noexcept { return _mm256_cvttpd_epi32 (reinterpret_cast<__m256d> (time)); }

        static dvec fraction (dvec time) noexcept
        {
            return time - reinterpret_cast<dvec> (_mm256_round_pd (reinterpret_cast<__m256d> (time), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
        }

        static bool same (Index a, Index b) noexcept { return _mm_movemask_epi8 (_mm_cmpeq_epi32 (a, b)) == 0xffff; }

        static void read (Index i, const double* pairs, dvec& start, dvec& step) noexcept
        {
            alignas (16) unsigned int offsets[4];
            _mm_store_si128 (reinterpret_cast<__m128i*> (offsets), _mm_add_epi32 (i, i));

            // Two pairs per 256-bit register, then split into starts and steps.
            const __m256d a = _mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (pairs + offsets[0])), _mm_loadu_pd (pairs + offsets[2]), 1);
            const __m256d b = _mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (pairs + offsets[1])), _mm_loadu_pd (pairs + offsets[3]), 1);
            start = reinterpret_cast<dvec> (_mm256_unpacklo_pd (a, b));
            step = reinterpret_cast<dvec> (_mm256_unpackhi_pd (a, b));
        }

        static dvec roundToFloat (dvec x) noexcept
        {
            return reinterpret_cast<dvec> (_mm256_cvtps_pd (_mm256_cvtpd_ps (reinterpret_cast<__m256d> (x))));
        }

        // Leave no dirty upper register halves for the SSE code that follows (libm's exp among it).
        static void finish() noexcept { _mm256_zeroupper(); }
    };
} // namespace

RhodesVoiceBank::KernelBuild RhodesVoiceBank::avx2Kernel() noexcept
{
    return { [] (RenderGroupArgs a) noexcept { VoiceKernel<Avx2>::renderGroups (a); }, Avx2::lanes, &RhodesVoiceBank::sumLanesBaseline };
}
