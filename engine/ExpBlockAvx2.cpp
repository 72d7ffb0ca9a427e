// ExpBlock for processors with AVX2 and FMA (this file is compiled with those flags).
#include "ExpBlock.h"
#include "ExpBlockKernel.h"

#include <cmath>
#include <immintrin.h>

void ExpBlock::computeAvx2 (const double* x, double* y, int n) noexcept
{
    using namespace ExpBlockKernel;
    const auto* tableData = reinterpret_cast<const long long*> (table);

    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m256d v = _mm256_loadu_pd (x + i);
        const __m256i exponent = _mm256_and_si256 (_mm256_srli_epi64 (_mm256_castpd_si256 (v), 52), _mm256_set1_epi64x (0x7ff));
        // exponent − smallest lies in [−0x3c9, 0x436], so signed comparisons test the range.
        const __m256i offset = _mm256_sub_epi64 (exponent, _mm256_set1_epi64x (smallestExponent));
        const __m256i outside = _mm256_or_si256 (_mm256_cmpgt_epi64 (_mm256_setzero_si256(), offset),
                                                 _mm256_cmpgt_epi64 (offset, _mm256_set1_epi64x (exponentSpan)));

        // The same operations, fused where the library fuses them.
        __m256d kd = _mm256_fmadd_pd (v, _mm256_set1_pd (invLn2N), _mm256_set1_pd (shift));
        const __m256i ki = _mm256_castpd_si256 (kd);
        kd = _mm256_sub_pd (kd, _mm256_set1_pd (shift));
        __m256d r = _mm256_fmadd_pd (kd, _mm256_set1_pd (negLn2HighN), v);
        r = _mm256_fmadd_pd (kd, _mm256_set1_pd (negLn2LowN), r);

        const __m256i index = _mm256_slli_epi64 (_mm256_and_si256 (ki, _mm256_set1_epi64x (127)), 1);
        const __m256d tail = _mm256_i64gather_pd (reinterpret_cast<const double*> (tableData), index, 8);
        const __m256i high = _mm256_i64gather_epi64 (tableData + 1, index, 8);
        const __m256d scale = _mm256_castsi256_pd (_mm256_add_epi64 (high, _mm256_slli_epi64 (ki, 45)));

        const __m256d r2 = _mm256_mul_pd (r, r);
        const __m256d low = _mm256_fmadd_pd (_mm256_fmadd_pd (r, _mm256_set1_pd (c3), _mm256_set1_pd (c2)), r2, _mm256_add_pd (r, tail));
        const __m256d tmp = _mm256_fmadd_pd (_mm256_mul_pd (r2, r2), _mm256_fmadd_pd (r, _mm256_set1_pd (c5), _mm256_set1_pd (c4)), low);
        const __m256d result = _mm256_fmadd_pd (scale, tmp, scale);

        const int outsideLanes = _mm256_movemask_pd (_mm256_castsi256_pd (outside));
        if (outsideLanes == 0)
            _mm256_storeu_pd (y + i, result);
        else
        {
            // Those lanes go to the library (read before y, which may be x, is written).
            double inputs[4];
            _mm256_storeu_pd (inputs, v);
            _mm256_storeu_pd (y + i, result);
            for (int k = 0; k < 4; ++k)
                if ((outsideLanes & (1 << k)) != 0)
                    y[i + k] = std::exp (inputs[k]);
        }
    }

    for (; i < n; ++i)
        y[i] = std::exp (x[i]);
}
