// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrapelPlate.h"

#include "OBGraphics.h"

void DrapelPlate::init (OBAssetManager* assets)
{
    setInterceptsMouseClicks (false, false);
    pieces = OBNinePiece::cut (assets != nullptr ? OBGraphics::LoadImage (*assets, "scale9_panel.png") : juce::Image());
    cornerWidth = pieces.sliceWidth;
    cornerHeight = pieces.sliceHeight;
    centreColour = pieces.centreColour;
}

void DrapelPlate::drawBackground (juce::Graphics& g, const juce::Rectangle<float>& area, const juce::Point<float>&)
{
    if (showPanel)
        pieces.draw (g, area, cornerWidth, juce::Colour (centreColour));
}

void DrapelPlate::drawTitle (juce::Graphics& g, const juce::Rectangle<float>& area, const juce::Point<float>& offset)
{
    if (showTitle)
        OBBackgroundElement::drawTitle (g, area, offset);
}

void EQPlate::drawForeground (juce::Graphics& g, const juce::Rectangle<float>& area, const juce::Point<float>& offset)
{
    if (! showLines || ! linesImage.isValid())
        return;

    const auto tb = getTitleBounds (area, offset);
    g.drawImageTransformed (linesImage, juce::AffineTransform::translation (area.getX() + (area.getWidth() - linesImage.getWidth()) / 2,
                                                                            tb.getY() + tb.getHeight() / 2));
}
