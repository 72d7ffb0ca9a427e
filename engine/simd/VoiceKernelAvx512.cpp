// SPDX-License-Identifier: GPL-3.0-or-later
// The voice kernel for processors with AVX-512 F and DQ: eight lanes per group, and the lane sums sixteen
// frames at a time (this file is compiled with those flags).
#include "VoiceKernel.h"

#include <immintrin.h>

namespace
{
    struct Avx512
    {
        static constexpr int lanes = 8;
        using dvec = double __attribute__ ((vector_size (64)));
        using mvec = long long __attribute__ ((vector_size (64)));
        using fvec = float __attribute__ ((vector_size (32)));
        using Index = __m256i;

        // Here reading the wobble's entries every step is faster than testing whether a lane moved on.
        static constexpr bool rereadsSlowOscillators = true;

        static dvec broadcast (double x) noexcept { return reinterpret_cast<dvec> (_mm512_set1_pd (x)); }
        static int maskBits (mvec m) noexcept { return _mm512_movepi64_mask (reinterpret_cast<__m512i> (m)); }

        static bool anyOutsideTable (dvec time) noexcept
        {
            const __m512d t = reinterpret_cast<__m512d> (time);
            return ! _kortestz_mask8_u8 (_mm512_cmp_pd_mask (t, _mm512_setzero_pd(), _CMP_LT_OQ),
                                         _mm512_cmp_pd_mask (t, _mm512_set1_pd (tableSize), _CMP_GE_OQ));
        }

        // Positions lie in [0, 2048): truncation is exact both ways.
        static Index indexOf (dvec time) noexcept { return _mm512_cvttpd_epi32 (reinterpret_cast<__m512d> (time)); }

        static dvec fraction (dvec time) noexcept
        {
            return time - reinterpret_cast<dvec> (_mm512_roundscale_pd (reinterpret_cast<__m512d> (time), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
        }

        static bool same (Index a, Index b) noexcept { return _mm256_cmpeq_epi32_mask (a, b) == 0xff; }

        static void read (Index i, const double* pairs, dvec& start, dvec& step) noexcept
        {
            // Twice the index addresses the pair.
            const __m256i twice = _mm256_add_epi32 (i, i);
            start = reinterpret_cast<dvec> (_mm512_i32gather_pd (twice, pairs, 8));
            step = reinterpret_cast<dvec> (_mm512_i32gather_pd (twice, pairs + 1, 8));
        }

        static dvec roundToFloat (dvec x) noexcept
        {
            return reinterpret_cast<dvec> (_mm512_cvtps_pd (_mm512_cvtpd_ps (reinterpret_cast<__m512d> (x))));
        }

        // Leave no dirty upper register halves for the SSE code that follows (libm's exp among it).
        static void finish() noexcept { _mm256_zeroupper(); }
    };
} // namespace

RhodesVoiceBank::KernelBuild RhodesVoiceBank::avx512Kernel() noexcept
{
    return { [] (RenderGroupArgs a) noexcept { VoiceKernel<Avx512>::renderGroups (a); }, Avx512::lanes, &RhodesVoiceBank::sumLanesAvx512 };
}

namespace
{
    // Transposes the 16 × 16 floats of r in place: afterwards r[e] holds what was element e of every row.
    inline void transpose16 (__m512 (&r)[16]) noexcept
    {
        // Within each 128-bit lane: pairs of rows interleaved, then quadruples, so that u[4k + j] holds
        // element j of the lane from rows 4k … 4k + 3.
        __m512 t[16], u[16];
        for (int i = 0; i < 16; i += 2)
            t[i] = _mm512_unpacklo_ps (r[i], r[i + 1]), t[i + 1] = _mm512_unpackhi_ps (r[i], r[i + 1]);
        for (int k = 0; k < 16; k += 4)
        {
            const __m512d a = _mm512_castps_pd (t[k]), b = _mm512_castps_pd (t[k + 1]);
            const __m512d c = _mm512_castps_pd (t[k + 2]), d = _mm512_castps_pd (t[k + 3]);
            u[k] = _mm512_castpd_ps (_mm512_unpacklo_pd (a, c));
            u[k + 1] = _mm512_castpd_ps (_mm512_unpackhi_pd (a, c));
            u[k + 2] = _mm512_castpd_ps (_mm512_unpacklo_pd (b, d));
            u[k + 3] = _mm512_castpd_ps (_mm512_unpackhi_pd (b, d));
        }
        // Then the 128-bit lanes of the four row quadruples are gathered per element.
        for (int j = 0; j < 4; ++j)
        {
            const __m512 even01 = _mm512_shuffle_f32x4 (u[j], u[4 + j], 0x88), odd01 = _mm512_shuffle_f32x4 (u[j], u[4 + j], 0xdd);
            const __m512 even23 = _mm512_shuffle_f32x4 (u[8 + j], u[12 + j], 0x88), odd23 = _mm512_shuffle_f32x4 (u[8 + j], u[12 + j], 0xdd);
            r[j] = _mm512_shuffle_f32x4 (even01, even23, 0x88);
            r[8 + j] = _mm512_shuffle_f32x4 (even01, even23, 0xdd);
            r[4 + j] = _mm512_shuffle_f32x4 (odd01, odd23, 0x88);
            r[12 + j] = _mm512_shuffle_f32x4 (odd01, odd23, 0xdd);
        }
    }
} // namespace

void RhodesVoiceBank::sumLanesAvx512 (const float* rows, int capacity, int lanes, int numFrames, float* sums) noexcept
{
    // Sixteen frames at a time: each 16 × 16 block of frames and lanes is transposed so that one vector holds
    // one lane in sixteen frames, and the sixteen running sums advance lane by lane.
    int frame = 0;
    for (; frame + 16 <= numFrames; frame += 16)
    {
        const float* block = rows + frame * capacity;
        __m512 sum = _mm512_setzero_ps();
        for (int first = 0; first < lanes; first += 16)
        {
            const int count = std::min (16, lanes - first);
            const __mmask16 present = static_cast<__mmask16> ((1u << count) - 1u);
            __m512 r[16];
            for (int i = 0; i < 16; ++i)
                r[i] = _mm512_maskz_loadu_ps (present, block + i * capacity + first);
            transpose16 (r);
            for (int lane = 0; lane < count; ++lane)
                sum = _mm512_add_ps (sum, r[lane]);
        }
        _mm512_storeu_ps (sums + frame, sum);
    }
    sumLanesBaseline (rows + frame * capacity, capacity, lanes, numFrames - frame, sums + frame);
}
