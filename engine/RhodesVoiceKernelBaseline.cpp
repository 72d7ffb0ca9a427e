// The voice-bank kernel for any processor of the target architecture.
#include "RhodesVoiceKernel.h"

void RhodesVoiceBank::renderGroupsBaseline (RenderGroupArgs a) noexcept
{
    renderGroupsBody (a);
}
