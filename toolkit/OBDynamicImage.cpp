// SPDX-License-Identifier: GPL-3.0-or-later
#include "OBDynamicImage.h"

#include <cstring>

// The image and pixel access are built from width and height, which are declared before them;
// sizes below 1 become 1, so (0, 0) gives a 1 × 1 canvas.
OBDynamicImage::OBDynamicImage (int w, int h)
    : filter (std::make_unique<DefaultPixelFilter>()),
      width (juce::jmax (1, w)),
      height (juce::jmax (1, h)),
      image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType()),
      pixels (std::make_unique<juce::Image::BitmapData> (image, juce::Image::BitmapData::readWrite))
{
    // Needed so that premultipliedColour, which defaults to 0, matches the white colour.
    setColour (0xffffffff);
}

OBDynamicImage::~OBDynamicImage() = default;

void OBDynamicImage::clearSurface()
{
    // Cleared line by line through getLinePointer because a line's stride may exceed its width × 4
    // bytes.
    for (int y = 0; y < height; ++y)
        std::memset (pixels->getLinePointer (y), 0, static_cast<size_t> (width) * 4);
}

void OBDynamicImage::fadeSurface (int rgbAmount, int alphaAmount)
{
    // A value below the amount ends at 0 rather than wrapping: 0x10 minus 0x20 gives 0.
    const auto fade = [] (juce::uint32 v, int amount) { return static_cast<juce::uint32> (juce::jmax (0, static_cast<int> (v) - amount)); };

    for (int y = 0; y < height; ++y)
    {
        auto* line = reinterpret_cast<juce::uint32*> (pixels->getLinePointer (y));
        for (int x = 0; x < width; ++x)
        {
            const auto p = line[x];
            line[x] = (fade (p >> 24, alphaAmount) << 24) | (fade ((p >> 16) & 0xff, rgbAmount) << 16)
                      | (fade ((p >> 8) & 0xff, rgbAmount) << 8) | fade (p & 0xff, rgbAmount);
        }
    }
}

void OBDynamicImage::setPixelFilter (OBPixelFilter* newFilter)
{
    // Null is ignored, so a canvas always keeps some filter.
    if (newFilter != nullptr)
        filter.reset (newFilter);
}

void OBDynamicImage::setColour (juce::uint32 argb)
{
    colour = argb;

    // Premultiplies each channel by alpha: 0x80ff0000 has a = 128 / 255, red 1.0 × a rounds back
    // to 128, giving 0x80800000.
    const float a = static_cast<float> (argb >> 24) / 255.0f;
    const auto channel = [] (float v) -> juce::uint32 {
        if (v <= 0.0f)
            return 0;
        if (v >= 1.0f)
            return 255;
        return static_cast<juce::uint32> (juce::roundToInt (v * 255.0f));
    };
    const float r = static_cast<float> ((argb >> 16) & 0xff) / 255.0f * a;
    const float g = static_cast<float> ((argb >> 8) & 0xff) / 255.0f * a;
    const float b = static_cast<float> (argb & 0xff) / 255.0f * a;
    premultipliedColour = (channel (a) << 24) | (channel (r) << 16) | (channel (g) << 8) | channel (b);
}

void OBDynamicImage::setPixel (int x, int y, juce::uint32 pixelColour)
{
    // Out-of-range coordinates land on the nearest edge pixel, so x = −5 writes column 0.
    x = juce::jlimit (0, width - 1, x);
    y = juce::jlimit (0, height - 1, y);
    filter->apply (reinterpret_cast<juce::uint32*> (pixels->getPixelPointer (x, y)), pixelColour);
}

void OBDynamicImage::setPixel (int x, int y)
{
    // Writes whatever setColour last stored in premultiplied form.
    setPixel (x, y, premultipliedColour);
}
