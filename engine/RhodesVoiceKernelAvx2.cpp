// The voice-bank kernel for processors with AVX2 (this file is compiled with -mavx2).
#include "RhodesVoiceKernel.h"

void RhodesVoiceBank::renderGroupAvx2 (RenderGroupArgs a) noexcept
{
    renderGroupBody (a.data, a.capacity, a.group, a.numFrames, a.pairs, a.depth, a.wobbleRate, a.offsetTime, a.left,
                     a.right, a.finishFrame);
    // Leave no dirty upper register halves for the SSE code that follows (libm's exp among it).
    _mm256_zeroupper();
}
