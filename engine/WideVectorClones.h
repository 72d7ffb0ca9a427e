// SPDX-License-Identifier: GPL-3.0-or-later
// Marks a function whose loops vectorise: where the processor has wider vectors than the build's baseline,
// copies built for them are chosen at load time. They do the same operations per element, so the output is the
// same.
#pragma once

// (Not under ThreadSanitizer: its instrumented load-time resolvers would run before its runtime is ready.)
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_THREAD__)
    #define ORVEL_WIDE_VECTOR_CLONES __attribute__ ((target_clones ("avx512f", "avx2", "default")))
#else
    #define ORVEL_WIDE_VECTOR_CLONES
#endif
