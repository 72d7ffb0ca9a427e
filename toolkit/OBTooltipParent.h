// SPDX-License-Identifier: GPL-3.0-or-later
// Marks the component that hosts the tooltips of its descendants.
#pragma once

/** A component that also derives from this hosts the tooltips of everything inside it. */
class OBTooltipParent
{
};
