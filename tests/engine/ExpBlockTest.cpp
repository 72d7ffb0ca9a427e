// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExpBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
    ::testing::AssertionResult sameBits (double x, double expected, double actual)
    {
        if (std::memcmp (&expected, &actual, sizeof (double)) == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "exp(" << std::hexfloat << x << ") = " << expected << ", got " << actual;
    }
} // namespace

TEST (ExpBlock, MatchesTheLibraryBitForBit)
{
    // The code prepare() chose, and each SIMD build this processor runs when the library uses the algorithm
    // they copy, must give the library's every bit: in the drive's range, in the tiny and huge ranges that go
    // back to the library, and for the special values; in place and into another array; for lengths that leave
    // a partial SIMD group.
    using Compute = void (*) (const double*, double*, int) noexcept;
    std::vector<Compute> builds { &ExpBlock::compute };
#if defined(__x86_64__)
    const bool prepared = ExpBlock::prepare();
    #if defined(__GLIBC__)
    // Not a fault of the output, but of its speed: the SIMD code is only used while it agrees with glibc.
    if (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
    {
        EXPECT_TRUE (prepared) << "this glibc's exp differs from the SIMD copies, which are therefore off";
    }
    #endif
    if (prepared)
    {
        if (__builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("fma"))
            builds.push_back (&ExpBlock::computeAvx512);
        if (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
            builds.push_back (&ExpBlock::computeAvx2);
    }
#else
    ExpBlock::prepare();
#endif

    struct Range
    {
        double low, high;
    };
    const Range ranges[] = { { -12.0, 12.0 }, { -1e-3, 1e-3 }, { -1e-17, 1e-17 }, { -760.0, 760.0 }, { 500.0, 520.0 } };

    std::mt19937_64 random (3);
    std::vector<double> x;
    for (const auto& range : ranges)
    {
        std::uniform_real_distribution<double> value (range.low, range.high);
        for (int i = 0; i < 20000; ++i)
            x.push_back (value (random));
    }
    for (int i = 0; i < 20000; ++i)
    {
        const std::uint64_t bits = random();
        double v;
        std::memcpy (&v, &bits, sizeof (v));
        x.push_back (v);
    }
    for (const double v : { 0.0, -0.0, 0x1p-54, -0x1p-54, 512.0, -512.0, 709.8, -745.2, std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::denorm_min() })
        x.push_back (v);

    for (std::size_t b = 0; b < builds.size(); ++b)
        for (const int length : { 0, 1, 7, 9, static_cast<int> (x.size()) })
        {
            std::vector<double> into (static_cast<std::size_t> (length)), inPlace (x.begin(), x.begin() + length);
            builds[b] (x.data(), into.data(), length);
            builds[b] (inPlace.data(), inPlace.data(), length);
            for (int i = 0; i < length; ++i)
            {
                const auto k = static_cast<std::size_t> (i);
                ASSERT_TRUE (sameBits (x[k], std::exp (x[k]), into[k])) << "build " << b << ", length " << length;
                ASSERT_TRUE (sameBits (x[k], std::exp (x[k]), inPlace[k])) << "build " << b << ", length " << length << ", in place";
            }
        }
}
