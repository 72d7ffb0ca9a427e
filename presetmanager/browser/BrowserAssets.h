// SPDX-License-Identifier: GPL-3.0-or-later
// The preset browser's built-in pictures and its two Overpass faces, compiled into the plug-in.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace BrowserAssets
{
    /** Picture tempN (drawn at half its pixel size), or the null image for a symbol without a picture. */
    juce::Image picture (int symbol);

    /** Overpass Regular (temp12) and SemiBold (temp26), each made once per process. */
    juce::Typeface::Ptr regularFace();
    juce::Typeface::Ptr semiBoldFace();

    /** Those faces at a height (the default font when a face could not be made). */
    juce::Font regular (float height);
    juce::Font semiBold (float height);
} // namespace BrowserAssets
