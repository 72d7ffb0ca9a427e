// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExpBlock.h"

#include "simd/InstructionSets.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace
{
    using Compute = void (*) (const double*, double*, int) noexcept;

    void computeWithLibrary (const double* x, double* y, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            y[i] = std::exp (x[i]);
    }

    std::atomic<Compute> chosen { &computeWithLibrary };

    // Values over every table entry, both sides of every range limit, and the special values, compared bit for
    // bit with the library: a library with a different algorithm (another version, or a build for processors
    // without fused multiply-add) shows up here.
    bool agreesWithLibrary (Compute compute)
    {
        constexpr int steps = 2001 * 4, limits = 4 * 3 * 2, specials = 8;
        static double x[steps + limits + specials], y[steps + limits + specials];
        int n = 0;
        for (int k = -1000; k <= 1000; ++k)
            for (const double fraction : { 0.0, 0.123456789, 0.5, 0.987654321 })
                x[n++] = (k + fraction) * 0.00271;
        for (const double limit : { 0x1p-54, 512.0, 709.78, 745.13 })
            for (const double v : { std::nextafter (limit, 0.0), limit, std::nextafter (limit, 1e300) })
                x[n++] = v, x[n++] = -v;
        for (const double v : { 0.0, -0.0, 1e-300, 5e-324, 1e300, HUGE_VAL, -HUGE_VAL, std::nan ("") })
            x[n++] = v;

        compute (x, y, n);
        for (int i = 0; i < n; ++i)
        {
            const double expected = std::exp (x[i]);
            if (std::memcmp (&expected, &y[i], sizeof (double)) != 0)
                return false;
        }
        return true;
    }

    Compute choose()
    {
#if ORVEL_HAVE_X86_KERNELS
        if (InstructionSets::avx512() && InstructionSets::fma() && agreesWithLibrary (&ExpBlock::computeAvx512))
            return &ExpBlock::computeAvx512;
        if (InstructionSets::avx2() && InstructionSets::fma() && agreesWithLibrary (&ExpBlock::computeAvx2))
            return &ExpBlock::computeAvx2;
#endif
        return &computeWithLibrary;
    }
} // namespace

bool ExpBlock::prepare() noexcept
{
    static const Compute compute = choose();
    chosen.store (compute);
    return compute != &computeWithLibrary;
}

void ExpBlock::compute (const double* x, double* y, int n) noexcept
{
    chosen.load (std::memory_order_relaxed) (x, y, n);
}
