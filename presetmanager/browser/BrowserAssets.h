// SPDX-License-Identifier: GPL-3.0-or-later
// The preset browser's built-in pictures and its two Overpass faces, compiled into the plug-in.
#pragma once

#include "BrowserPicture.h"

#include <juce_graphics/juce_graphics.h>

namespace BrowserAssets
{
    /** A picture (drawn at half its pixel size), or the null image for none. */
    juce::Image picture (BrowserPicture which);

    /** Overpass Regular (temp12) and SemiBold (temp26), each made once per process. */
    juce::Typeface::Ptr regularFace();
    juce::Typeface::Ptr semiBoldFace();

    /** Those faces at a height (the default font when a face could not be made). */
    juce::Font regular (float height);
    juce::Font semiBold (float height);
} // namespace BrowserAssets
