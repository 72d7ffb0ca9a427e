// SPDX-License-Identifier: GPL-3.0-or-later
#include "Filter.h"

namespace stk
{

// Resizing each history to its current shape with fill value 0.0 zeroes it without changing its
// size.
void Filter::clear()
{
    inputs.resize (inputs.frames(), inputs.channels(), 0.0);
    outputs.resize (outputs.frames(), outputs.channels(), 0.0);
    lastFrame.resize (lastFrame.frames(), lastFrame.channels(), 0.0);
}

} // namespace stk
