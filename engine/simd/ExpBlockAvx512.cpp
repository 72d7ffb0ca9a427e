// SPDX-License-Identifier: GPL-3.0-or-later
// ExpBlock for processors with AVX-512 F and DQ (this file is compiled with those flags and FMA).
#include "ExpBlock.h"
#include "simd/ExpBlockKernel.h"

#include <immintrin.h>

namespace
{
    struct Avx512
    {
        using Double = __m512d;
        static constexpr int width = 8;

        static Double load (const double* p) noexcept { return _mm512_loadu_pd (p); }
        static void store (double* p, Double v) noexcept { _mm512_storeu_pd (p, v); }
        static Double set (double x) noexcept { return _mm512_set1_pd (x); }
        static Double fma (Double a, Double b, Double c) noexcept { return _mm512_fmadd_pd (a, b, c); }
        static __m512i bits (Double v) noexcept { return _mm512_castpd_si512 (v); }

        // One bit per lane whose biased exponent lies outside the algorithm's range.
        static int outsideRange (Double v) noexcept
        {
            using namespace ExpBlockKernel;
            const __m512i exponent = _mm512_and_si512 (_mm512_srli_epi64 (bits (v), 52), _mm512_set1_epi64 (0x7ff));
            return ~_mm512_cmple_epu64_mask (_mm512_sub_epi64 (exponent, _mm512_set1_epi64 (smallestExponent)),
                                              _mm512_set1_epi64 (exponentSpan))
                 & 0xff;
        }

        // The table's tail and 2^(k/128) × 2^exponent for k = ki's low seven bits.
        static void lookUp (__m512i ki, Double& tail, Double& scale) noexcept
        {
            const auto* table = reinterpret_cast<const long long*> (ExpBlockKernel::table);
            const __m512i index = _mm512_slli_epi64 (_mm512_and_si512 (ki, _mm512_set1_epi64 (127)), 1);
            tail = _mm512_i64gather_pd (index, table, 8);
            scale = _mm512_castsi512_pd (_mm512_add_epi64 (_mm512_i64gather_epi64 (index, table + 1, 8), _mm512_slli_epi64 (ki, 45)));
        }
    };
} // namespace

void ExpBlock::computeAvx512 (const double* x, double* y, int n) noexcept
{
    ExpBlockKernel::compute<Avx512> (x, y, n);
}
