// SPDX-License-Identifier: GPL-3.0-or-later
// Many exponentials at once, each bit for bit the C library's exp().
#pragma once

namespace ExpBlock
{
/** y[i] = std::exp (x[i]) for i < n, bit for bit. Runs SIMD copies of the library's algorithm where the
    processor has them and prepare() found them to agree with the library; std::exp otherwise. x and y may be
    the same array. */
void compute (const double* x, double* y, int n) noexcept;

/** Chooses the code once (call it before the audio thread needs compute()); true when SIMD code was chosen. */
bool prepare() noexcept;

/** The SIMD builds: eight and four lanes. */
void computeAvx512 (const double* x, double* y, int n) noexcept;
void computeAvx2 (const double* x, double* y, int n) noexcept;
} // namespace ExpBlock
