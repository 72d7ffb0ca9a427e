// SPDX-License-Identifier: GPL-3.0-or-later
#include "Instrmnt.h"

namespace stk
{

// Without an override, a pitch change only raises a warning and changes nothing.
void Instrmnt::setFrequency (double)
{
    oStream_() << "Instrmnt::setFrequency: virtual setFrequency function call!";
    handleError (StkError::WARNING);
}

// Likewise, a controller the subclass does not handle only warns.
void Instrmnt::controlChange (int, double)
{
    oStream_() << "Instrmnt::controlChange: virtual function call!";
    handleError (StkError::WARNING);
}

} // namespace stk
