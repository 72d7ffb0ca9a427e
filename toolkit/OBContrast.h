// SPDX-License-Identifier: GPL-3.0-or-later
// How legible text is: the WCAG contrast ratio of two colours, and of the text in an area of a rendering.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace OBContrast
{
    /** The relative luminance of an opaque colour (WCAG 2). */
    double luminance (juce::Colour colour);

    /** The contrast ratio of two colours, 1 to 21; 4.5 is the least for normal text (WCAG AA). */
    double ratio (juce::Colour a, juce::Colour b);

    /** The colours of some text in an area of an image and their contrast: the area's most frequent colour is
        taken for the background and the colour that contrasts most with it for the text. */
    struct Measure
    {
        juce::Colour text, background;
        double ratio = 1.0;
    };
    Measure measure (const juce::Image& image, juce::Rectangle<int> area);
} // namespace OBContrast
