// SPDX-License-Identifier: GPL-3.0-or-later
// The double-resolution canvas of the composed background, with per-pixel writes through a filter.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

/** Decides what a pixel write does to a pixel. */
class OBPixelFilter
{
public:
    virtual ~OBPixelFilter() = default;
    virtual void apply (juce::uint32* pixel, juce::uint32 colour) = 0;
};

/** Writes the colour into the pixel. */
class DefaultPixelFilter : public OBPixelFilter
{
public:
    void apply (juce::uint32* pixel, juce::uint32 colour) override { *pixel = colour; }
};

/** An ARGB canvas with permanent read-write access to its pixels. */
class OBDynamicImage
{
public:
    /** A cleared canvas of this size, with the default filter and white as its colour. */
    OBDynamicImage (int width, int height);
    virtual ~OBDynamicImage();

    /** Every byte to 0 (transparent black). */
    virtual void clearSurface();

    /** Subtracts rgbAmount from each colour byte and alphaAmount from the alpha byte of every pixel, floored
        at 0. */
    virtual void fadeSurface (int rgbAmount, int alphaAmount);

    /** Takes ownership of a new filter (the old one is deleted); null keeps the old one. */
    virtual void setPixelFilter (OBPixelFilter* newFilter);

    /** The colour of setPixel (x, y), stored as given and premultiplied. */
    virtual void setColour (juce::uint32 argb);

    /** Hands the pixel (clamped into the canvas) and a colour to the filter. */
    virtual void setPixel (int x, int y, juce::uint32 pixelColour);

    /** The same with the premultiplied colour. */
    virtual void setPixel (int x, int y);

    std::unique_ptr<OBPixelFilter> filter;
    juce::uint32 colour = 0xffffffff;
    juce::uint32 premultipliedColour = 0;
    int width, height;
    juce::Image image;
    std::unique_ptr<juce::Image::BitmapData> pixels;

    JUCE_DECLARE_NON_COPYABLE (OBDynamicImage)
};
