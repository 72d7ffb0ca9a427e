// SPDX-License-Identifier: GPL-3.0-or-later
#include "OBImageKnob.h"

#include "OBAssetManager.h"
#include "OBGraphics.h"

// A half sweep of 3π/4, the ±135° of the header.
OBImageKnob::OBImageKnob() : rotationRange (2.3561945f) {}

void OBImageKnob::dragBy (juce::Point<int> delta, bool fine)
{
    // Dragging 30 px up gives delta.y = −30 and step −13.5; at height 100 that is −0.135, so the
    // value rises by 0.135 (0.0135 with Alt).
    float step = static_cast<float> (delta.y) * 0.45f;
    if (fine)
        step *= 0.1f;
    // Heights below 60 divide by 60, so small knobs do not turn faster than a 60-pixel one.
    step /= static_cast<float> (juce::jmax (getHeight(), 60));
    // moveTo clamps to 0–1, notifies the callback and repaints.
    moveTo (value - step);
}

void OBImageKnob::setValue (float v, bool repaintNow)
{
    // An exactly equal value skips the base call, so it causes no repaint.
    if (v != value)
        OBParameterComponent::setValue (v, repaintNow);
}

float OBImageKnob::getRotationAngleForValue (float v) const
{
    // Value 0 gives −2.356 (−135°), 0.5 gives 0, and 1 gives +135°.
    return (2.0f * v - 1.0f) * rotationRange;
}

void OBImageKnob::paint (juce::Graphics& g)
{
    const float angle = getRotationAngleForValue (getValue());
    if (frontImage.isValid())
        OBGraphics::DrawRotatedImageInRect (g, frontImage, getLocalBounds().toFloat(), angle);
    else
        drawGeneric (g, juce::MathConstants<float>::pi - angle);
}

void OBImageKnob::drawGeneric (juce::Graphics& g, float a)
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    g.setColour (juce::Colour (0xa0222222));
    g.fillEllipse (0.0f, 0.0f, w, h);
    g.setColour (juce::Colour (0xfff0f0f0));
    // A 5 × 5 dot inset 5 px from the edge: at a = π, sin is 0 and cos is −1, placing it at (w/2 −
    // 2.5, 2.5), centred at the top.
    g.fillEllipse ((w / 2 - 5) * std::sin (a) + (w / 2 - 5) + 2.5f, (h / 2 - 5) * std::cos (a) + (h / 2 - 5) + 2.5f, 5.0f, 5.0f);
}

//==============================================================================
void DrapelKnob::setPosition (float x, float y)
{
    // Each value is truncated, so 10.9 becomes 10.
    setBounds (static_cast<int> (x), static_cast<int> (y), static_cast<int> (displayWidth), static_cast<int> (displayHeight));
}

//==============================================================================
juce::String ResizeableDrapelKnob::getSizeIdStr (int size)
{
    static const char* const ids[numSizes] = { "XS", "S", "M", "L" };
    // Any index outside 0–3 returns an empty string.
    return juce::isPositiveAndBelow (size, numSizes) ? ids[size] : "";
}

juce::String ResizeableDrapelKnob::getBackImageName (int size, int marks)
{
    // The order of this table sets what each marksIndex means.
    static const char* const ids[numMarks] = { "marks_grid", "marks_range-top-grid", "marks_range-top", "marks_range", "marks_top", "shadow" };
    if (! juce::isPositiveAndBelow (size, numSizes) || ! juce::isPositiveAndBelow (marks, numMarks))
        return {};
    // For example, (2, 4) gives "knob_M_marks_top.png".
    return "knob_" + getSizeIdStr (size) + "_" + ids[marks] + ".png";
}

void ResizeableDrapelKnob::init (int newParamId, OBParameterDelegate* delegate, OBAssetManager* assets, const juce::String& newTitle)
{
    // Slot 0 holds a size's front image and slots 1–6 its markings; without an asset manager every
    // image is null, and paint falls back to drawGeneric.
    for (int s = 0; s < numSizes; ++s)
    {
        const auto front = "knob_" + getSizeIdStr (s) + "_front.png";
        images[s][0] = assets != nullptr ? OBGraphics::LoadImage (*assets, front.toRawUTF8()) : juce::Image();
        for (int k = 0; k < numMarks; ++k)
            images[s][1 + k] = assets != nullptr ? OBGraphics::LoadImage (*assets, getBackImageName (s, k).toRawUTF8()) : juce::Image();
    }

    titleLabel.placement = OBPlacement::below;
    titleLabel.textColour = titleLabel.secondColour = titleLabel.thirdColour = 0xff4a4a4a;
    titleLabel.extraValue1 = titleLabel.extraValue2 = 0;
    titleLabel.extraPoint = { 0.0f, 3.0f };
    titleLabel.titleOffset = { 0.0f, 10.0f };
    // GetFont's default height of 14 is replaced with 24, and fontHeight is kept equal to it.
    titleLabel.font = (assets != nullptr ? OBGraphics::GetFont (*assets, "fonts/overpass-regular.ttf") : juce::Font()).withHeight (24.0f);
    titleLabel.fontHeight = 24.0f;

    // init always starts at size 0 ("XS") with marking 0.
    sizeIndex = 0;
    marksIndex = 0;
    setParamId (newParamId);
    setCallback (delegate);
    frontImage = images[0][0];
    // The background starts with size 0's first marking, images[0][1].
    initBackgroundDrawing (images[sizeIndex][1 + marksIndex], newTitle, titleLabel);
}

void ResizeableDrapelKnob::chooseSize (int newSizeIndex, int newMarksIndex, float x, float y)
{
    // Out-of-range indices take the nearest valid size and marking instead of failing.
    sizeIndex = juce::jlimit (0, numSizes - 1, newSizeIndex);
    marksIndex = juce::jlimit (0, numMarks - 1, newMarksIndex);
    frontImage = images[sizeIndex][0];
    // setBackgroundImage also updates backgroundSize, so the next layout draws the new marking.
    setBackgroundImage (images[sizeIndex][1 + marksIndex]);
    setPosition (x, y);
}

void ResizeableDrapelKnob::setPosition (float x, float y)
{
    const auto& front = images[sizeIndex][0];
    // The images are double resolution, so a 120 × 120 front gives a 60 × 60 knob; an invalid
    // front gives zero size.
    setBounds (static_cast<int> (x), static_cast<int> (y), front.isValid() ? front.getWidth() / 2 : 0, front.isValid() ? front.getHeight() / 2 : 0);
}
