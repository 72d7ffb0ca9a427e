// SPDX-License-Identifier: GPL-3.0-or-later
#include "OBTooltip.h"

#include "OBTooltipParent.h"

OBTooltip::OBTooltip()
{
    // The tooltip starts fully transparent and lets clicks pass through, so it never blocks the
    // controls under it; the timer raises the alpha.
    setAlpha (0.0f);
    setInterceptsMouseClicks (false, false);
}

void OBTooltip::paint (juce::Graphics& g)
{
    drawBackground (g);
    drawText (g);
}

void OBTooltip::drawBackground (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    if (cornerSize > 0.0f)
    {
        g.setColour (outlineColour);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, outlineThickness * 0.5f + cornerSize);
        g.setColour (fillColour);
        g.fillRoundedRectangle (outlineThickness, outlineThickness, juce::jmax (w - 2 * outlineThickness, 0.0f),
                                juce::jmax (h - 2 * outlineThickness, 0.0f), cornerSize);
    }
    else
    {
        g.fillAll (fillColour);
        g.setColour (outlineColour);
        g.drawRect (getLocalBounds(), 1);
    }
}

void OBTooltip::drawText (juce::Graphics& g)
{
    g.setColour (textColour);
    g.setFont (font);
    g.drawText (text, getLocalBounds(), juce::Justification (justification), true);
}

void OBTooltip::present (juce::Component* target, int width, int height, OBPlacement::Placement placement, float distance,
                         juce::Point<float> offset, juce::Justification newJustification)
{
    justification = newJustification.getFlags();
    showing = true;
    // Each present empties the text, so the caller must set the new text after calling present.
    text.clear();

    if (target != nullptr)
    {
        // Detaching first lets one tooltip move to a different host when it is presented for
        // another control.
        if (auto* parent = getParentComponent())
            parent->removeChildComponent (this);

        // The host: the nearest tooltip parent, else the outermost component below the top level.
        juce::Component* current = target;
        juce::Component* host = nullptr;
        float x = 0.0f, y = 0.0f;
        const auto* top = target->getTopLevelComponent();
        // Each step adds the current component's offset within its parent. Example: a target at
        // (10, 5) in a panel at (100, 40) whose parent is the tooltip host gives (110, 45) in the
        // host. A target with no parent becomes its own host.
        for (;;)
        {
            x += static_cast<float> (current->getX());
            y += static_cast<float> (current->getY());
            auto* parent = current->getParentComponent();
            if (parent != nullptr && dynamic_cast<OBTooltipParent*> (parent) != nullptr)
            {
                host = parent;
                break;
            }
            if (parent == nullptr || parent == top)
            {
                host = current;
                break;
            }
            current = parent;
        }

        host->addAndMakeVisible (this);
        // toFront (false) raises the tooltip above its siblings without taking keyboard focus.
        toFront (false);

        const float w2 = static_cast<float> (target->getWidth()) / 2, h2 = static_cast<float> (target->getHeight()) / 2;
        const float cx = x + w2 + offset.x, cy = y + h2 + offset.y;
        const float tw = static_cast<float> (width), th = static_cast<float> (height), d = distance;
        // Placements not listed below keep the tooltip centred on the target's centre.
        float left = cx - tw / 2, topEdge = cy - th / 2;
        switch (placement)
        {
            // Example: target 40 × 20 at (100, 50), tooltip 80 × 30, distance 6 and no offset give
            // cx 120 and cy 60, so the tooltip's box is left 80 and top 60 − 10 − 6 − 30 = 14.
            case OBPlacement::above: left = cx - tw / 2; topEdge = cy - h2 - d - th; break;
            case OBPlacement::right: left = cx + w2 + d; topEdge = cy - th / 2; break;
            case OBPlacement::below: left = cx - tw / 2; topEdge = cy + h2 + d; break;
            case OBPlacement::left: left = cx - w2 - d - tw; topEdge = cy - th / 2; break;
            // Corner placements combine a side's horizontal shift with the above or below vertical
            // shift.
            case OBPlacement::aboveLeft: left = cx - w2 - d - tw; topEdge = cy - h2 - d - th; break;
            case OBPlacement::aboveRight: left = cx + w2 + d; topEdge = cy - h2 - d - th; break;
            case OBPlacement::belowLeft: left = cx - w2 - d - tw; topEdge = cy + h2 + d; break;
            case OBPlacement::belowRight: left = cx + w2 + d; topEdge = cy + h2 + d; break;
            default: break;
        }
        // The edges are truncated to whole pixels toward zero.
        setBounds (static_cast<int> (left), static_cast<int> (topEdge), width, height);
    }

    // The fade timer restarts even when target is null; the tooltip then stays where it was.
    startTimer (16);
}

void OBTooltip::timerCallback()
{
    // The level climbs to 1.5 but the alpha caps at 1. With fadeStep 0.1, it is opaque after 10
    // ticks (about 160 ms). After hide, it stays opaque for five more ticks before fading over
    // ten.
    if (showing)
        level = juce::jmin (level + fadeStep, 1.5f);
    else if (level != 0.0f)
        level = juce::jmax (level - fadeStep, 0.0f);

    // Component::setAlpha repaints only when the 0–255 value changes.
    setAlpha (juce::jmin (level, 1.0f));

    // The timer keeps running for as long as the tooltip is shown, and stops only once it has
    // fully faded out.
    if (level == 0.0f)
        stopTimer();
}

//==============================================================================
void DrapelTooltip::setBoxImage (const juce::Image& box)
{
    // The slice sizes and the fill come from the box image; the centre colour fills the stretched
    // middle.
    pieces = OBNinePiece::cut (box);
    sliceWidth = pieces.sliceWidth;
    sliceHeight = pieces.sliceHeight;
    boxFillColour = juce::Colour (pieces.centreColour);
}

void DrapelTooltip::drawBackground (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    // Only sliceWidth is passed to the nine-piece drawing; sliceHeight is stored but not used
    // here.
    pieces.draw (g, { 0.0f, 0.0f, w, h }, sliceWidth, boxFillColour);

    // The arrow is drawn at half scale and centred: a 24-pixel-wide image becomes 12 wide,
    // starting at w/2 − 6, near the lower edge.
    if (showArrow && arrowImage.isValid())
        g.drawImageTransformed (arrowImage, juce::AffineTransform::scale (0.5f).translated (w / 2 - arrowImage.getWidth() / 4.0f,
                                                                                             h - arrowImage.getHeight() / 4.0f - 2.0f));
}

void DrapelTooltip::drawText (juce::Graphics& g)
{
    // This look ignores textColour and font, and uses a fixed dark grey with boxFont.
    g.setColour (juce::Colour (0xff4a4a4a));
    g.setFont (boxFont);
    g.drawText (text, getLocalBounds(), juce::Justification (justification), true);
}

void DrapelTooltip::present (juce::Component* target, int width, int height, OBPlacement::Placement placement, float distance,
                             juce::Point<float> offset, juce::Justification newJustification)
{
    juce::ignoreUnused (height);
    showArrow = true;
    // The requested height is discarded: every box is 36 high and five pixels wider than asked.
    OBTooltip::present (target, width + 5, 36, placement, distance, offset, newJustification);
}
