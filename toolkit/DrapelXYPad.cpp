// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrapelXYPad.h"

DrapelXYPad::DrapelXYPad()
{
    // The pad's own index is -2; its values are reported under paramIdX and paramIdY.
    paramId = -2;
}

int DrapelXYPad::parameterIds (int (&ids)[2]) const
{
    ids[0] = paramIdX;
    ids[1] = paramIdY;
    // The number of ids written into the array.
    return 2;
}

void DrapelXYPad::dragBy (juce::Point<int> delta, bool fine)
{
    // 20 pixels right on a 200-pixel-wide pad raises X by 0.1, or by 0.01 when fine.
    const float scale = fine ? 0.1f : 1.0f;
    const float dx = static_cast<float> (delta.x) * scale;
    const float dy = static_cast<float> (delta.y) * scale;

    // Screen y grows downwards, so the delta is subtracted and dragging up raises Y.
    valueY = valueY - dy / static_cast<float> (getHeight());
    valueX = juce::jlimit (0.0f, 1.0f, valueX + dx / static_cast<float> (getWidth()));
    valueY = juce::jlimit (0.0f, 1.0f, valueY);
    // Both values are clamped before either is reported, and X is always reported first.
    if (callback != nullptr)
    {
        callback->valueChanged (this, paramIdX, valueX);
        callback->valueChanged (this, paramIdY, valueY);
    }
    repaint();
}

void DrapelXYPad::resized()
{
    // The plate takes the pad's bounds in its parent's coordinates, not its local ones.
    plate.setBounds (getBounds());
}

void DrapelXYPad::setValueForParamId (int id, float v)
{
    // Two separate checks, not else-if: if both ids are equal, one call sets both axes.
    if (id == paramIdX)
    {
        valueX = v;
        repaint();
    }
    if (id == paramIdY)
    {
        valueY = v;
        repaint();
    }
}

bool DrapelXYPad::refresh (bool notify)
{
    if (callback == nullptr)
        return false;

    bool changed = false;
    // X first, then Y; an axis whose current value equals the stored one is neither set nor
    // reported.
    for (const int id : { paramIdX, paramIdY })
    {
        const float v = callback->currentValueForParamId (id);
        if (v != (id == paramIdX ? valueX : valueY))
        {
            setValueForParamId (id, v);
            changed = true;
            if (notify)
                callback->valueChanged (this, id, v);
        }
    }
    // True when either axis changed, whether or not it was reported.
    return changed;
}

juce::Point<float> DrapelXYPad::getHandlePosition() const
{
    // Travel is the pad minus the handle and an 8-pixel margin on each side: width 200 and handle
    // 20 give 164, so X 0.5 puts the handle at 90.
    const float uw = static_cast<float> (getWidth()) - handleWidth - 16.0f;
    const float uh = static_cast<float> (getHeight()) - handleHeight - 16.0f;
    // Y is inverted, so 1 puts the handle at the top margin and 0 at the bottom.
    return { valueX * uw + 8.0f, (1.0f - valueY) * uh + 8.0f };
}

void DrapelXYPad::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const auto handle = getHandlePosition();
    const float cx = handle.x + handleWidth / 2, cy = handle.y + handleHeight / 2;

    g.setColour (juce::Colour (0x78868a8d));
    const float dashes[] = { 3.0f, 3.0f };
    // A vertical line through the handle's centre and a horizontal one, each stopping half a
    // handle short of both edges.
    const juce::Line<float> lines[] = { { cx, handleHeight / 2, cx, h - handleHeight / 2 }, { handleWidth / 2, cy, w - handleWidth / 2, cy } };
    // A pad barely bigger than the handle gives lines shorter than 0.1, which are skipped.
    for (const auto& line : lines)
        if (line.getLength() >= 0.1f)
            g.drawDashedLine (line, dashes, 2, 1.0f);

    g.setOpacity (1.0f);
    // An invalid image draws no handle, but the cross-hair still shows.
    const auto& image = dragging ? activeImage : defaultImage;
    if (image.isValid())
        g.drawImage (image, { handle.x, handle.y, handleWidth, handleHeight });
}

void DrapelXYPad::drawForeground (juce::Graphics& g, const juce::Rectangle<float>& area, const juce::Point<float>& offset)
{
    // The plate's panel fills the area first, so both labels are drawn on top of it.
    plate.drawBackground (g, area, offset);

    g.setFont (labelProperties.font);
    g.setColour (juce::Colour (labelProperties.textColour));
    // The X label sits in the bottom-right corner, as far from the right edge as the Y label from the left:
    // centred, it lay beside the handle at the slow speeds a player uses most.
    g.drawText (labelX, juce::Rectangle<float> (area.getX(), area.getY() + 16.0f, juce::jmax (area.getWidth() - 18.0f, 0.0f), juce::jmax (area.getHeight() - 32.0f, 0.0f)),
                juce::Justification::bottomRight, true);

    // The Y label reads upwards along the left edge.
    juce::GlyphArrangement glyphs;
    // The text is laid out at the origin, so the path's bounds give the size and centre used by
    // the rotation.
    glyphs.addLineOfText (labelProperties.font, labelY, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    const auto bounds = path.getBounds();
    // The text turns a quarter anticlockwise about its own centre, so it reads upwards, then moves
    // right by 27 px less half its width and down by half the area's height.
    path.applyTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, bounds.getCentreX(), bounds.getCentreY())
                             .translated (area.getX() + 27.0f - bounds.getWidth() / 2, area.getY() + area.getHeight() / 2));
    // An empty Y label gives an empty path, so nothing is filled.
    if (! path.isEmpty())
        g.fillPath (path);
}
