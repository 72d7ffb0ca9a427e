// SPDX-License-Identifier: GPL-3.0-or-later
// What the processor runs, asked once for the whole engine (the voice kernel and the block exponential).
#pragma once

namespace InstructionSets
{
    /** AVX2 with FMA, and AVX-512 F and DQ (each only where this build has code for it). */
    bool avx2() noexcept;
    bool fma() noexcept;
    bool avx512() noexcept;
} // namespace InstructionSets
