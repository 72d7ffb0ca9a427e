// SPDX-License-Identifier: GPL-3.0-or-later
#include "Effect.h"

namespace stk
{

void Effect::setEffectMix (double mix)
{
    // An out-of-range mix triggers a warning and is then clamped instead of refused: 1.3 becomes
    // 1.0 and -0.2 becomes 0.0.
    if (mix < 0.0)
    {
        oStream_() << "Effect::setEffectMix: mix parameter is less than zero ... setting to zero!";
        handleError (StkError::WARNING);
        effectMix = 0.0;
    }
    else if (mix > 1.0)
    {
        oStream_() << "Effect::setEffectMix: mix parameter is greater than 1.0 ... setting to one!";
        handleError (StkError::WARNING);
        effectMix = 1.0;
    }
    else
    {
        effectMix = mix;
    }
}

} // namespace stk
