// SPDX-License-Identifier: GPL-3.0-or-later
#include "PMRevealButton.h"

// The font height is clamped to between 0.1 and 10000 before use.
PMRevealButton::PMRevealButton (const Settings& settings)
    : font (settings.font.withHeight (juce::jlimit (0.1f, 10000.0f, settings.fontHeight))),
      backgroundImage (settings.backgroundImage),
      arrowSize (settings.arrowSize),
      showArrows (settings.showArrows)
{
    for (int i = 0; i < 2; ++i)
        textColours[i] = settings.textColours[i];
    for (int i = 0; i < 6; ++i)
        images[i] = settings.images[i];

    // Until a preset is assigned, the title reads "Unknown" in the second colour, the one used for
    // invalid presets.
    preset.valid = false;
    preset.title = "Unknown";

    // Without arrows the two buttons are never added or given a delegate, though resized still
    // sets their bounds.
    if (showArrows)
    {
        PMSimpleButton* arrows[] = { &prevButton, &nextButton };
        for (int side = 0; side < 2; ++side)
        {
            // Side 0 takes images 0 to 2 and side 1 takes 3 to 5, matching the order in Settings.
            auto& arrow = *arrows[side];
            arrow.normalImage = images[3 * side];
            arrow.pressedImage = images[3 * side + 1];
            arrow.disabledImage = images[3 * side + 2];
            arrow.imageSize = arrowSize;
            arrow.delegate = this;
            addAndMakeVisible (arrow);
        }
    }
}

void PMRevealButton::resized()
{
    // Each arrow is a square as tall as the component at its own end. The title is drawn across
    // the full width, so it can run under them.
    const int h = getHeight();
    prevButton.setBounds (0, 0, h, h);
    nextButton.setBounds (getWidth() - h, 0, h, h);
}

void PMRevealButton::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, getLocalBounds().toFloat());
    g.setColour (preset.valid ? textColours[0] : textColours[1]);
    g.setFont (font);
    if (pressed)
        g.setOpacity (0.7f);
    // textOffset moves the text rectangle without shrinking it, so a positive offset pushes the
    // right edge outside and clips there.
    g.drawText (preset.title, juce::Rectangle<int> (textOffset.x, textOffset.y, getWidth(), getHeight()), justification, true);
}

void PMRevealButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

// A click needs a press on this component and a release inside its bounds. A release outside only
// clears the pressed look.
void PMRevealButton::mouseUp (const juce::MouseEvent& e)
{
    if (! pressed)
        return;
    pressed = false;
    if (getLocalBounds().contains (e.getPosition()) && delegate != nullptr)
        delegate->revealButtonClicked();
    repaint();
}

void PMRevealButton::buttonClick (PMSimpleButton* button)
{
    if (delegate == nullptr)
        return;
    if (button == &prevButton)
        delegate->prevPresetButtonClicked();
    else if (button == &nextButton)
        delegate->nextPresetButtonClicked();
}
