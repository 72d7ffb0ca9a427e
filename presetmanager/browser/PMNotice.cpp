// SPDX-License-Identifier: GPL-3.0-or-later
#include "PMNotice.h"

#include "BrowserAssets.h"

// Covering the whole parent dims every part of it and lets a click anywhere reach mouseUp. A null
// parent only updates the strings.
void PMNotice::show (juce::Component* parent, const juce::String& newHeading, const juce::String& newMessage)
{
    heading = newHeading;
    message = newMessage;
    if (parent != nullptr)
    {
        setBounds (parent->getLocalBounds());
        parent->addAndMakeVisible (this);
    }
    repaint();
}

void PMNotice::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xaa000000));
    // This is the same centred 250 by 120 box the confirm dialogue draws.
    const juce::Rectangle<float> box (getWidth() * 0.5f - 125.0f, getHeight() * 0.5f - 60.0f, 250.0f, 120.0f);
    g.setColour (juce::Colour (0xff333333));
    g.fillRoundedRectangle (box, 4.0f);

    g.setColour (juce::Colours::white);
    g.setFont (BrowserAssets::regular (20.0f));
    g.drawText (heading, box.withHeight (40.0f).translated (0, 6), juce::Justification::centred, true);
    g.setColour (juce::Colour (0xffd0d0d0));
    g.setFont (BrowserAssets::regular (14.0f));
    // The message gets the box less 12 pixels each side, below the 46-pixel heading strip and
    // above the 26-pixel close line. That leaves 48 pixels and at most 3 lines.
    g.drawFittedText (message, box.reduced (12.0f, 0.0f).withTrimmedTop (46.0f).withTrimmedBottom (26.0f).toNearestInt(),
                      juce::Justification::centredTop, 3);
    g.setColour (juce::Colour (0xffa3a3a3));
    g.setFont (BrowserAssets::regular (11.0f));
    g.drawText ("Click to close", box.withTrimmedTop (box.getHeight() - 22.0f), juce::Justification::centred, false);
}

// Releasing the mouse on the notice removes it; no one is told it closed.
void PMNotice::mouseUp (const juce::MouseEvent&)
{
    if (auto* p = getParentComponent())
        p->removeChildComponent (this);
}
