// SPDX-License-Identifier: GPL-3.0-or-later
#include "InstructionSets.h"

namespace
{
    // Holds the processor features, probed once, in its constructor.
    struct Detected
    {
        bool avx2 = false, fma = false, avx512 = false;

        // Without ORVEL_HAVE_X86_KERNELS, every flag stays false.
        Detected() noexcept
        {
#if ORVEL_HAVE_X86_KERNELS
            // AVX2 counts only where AVX is reported too.
            avx2 = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("avx");
            fma = __builtin_cpu_supports ("fma");
            // AVX-512 counts only together with AVX2, and needs both F and DQ.
            avx512 = avx2 && __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512dq");
#endif
        }
    };

    const Detected& detected() noexcept
    {
        // A function-local static: built on the first call, with that initialisation safe across
        // threads, and shared by every later call.
        static const Detected d;
        return d;
    }
} // namespace

bool InstructionSets::avx2() noexcept { return detected().avx2; }
bool InstructionSets::fma() noexcept { return detected().fma; }
bool InstructionSets::avx512() noexcept { return detected().avx512; }
