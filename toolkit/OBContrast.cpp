// SPDX-License-Identifier: GPL-3.0-or-later
#include "OBContrast.h"

#include <cmath>
#include <map>

double OBContrast::luminance (juce::Colour colour)
{
    // Converts an 8-bit sRGB channel to linear light: values up to 0.04045 scale linearly and the
    // rest follow the 2.4 power curve, so 0 gives 0 and 255 gives 1.0.
    const auto linear = [] (juce::uint8 c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
    };
    // Alpha is ignored, so white of any alpha gives 0.2126 + 0.7152 + 0.0722 = 1.0.
    return 0.2126 * linear (colour.getRed()) + 0.7152 * linear (colour.getGreen()) + 0.0722 * linear (colour.getBlue());
}

double OBContrast::ratio (juce::Colour a, juce::Colour b)
{
    const double la = luminance (a), lb = luminance (b);
    // Lighter over darker, so the order of a and b does not matter; white on black gives 1.05 /
    // 0.05 = 21 and equal colours give 1.
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}

OBContrast::Measure OBContrast::measure (const juce::Image& image, juce::Rectangle<int> area)
{
    // Keeps getPixelAt inside the image; an area wholly outside counts nothing and returns the
    // default Measure with ratio 1.
    area = area.getIntersection (image.getBounds());
    std::map<juce::uint32, int> counts;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[image.getPixelAt (x, y).withAlpha (1.0f).getARGB()];

    Measure m;
    int most = 0;
    // The strict > keeps the first colour on a tie, which in map order is the smallest ARGB value.
    for (const auto& [argb, n] : counts)
        if (n > most)
            most = n, m.background = juce::Colour (argb);
    m.text = m.background;
    // The background itself scores 1, which never beats the starting ratio, so a one-colour area
    // reports text equal to background.
    for (const auto& [argb, n] : counts)
        if (const double r = ratio (juce::Colour (argb), m.background); r > m.ratio)
            m.ratio = r, m.text = juce::Colour (argb);
    return m;
}
