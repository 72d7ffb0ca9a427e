// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrapelXYPad.h"

DrapelXYPad::DrapelXYPad()
{
    paramId = -2;
}

void DrapelXYPad::mouseEnter (const juce::MouseEvent&)
{
    if (callback != nullptr)
    {
        callback->paramHoverStart (this, paramIdX);
        callback->paramHoverStart (this, paramIdY);
    }
    repaint();
}

void DrapelXYPad::mouseExit (const juce::MouseEvent&)
{
    if (callback != nullptr)
    {
        callback->paramHoverEnd (this, paramIdX);
        callback->paramHoverEnd (this, paramIdY);
    }
    repaint();
}

void DrapelXYPad::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    dragging = true;
    lastMouseX = e.getPosition().x;
    lastMouseY = e.getPosition().y;
    if (callback != nullptr)
    {
        callback->paramStartChange (this, paramIdX);
        callback->paramStartChange (this, paramIdY);
    }
}

void DrapelXYPad::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    const float fine = e.mods.isAltDown() ? 0.1f : 1.0f;
    const float dx = static_cast<float> (e.getPosition().x - lastMouseX) * fine;
    const float dy = static_cast<float> (e.getPosition().y - lastMouseY) * fine;
    lastMouseX = e.getPosition().x;
    lastMouseY = e.getPosition().y;

    valueY = valueY - dy / static_cast<float> (getHeight());
    valueX = juce::jlimit (0.0f, 1.0f, valueX + dx / static_cast<float> (getWidth()));
    valueY = juce::jlimit (0.0f, 1.0f, valueY);
    if (callback != nullptr)
    {
        callback->valueChanged (this, paramIdX, valueX);
        callback->valueChanged (this, paramIdY, valueY);
    }
    repaint();
}

void DrapelXYPad::mouseUp (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    dragging = false;
    if (callback != nullptr)
    {
        callback->paramEndChange (this, paramIdX);
        callback->paramEndChange (this, paramIdY);
    }
}

void DrapelXYPad::resized()
{
    plate.setBounds (getBounds());
}

void DrapelXYPad::setValueForParamId (int id, float v)
{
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
    return changed;
}

juce::Point<float> DrapelXYPad::getHandlePosition() const
{
    const float uw = static_cast<float> (getWidth()) - handleWidth - 16.0f;
    const float uh = static_cast<float> (getHeight()) - handleHeight - 16.0f;
    return { valueX * uw + 8.0f, (1.0f - valueY) * uh + 8.0f };
}

void DrapelXYPad::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const auto handle = getHandlePosition();
    const float cx = handle.x + handleWidth / 2, cy = handle.y + handleHeight / 2;

    g.setColour (juce::Colour (0x78868a8d));
    const float dashes[] = { 3.0f, 3.0f };
    const juce::Line<float> lines[] = { { cx, handleHeight / 2, cx, h - handleHeight / 2 }, { handleWidth / 2, cy, w - handleWidth / 2, cy } };
    for (const auto& line : lines)
        if (line.getLength() >= 0.1f)
            g.drawDashedLine (line, dashes, 2, 1.0f);

    g.setOpacity (1.0f);
    const auto& image = dragging ? activeImage : defaultImage;
    if (image.isValid())
        g.drawImage (image, { handle.x, handle.y, handleWidth, handleHeight });
}

void DrapelXYPad::drawForeground (juce::Graphics& g, const juce::Rectangle<float>& area, const juce::Point<float>& offset)
{
    plate.drawBackground (g, area, offset);

    g.setFont (labelProperties.font);
    g.setColour (juce::Colour (labelProperties.textColour));
    g.drawText (labelX, juce::Rectangle<float> (area.getX(), area.getY() + 16.0f, juce::jmax (area.getWidth(), 0.0f), juce::jmax (area.getHeight() - 32.0f, 0.0f)),
                juce::Justification (20), true);

    // The Y label reads upwards along the left edge.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (labelProperties.font, labelY, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    const auto bounds = path.getBounds();
    path.applyTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, bounds.getCentreX(), bounds.getCentreY())
                             .translated (area.getX() + 27.0f - bounds.getWidth() / 2, area.getY() + area.getHeight() / 2));
    if (! path.isEmpty())
        g.fillPath (path);
}
