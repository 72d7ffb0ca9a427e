// SPDX-License-Identifier: GPL-3.0-or-later
// The processor's floating-point mode for rendering: flush-to-zero and denormals-are-zero.
#pragma once

#if defined(__SSE__)
    #include <xmmintrin.h>
#endif

/** Flush-to-zero and denormals-are-zero for a scope; the previous mode comes back at its end. Every block is
    rendered in this mode, so its output does not depend on the caller's. */
class ScopedFlushDenormals
{
public:
#if defined(__SSE__)
    ScopedFlushDenormals() noexcept : saved (_mm_getcsr()) { _mm_setcsr (saved | 0x8040); }
    ~ScopedFlushDenormals() { _mm_setcsr (saved); }

private:
    unsigned int saved;
#endif
};
