// The voice-bank kernel for processors with AVX2, four lanes per group (this file is compiled with -mavx2).
#include "RhodesVoiceKernel.h"

void RhodesVoiceBank::renderGroupsAvx2 (RenderGroupArgs a) noexcept
{
    renderGroupsBody (a);
    // Leave no dirty upper register halves for the SSE code that follows (libm's exp among it).
    _mm256_zeroupper();
}
