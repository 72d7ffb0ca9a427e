// The voice-bank kernel for processors with AVX-512 F and DQ, eight lanes per group (compiled with those flags).
#define ORVEL_KERNEL_LANES 8
#include "RhodesVoiceKernel.h"

void RhodesVoiceBank::renderGroupsAvx512 (RenderGroupArgs a) noexcept
{
    renderGroupsBody (a);
    // Leave no dirty upper register halves for the SSE code that follows (libm's exp among it).
    _mm256_zeroupper();
}
