// SPDX-License-Identifier: GPL-3.0-or-later
#include "OBSlider.h"

#include "OBAssetManager.h"
#include "OBGraphics.h"

// A new slider starts at the midpoint, so its handle sits centred on the track before any value
// arrives.
OBSlider::OBSlider()
{
    value = 0.5f;
}

void OBSlider::dragBy (juce::Point<int> delta, bool fine)
{
    // Fine mode divides the step by ten. Example: a horizontal fader 200 pixels wide moves 10/200
    // = 0.05 for a 10-pixel drag, or 0.005 with Alt held. A fader only 40 pixels wide still
    // divides by 60, so the same drag gives about 0.167.
    const float scale = fine ? 0.1f : 1.0f;
    float next = value;
    if (horizontal)
        next += static_cast<float> (delta.x) * scale / static_cast<float> (juce::jmax (getWidth(), 60));
    else
        next -= static_cast<float> (delta.y) * scale / static_cast<float> (juce::jmax (getHeight(), 60));
    moveTo (next);
}

// The handle travels over the length minus its own size. Example: width 200, handleWidth 14 and
// value 0.5 give x = 93. Vertically the axis is inverted, so value 1 puts the handle's top at y 0
// and value 0 puts it at the bottom.
juce::Point<float> OBSlider::getHandlePosition() const
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    if (horizontal)
        return { value * (w - handleWidth), h / 2 - handleHeight / 2 };
    return { w / 2 - handleWidth / 2, (1.0f - value) * (h - handleHeight) };
}

void OBSlider::paint (juce::Graphics& g)
{
    drawGeneric (g);
}

void OBSlider::drawGeneric (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    // When no handle size is set (0), the plain look falls back to 8 pixels along the travel and
    // the full width or height across it.
    const float hw = handleWidth > 0.0f ? handleWidth : (horizontal ? 8.0f : w);
    const float hh = handleHeight > 0.0f ? handleHeight : (horizontal ? h : 8.0f);
    g.setColour (juce::Colour (0xff868a8d));
    // The track is inset by half a handle at each end, so it runs between the handle's centre
    // positions at 0 and 1.
    if (horizontal)
        g.fillRoundedRectangle (hw / 2, h / 2 - trackThickness / 2, w - hw, trackThickness, 1.5f);
    else
        g.fillRoundedRectangle (w / 2 - trackThickness / 2, hh / 2, trackThickness, h - hh, 1.5f);

    // This matches getHandlePosition, but it uses the fallback sizes so the drawn handle lines up
    // with the track even when handleWidth or handleHeight is zero.
    const auto at = horizontal ? juce::Point<float> (value * (w - hw), h / 2 - hh / 2) : juce::Point<float> (w / 2 - hw / 2, (1.0f - value) * (h - hh));
    g.setColour (juce::Colour (0xff4a4a4a));
    g.fillRoundedRectangle (at.x, at.y, hw, hh, 2.0f);
}

//==============================================================================
void DrapelSlider::init (int newParamId, OBParameterDelegate* delegate, OBAssetManager* assets, juce::String newTitle, bool isHorizontal)
{
    // Without an asset manager both images are null; paint then draws only the track.
    horizontalHandle = assets != nullptr ? OBGraphics::LoadImage (*assets, "fader_handle_horizontal.png") : juce::Image();
    verticalHandle = assets != nullptr ? OBGraphics::LoadImage (*assets, "fader_handle_vertical.png") : juce::Image();
    setParamId (newParamId);
    setCallback (delegate);

    horizontal = isHorizontal;
    // Only init picks handleImage, so setting horizontal afterwards keeps the image chosen here.
    handleImage = horizontal ? horizontalHandle : verticalHandle;
    handleWidth = horizontal ? 14.0f : 38.0f;
    handleHeight = horizontal ? 42.0f : 18.0f;

    OBLabelProperties titleLabel;
    titleLabel.placement = OBPlacement::below;
    titleLabel.textColour = titleLabel.secondColour = titleLabel.thirdColour = 0xff4a4a4a;
    titleLabel.extraPoint = { 0.0f, 3.0f };
    titleLabel.titleOffset = { 0.0f, 0.0f };
    titleLabel.font = (assets != nullptr ? OBGraphics::GetFont (*assets, "fonts/overpass-regular.ttf") : juce::Font()).withHeight (24.0f);
    titleLabel.fontHeight = 24.0f;
    initBackgroundDrawing ({}, newTitle, titleLabel);

    trackThickness = 2.0f;
}

void DrapelSlider::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    g.setColour (juce::Colour (0xff868a8d));
    if (horizontal)
        g.fillRoundedRectangle (handleWidth / 2, h / 2 - trackThickness / 2, w - handleWidth, trackThickness, 1.5f);
    else
        g.fillRoundedRectangle (w / 2 - trackThickness / 2, handleHeight / 2, trackThickness, h - handleHeight, 1.5f);

    // The image is scaled into handleWidth × handleHeight; for example, a 28 × 84 picture is drawn
    // at 14 × 42.
    if (handleImage.isValid())
        g.drawImage (handleImage, { getHandlePosition(), getHandlePosition() + juce::Point<float> (handleWidth, handleHeight) });
}
