// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing and loading helpers of the toolkit: fonts and images from the asset archive, guarded typefaces,
// the default face of every text, and the rotated drawing of knob faces.
#pragma once

#include <juce_graphics/juce_graphics.h>

class OBAssetManager;

/** Static helpers shared by every control. */
struct OBGraphics
{
    /** The font stored under a name in the archive at the default height (14), or the default font. The font
        file's bytes stay cached in the manager. */
    static juce::Font GetFont (OBAssetManager& manager, const char* name);

    /** An image of the archive: loaded, decoded and unloaded at once; the null image when it is missing or
        cannot be decoded. */
    static juce::Image LoadImage (OBAssetManager& manager, const char* name);

    /** A typeface from TrueType bytes, or null when FreeType cannot open them (JUCE's Linux typeface would
        crash on such bytes). */
    static juce::Typeface::Ptr CreateTypeface (const void* data, size_t size);

    /** Makes a typeface the face of every default font (juce::Font()), so text is measured and drawn with
        the same face on every machine. Null leaves the default as it is. */
    static void UseAsDefaultFace (juce::Typeface::Ptr typeface);

    /** Draws an image rotated by angle (radians, clockwise) about its centre, scaled so its width fills the
        area's width (the same factor on both axes), with its top-left corner at the area's. */
    static void DrawRotatedImageInRect (juce::Graphics& g, juce::Image& image, juce::Rectangle<float> area, float angle);
};
