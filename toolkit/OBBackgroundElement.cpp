// SPDX-License-Identifier: GPL-3.0-or-later
#include "OBBackgroundElement.h"

#include "OBDynamicImage.h"

void OBBackgroundElement::drawBackground (juce::Graphics& g, const juce::Rectangle<float>& area, const juce::Point<float>& offset)
{
    // Without an image, or with a size that is not positive, nothing is drawn.
    if (! backgroundImage.isValid() || backgroundSize.x <= 0.0f || backgroundSize.y <= 0.0f)
        return;

    // The image is centred on the area's size but placed from the offset, not from the area's x
    // and y: an area 100 wide and an image 40 wide put it at offset.x + 30.
    g.drawImageTransformed (backgroundImage, juce::AffineTransform::translation (offset.x + area.getWidth() / 2 - backgroundSize.x / 2,
                                                                                 offset.y + area.getHeight() / 2 - backgroundSize.y / 2));
}

void OBBackgroundElement::drawForeground (juce::Graphics&, const juce::Rectangle<float>&, const juce::Point<float>&) {}

juce::Justification OBBackgroundElement::justificationFor (int placement) noexcept
{
    switch (placement)
    {
        // These values are sums of JUCE justification flags: 20 is bottom with horizontal
        // centring, so a title above sits on the element's edge; each case puts the text against
        // the side facing the element.
        case OBPlacement::above: return juce::Justification (20);
        case OBPlacement::right: return juce::Justification (33);
        case OBPlacement::below: return juce::Justification (12);
        case OBPlacement::left: return juce::Justification (34);
        case OBPlacement::aboveLeft: return juce::Justification (17);
        case OBPlacement::aboveRight: return juce::Justification (18);
        case OBPlacement::belowLeft: return juce::Justification (9);
        case OBPlacement::belowRight: return juce::Justification (10);
        default: return juce::Justification (36);
    }
}

juce::Rectangle<float> OBBackgroundElement::getTitleBounds (const juce::Rectangle<float>& area, const juce::Point<float>& offset)
{
    // With no title the box is empty, which the label-bounds and lines code read as no title.
    if (title.isEmpty())
        return {};

    const float tw = label.font.getStringWidthFloat (title);
    // The height is the label's fontHeight plus 5, not a measurement of the font.
    const float th = label.fontHeight + 5.0f;
    float x = 0.0f, y = 0.0f;

    // Sets x by placement; an unlisted placement keeps x at 0.
    switch (label.placement)
    {
        // A title on the left ends exactly at the element's left edge.
        case OBPlacement::left: x = offset.x - tw; break;
        case OBPlacement::aboveLeft:
        case OBPlacement::belowLeft: x = offset.x; break;
        case OBPlacement::right: x = offset.x + area.getWidth(); break;
        case OBPlacement::aboveRight:
        case OBPlacement::belowRight: x = offset.x + area.getWidth() - tw; break;
        case OBPlacement::above:
        case OBPlacement::below:
        case OBPlacement::centre: x = offset.x + area.getWidth() / 2 - tw / 2; break;
        default: break;
    }

    // Sets y by placement; an unlisted placement keeps y at 0.
    switch (label.placement)
    {
        case OBPlacement::above:
        case OBPlacement::aboveLeft:
        case OBPlacement::aboveRight: y = offset.y - th; break;
        case OBPlacement::below:
        case OBPlacement::belowLeft:
        case OBPlacement::belowRight: y = offset.y + area.getHeight(); break;
        case OBPlacement::right:
        case OBPlacement::left:
        case OBPlacement::centre: y = offset.y + area.getHeight() / 2 - th / 2; break;
        default: break;
    }

    // titleOffset is added after placement, whatever the placement is.
    return { x + label.titleOffset.x, y + label.titleOffset.y, tw, th };
}

juce::Rectangle<float> OBBackgroundElement::getLabelBounds (const juce::Rectangle<float>& area, const juce::Point<float>& offset)
{
    const auto box = getTitleBounds (area, offset);
    if (box.isEmpty())
        return {};

    // The glyphs laid out as drawText lays them out, measured by their outlines.
    juce::GlyphArrangement glyphs;
    // Cut to the box width with an ellipsis, as drawText does, so the measured glyphs match the
    // drawn ones.
    glyphs.addCurtailedLineOfText (label.font, title, 0.0f, 0.0f, box.getWidth(), true);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), box.getX(), box.getY(), box.getWidth(), box.getHeight(), justificationFor (label.placement));
    juce::Path outline;
    glyphs.createPath (outline);
    // These are the bounds of the ink, usually tighter than the title box.
    return outline.getBounds();
}

void OBBackgroundElement::drawTitle (juce::Graphics& g, const juce::Rectangle<float>& area, const juce::Point<float>& offset)
{
    if (title.isEmpty())
        return;

    g.setFont (label.font);
    g.setColour (juce::Colour (label.textColour));
    // The text is drawn into the same box getTitleBounds computes, so label bounds and drawing
    // agree.
    g.drawText (title, getTitleBounds (area, offset), justificationFor (label.placement), true);
}

void OBBackgroundElement::drawExternalBackground (juce::Component* self, float x, float y, OBDynamicImage* canvas)
{
    if (self == nullptr || canvas == nullptr)
        return;

    juce::Graphics g (canvas->image);
    // The area is the component's own bounds doubled, in its parent's coordinates, while the
    // offset carries the position accumulated by the tree walk.
    const juce::Rectangle<float> area (2.0f * self->getX(), 2.0f * self->getY(), 2.0f * self->getWidth(), 2.0f * self->getHeight());
    const juce::Point<float> offset (x, y);
    // Background, then foreground, then title, so the title always lies on top.
    drawBackground (g, area, offset);
    drawForeground (g, area, offset);
    drawTitle (g, area, offset);
}

void OBBackgroundElement::initBackgroundDrawing (const juce::Image& image, const juce::String& newTitle, const OBLabelProperties& newLabel)
{
    // Set through setBackgroundImage so that backgroundSize follows the new image.
    setBackgroundImage (image);
    title = newTitle;
    label = newLabel;
}

void OBBackgroundElement::setBackgroundImage (const juce::Image& image)
{
    backgroundImage = image;
    // An invalid image gives a zero size, which drawBackground treats as nothing to draw.
    backgroundSize = image.isValid() ? juce::Point<float> (static_cast<float> (image.getWidth()), static_cast<float> (image.getHeight()))
                                     : juce::Point<float>();
}
