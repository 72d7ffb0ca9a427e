// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrapelPlate.h"

#include "OBGraphics.h"

void DrapelPlate::init (OBAssetManager* assets)
{
    // Neither this plate nor its children take clicks, so presses fall through to whatever lies
    // beneath the panel.
    setInterceptsMouseClicks (false, false);
    // Without an asset manager an invalid image is cut, so the pieces, slice sizes and centre
    // colour all come from an empty image.
    pieces = OBNinePiece::cut (assets != nullptr ? OBGraphics::LoadImage (*assets, "scale9_panel.png") : juce::Image());
    cornerWidth = pieces.sliceWidth;
    cornerHeight = pieces.sliceHeight;
    centreColour = pieces.centreColour;
}

void DrapelPlate::drawBackground (juce::Graphics& g, const juce::Rectangle<float>& area, const juce::Point<float>&)
{
    // showPanel only hides the panel; whether the title draws is decided separately by showTitle
    // in drawTitle.
    if (showPanel)
        pieces.draw (g, area, cornerWidth, juce::Colour (centreColour));
}

void DrapelPlate::drawTitle (juce::Graphics& g, const juce::Rectangle<float>& area, const juce::Point<float>& offset)
{
    if (showTitle)
        OBBackgroundElement::drawTitle (g, area, offset);
}

juce::Rectangle<float> DrapelPlate::getLabelBounds (const juce::Rectangle<float>& area, const juce::Point<float>& offset)
{
    // A hidden title gives an empty box, so EQPlate's union falls back to the lines alone.
    return showTitle ? OBBackgroundElement::getLabelBounds (area, offset) : juce::Rectangle<float>();
}

juce::Rectangle<float> EQPlate::linesBounds (const juce::Rectangle<float>& area, const juce::Point<float>& offset)
{
    // An empty result means no lines, and drawForeground and getLabelBounds both rely on that.
    if (! showLines || ! linesImage.isValid())
        return {};

    const auto tb = getTitleBounds (area, offset);
    // The lines keep their pixel size, centred across the area, with their top at the middle of
    // the title box: area x 0, width 200, image 120 wide gives x 40.
    return { area.getX() + (area.getWidth() - static_cast<float> (linesImage.getWidth())) / 2, tb.getY() + tb.getHeight() / 2,
             static_cast<float> (linesImage.getWidth()), static_cast<float> (linesImage.getHeight()) };
}

void EQPlate::drawForeground (juce::Graphics& g, const juce::Rectangle<float>& area, const juce::Point<float>& offset)
{
    const auto lines = linesBounds (area, offset);
    // Only translated, never scaled.
    if (! lines.isEmpty())
        g.drawImageTransformed (linesImage, juce::AffineTransform::translation (lines.getX(), lines.getY()));
}

juce::Rectangle<float> EQPlate::getLabelBounds (const juce::Rectangle<float>& area, const juce::Point<float>& offset)
{
    const auto titleBox = DrapelPlate::getLabelBounds (area, offset), lines = linesBounds (area, offset);
    // Either box alone when the other is empty, otherwise the smallest rectangle holding both.
    return titleBox.isEmpty() ? lines : lines.isEmpty() ? titleBox : titleBox.getUnion (lines);
}
