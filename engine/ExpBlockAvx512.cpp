// ExpBlock for processors with AVX-512 F and DQ (this file is compiled with those flags and FMA).
#include "ExpBlock.h"
#include "ExpBlockKernel.h"

#include <cmath>
#include <immintrin.h>

// Eight lanes per pass, each following the library's steps. Lanes whose exponent falls outside the
// span go to std::exp, and so does a tail of fewer than eight values.
void ExpBlock::computeAvx512 (const double* x, double* y, int n) noexcept
{
    using namespace ExpBlockKernel;
    const auto* tableData = reinterpret_cast<const long long*> (table);

    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m512d v = _mm512_loadu_pd (x + i);
        // Takes the biased exponent, bits 52 to 62, masked to 11 bits so the sign bit drops out.
        const __m512i exponent = _mm512_and_si512 (_mm512_srli_epi64 (_mm512_castpd_si512 (v), 52), _mm512_set1_epi64 (0x7ff));
        // The subtraction is compared unsigned, so exponents below smallestExponent wrap to huge
        // values. One ≤ exponentSpan test then rejects both ends, and set bits mark the lanes this
        // kernel handles.
        const __mmask8 inRange = _mm512_cmple_epu64_mask (_mm512_sub_epi64 (exponent, _mm512_set1_epi64 (smallestExponent)),
                                                          _mm512_set1_epi64 (exponentSpan));

        // The same operations, fused where the library fuses them.
        __m512d kd = _mm512_fmadd_pd (v, _mm512_set1_pd (invLn2N), _mm512_set1_pd (shift));
        // Adding shift leaves the rounded integer k in kd's low bits. They are read here, before
        // shift is subtracted again.
        const __m512i ki = _mm512_castpd_si512 (kd);
        kd = _mm512_sub_pd (kd, _mm512_set1_pd (shift));
        __m512d r = _mm512_fmadd_pd (kd, _mm512_set1_pd (negLn2HighN), v);
        r = _mm512_fmadd_pd (kd, _mm512_set1_pd (negLn2LowN), r);

        // The low 7 bits of k pick one of 128 entries. Each entry is two 64-bit words, tail then
        // high, so the index is doubled.
        const __m512i index = _mm512_slli_epi64 (_mm512_and_si512 (ki, _mm512_set1_epi64 (127)), 1);
        const __m512d tail = _mm512_i64gather_pd (index, tableData, 8);
        const __m512i high = _mm512_i64gather_epi64 (index, tableData + 1, 8);
        const __m512d scale = _mm512_castsi512_pd (_mm512_add_epi64 (high, _mm512_slli_epi64 (ki, 45)));

        // tmp = r + tail + r²(c2 + c3·r) + r⁴(c4 + c5·r), and result = scale + scale·tmp.
        const __m512d r2 = _mm512_mul_pd (r, r);
        const __m512d low = _mm512_fmadd_pd (_mm512_fmadd_pd (r, _mm512_set1_pd (c3), _mm512_set1_pd (c2)), r2, _mm512_add_pd (r, tail));
        const __m512d tmp = _mm512_fmadd_pd (_mm512_mul_pd (r2, r2), _mm512_fmadd_pd (r, _mm512_set1_pd (c5), _mm512_set1_pd (c4)), low);
        const __m512d result = _mm512_fmadd_pd (scale, tmp, scale);

        if (inRange == 0xff)
            _mm512_storeu_pd (y + i, result);
        else
        {
            // The other lanes go to the library (read before y, which may be x, is written).
            double inputs[8];
            // Inputs are saved before y is written, because y may be x.
            _mm512_storeu_pd (inputs, v);
            _mm512_storeu_pd (y + i, result);
            for (int k = 0; k < 8; ++k)
                if ((inRange & (1 << k)) == 0)
                    y[i + k] = std::exp (inputs[k]);
        }
    }

    // The remaining n % 8 values go to std::exp; for example, n = 13 leaves 5.
    for (; i < n; ++i)
        y[i] = std::exp (x[i]);
}
