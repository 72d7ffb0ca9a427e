// SPDX-License-Identifier: GPL-3.0-or-later
#include "PMSimpleButton.h"

#include "BrowserAssets.h"

// A width or height of 0 makes paint stretch the picture over the whole button.
void PMSimpleButton::setPictures (BrowserPicture normal, BrowserPicture pressedPicture, BrowserPicture disabled, float width, float height)
{
    normalImage = BrowserAssets::picture (normal);
    pressedImage = BrowserAssets::picture (pressedPicture);
    disabledImage = BrowserAssets::picture (disabled);
    imageSize = { width, height };
}

void PMSimpleButton::setButtonEnabled (bool shouldBeEnabled)
{
    // When the state is unchanged there is no repaint.
    if (enabled == shouldBeEnabled)
        return;
    enabled = shouldBeEnabled;
    repaint();
}

void PMSimpleButton::mouseDown (const juce::MouseEvent&)
{
    // A disabled button never becomes pressed, so its release cannot click.
    if (! enabled)
        return;
    pressed = true;
    repaint();
}

void PMSimpleButton::mouseUp (const juce::MouseEvent& e)
{
    if (! enabled || ! pressed)
        return;

    pressed = false;
    const auto p = e.getPosition();
    // The bounds test is half-open, so a release at x equal to the width does not count. The
    // delegate is called before the repaint.
    if (p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < getHeight() && delegate != nullptr)
        delegate->buttonClick (this);
    repaint();
}

void PMSimpleButton::paint (juce::Graphics& g)
{
    // Without a normal picture the button draws its caption on black, in grey when disabled.
    if (! normalImage.isValid())
    {
        g.fillAll (juce::Colours::black);
        g.setColour (enabled ? juce::Colours::white : juce::Colour (0xff808080));
        g.setFont (BrowserAssets::regular (14.0f));
        g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
        return;
    }

    auto target = getLocalBounds().toFloat();
    // The picture is centred at its fixed size. For example, 48 by 24 in a 100 by 24 button is
    // drawn from x=26.
    if (imageSize.x > 0.0f && imageSize.y > 0.0f)
        target = { getWidth() / 2.0f - imageSize.x / 2, getHeight() / 2.0f - imageSize.y / 2, imageSize.x, imageSize.y };

    // Disabled takes precedence over pressed. If the chosen picture is invalid, as with
    // BrowserPicture::none, nothing is drawn.
    const auto& picture = ! enabled ? disabledImage : pressed ? pressedImage : normalImage;
    if (picture.isValid())
        g.drawImage (picture, target);
}
