// SPDX-License-Identifier: GPL-3.0-or-later
// ExpBlock for processors with AVX2 and FMA (this file is compiled with those flags).
#include "ExpBlock.h"
#include "simd/ExpBlockKernel.h"

#include <immintrin.h>

namespace
{
    struct Avx2
    {
        using Double = __m256d;
        static constexpr int width = 4;

        static Double load (const double* p) noexcept { return _mm256_loadu_pd (p); }
        static void store (double* p, Double v) noexcept { _mm256_storeu_pd (p, v); }
        static Double set (double x) noexcept { return _mm256_set1_pd (x); }
        static Double fma (Double a, Double b, Double c) noexcept { return _mm256_fmadd_pd (a, b, c); }
        static __m256i bits (Double v) noexcept { return _mm256_castpd_si256 (v); }

        // One bit per lane whose biased exponent lies outside the algorithm's range. The exponent less the
        // smallest lies in [−0x3c9, 0x436], so signed comparisons do.
        static int outsideRange (Double v) noexcept
        {
            using namespace ExpBlockKernel;
            const __m256i exponent = _mm256_and_si256 (_mm256_srli_epi64 (bits (v), 52), _mm256_set1_epi64x (0x7ff));
            const __m256i offset = _mm256_sub_epi64 (exponent, _mm256_set1_epi64x (smallestExponent));
            const __m256i outside = _mm256_or_si256 (_mm256_cmpgt_epi64 (_mm256_setzero_si256(), offset),
                                                     _mm256_cmpgt_epi64 (offset, _mm256_set1_epi64x (exponentSpan)));
            return _mm256_movemask_pd (_mm256_castsi256_pd (outside));
        }

        // The table's tail and 2^(k/128) × 2^exponent for k = ki's low seven bits.
        static void lookUp (__m256i ki, Double& tail, Double& scale) noexcept
        {
            const auto* table = reinterpret_cast<const long long*> (ExpBlockKernel::table);
            const __m256i index = _mm256_slli_epi64 (_mm256_and_si256 (ki, _mm256_set1_epi64x (127)), 1);
            tail = _mm256_i64gather_pd (reinterpret_cast<const double*> (table), index, 8);
            scale = _mm256_castsi256_pd (_mm256_add_epi64 (_mm256_i64gather_epi64 (table + 1, index, 8), _mm256_slli_epi64 (ki, 45)));
        }
    };
} // namespace

void ExpBlock::computeAvx2 (const double* x, double* y, int n) noexcept
{
    ExpBlockKernel::compute<Avx2> (x, y, n);
}
