// SPDX-License-Identifier: GPL-3.0-or-later
#include "OBGraphics.h"

#include "OBAssetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <ft2build.h>
#include FT_FREETYPE_H

juce::Typeface::Ptr OBGraphics::CreateTypeface (const void* data, size_t size)
{
    // Null or empty bytes give a null typeface without touching FreeType.
    if (data == nullptr || size == 0)
        return nullptr;

    // A FreeType library is made per call only to test whether the bytes open as face 0, then
    // released before returning.
    FT_Library library = nullptr;
    if (FT_Init_FreeType (&library) != 0)
        return nullptr;

    FT_Face face = nullptr;
    const bool ok = FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), static_cast<FT_Long> (size), 0, &face) == 0;
    if (ok)
        FT_Done_Face (face);
    FT_Done_FreeType (library);

    // The JUCE typeface is built only after FreeType has accepted the bytes.
    return ok ? juce::Typeface::createSystemTypefaceFor (data, size) : nullptr;
}

juce::Font OBGraphics::GetFont (OBAssetManager& manager, const char* name)
{
    int size = 0;
    // Unlike LoadImage, this never calls unloadAsset, so the bytes given to the typeface stay in
    // the manager.
    const void* data = manager.loadAsset (name, size);
    if (data == nullptr)
        return juce::Font();

    const auto typeface = CreateTypeface (data, static_cast<size_t> (size));
    if (typeface == nullptr)
        return juce::Font();

    return juce::Font (typeface).withHeight (14.0f);
}

juce::Image OBGraphics::LoadImage (OBAssetManager& manager, const char* name)
{
    int size = 0;
    const void* data = manager.loadAsset (name, size);
    // Decoding happens before unloadAsset so the bytes are still loaded; unloadAsset is called
    // even when the asset was missing.
    const auto image = data != nullptr ? juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size)) : juce::Image();
    manager.unloadAsset (name);
    return image;
}

void OBGraphics::UseAsDefaultFace (juce::Typeface::Ptr typeface)
{
    if (typeface != nullptr)
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (typeface);
}

void OBGraphics::DrawRotatedImageInRect (juce::Graphics& g, juce::Image& image, juce::Rectangle<float> area, float angle)
{
    // Opacity is reset before the validity check, so even an invalid image leaves it at 1.
    g.setOpacity (1.0f);
    if (! image.isValid())
        return;

    // Only the width sets the factor: a 200 × 300 image in an area 100 wide scales by 0.5 and
    // covers 100 × 150.
    const float scale = area.getWidth() / static_cast<float> (image.getWidth());
    // Rotation about the centre in image pixels comes first, then the scale, then the move to the
    // area's top-left, so rotation never shifts the centre.
    const auto transform = juce::AffineTransform::rotation (angle, image.getWidth() * 0.5f, image.getHeight() * 0.5f)
                               .scaled (scale)
                               .translated (area.getX(), area.getY());
    // Skips drawing entirely when nothing is visible.
    if (! g.isClipEmpty())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (image, transform);
    }
}
