// The voice-bank kernel for any processor of the target architecture.
#include "RhodesVoiceKernel.h"

void RhodesVoiceBank::renderGroupBaseline (RenderGroupArgs a) noexcept
{
    renderGroupBody (a.data, a.capacity, a.group, a.numFrames, a.pairs, a.depth, a.wobbleRate, a.offsetTime, a.left,
                     a.right, a.finishFrame);
}
