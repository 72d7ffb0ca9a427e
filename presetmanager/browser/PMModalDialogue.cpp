// SPDX-License-Identifier: GPL-3.0-or-later
#include "PMModalDialogue.h"

#include "BrowserAssets.h"

// The confirm button starts with the 48-pixel Delete pictures, and ask swaps them for each
// question. Both buttons report to this dialogue, which then gives one answer to its own delegate.
PMModalDialogue::PMModalDialogue (juce::Component* parentToShowIn, Delegate* receiver)
    : font (BrowserAssets::regular (14.0f)), parent (parentToShowIn), delegate (receiver)
{
    titleLabel.setFont (font.withHeight (22.0f));
    titleLabel.setJustificationType (juce::Justification::centred);
    messageLabel.setFont (font.withHeight (16.0f));
    messageLabel.setJustificationType (juce::Justification::centred);
    deleteButton.setPictures (BrowserPicture::deleteButton, BrowserPicture::deleteButtonPressed, BrowserPicture::deleteButton, 48.0f, 24.0f);
    cancelButton.setPictures (BrowserPicture::cancelButton, BrowserPicture::cancelButtonPressed, BrowserPicture::cancelButton, 48.0f, 24.0f);
    for (auto* b : { &deleteButton, &cancelButton })
        b->delegate = this;
    for (auto* c : { (juce::Component*) &titleLabel, (juce::Component*) &messageLabel, (juce::Component*) &deleteButton, (juce::Component*) &cancelButton })
        addAndMakeVisible (c);
}

void PMModalDialogue::ask (Question question, const juce::String& heading, const juce::String& message)
{
    dialogId = question;
    // The Overwrite pictures are 56 pixels wide against Delete's 48, and resized reads
    // imageSize.x, so both buttons move when the question changes.
    if (question == replaceQuestion)
        deleteButton.setPictures (BrowserPicture::overwriteButton, BrowserPicture::overwriteButtonPressed, BrowserPicture::overwriteButton, 56.0f, 24.0f);
    else
        deleteButton.setPictures (BrowserPicture::deleteButton, BrowserPicture::deleteButtonPressed, BrowserPicture::deleteButton, 48.0f, 24.0f);
    titleLabel.setText (heading, juce::dontSendNotification);
    messageLabel.setText (message, juce::dontSendNotification);
    // With a null parent the texts and question still change, but the dialogue is neither resized
    // nor added anywhere.
    if (parent != nullptr)
    {
        setBounds (parent->getLocalBounds());
        parent->addAndMakeVisible (this);
    }
    // Called directly because setBounds only triggers resized when the size changes. If a second
    // question used the same parent size, the new confirm width would not be laid out.
    resized();
}

void PMModalDialogue::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xaa000000));
    g.setColour (juce::Colour (0xff333333));
    g.fillRoundedRectangle (getWidth() * 0.5f - 125.0f, getHeight() * 0.5f - 60.0f, 250.0f, 120.0f, 4.0f);
}

void PMModalDialogue::resized()
{
    // The box is 250 by 120, centred. With a 48-wide confirm button it sits at bx+192 and Cancel
    // at bx+134. With 56 it sits at bx+184 and Cancel at bx+126, so the gap stays 10 pixels.
    const int bx = static_cast<int> (getWidth() * 0.5f - 125.0f), by = static_cast<int> (getHeight() * 0.5f - 60.0f);
    const int confirmWidth = static_cast<int> (deleteButton.imageSize.x);
    deleteButton.setBounds (bx + 240 - confirmWidth, by + 86, confirmWidth, 24);
    cancelButton.setBounds (bx + 134 - (confirmWidth - 48), by + 86, 48, 24);
    titleLabel.setBounds (bx + 5, by + 10, 240, 20);
    messageLabel.setBounds (bx + 5, by + 45, 240, 15);
}

void PMModalDialogue::buttonClick (PMSimpleButton* button)
{
    // The answer is 1 only for deleteButton, whichever picture it shows, so Overwrite also answers
    // 1. The two indices are whatever the caller stored in the fields; the file field is not
    // passed.
    if (delegate != nullptr)
        delegate->modalViewResponse (dialogId, button == &deleteButton ? 1 : 0, categoryIndex, presetIndex);
    // The delegate hears the answer before removal. The dialogue removes itself from its current
    // parent, not necessarily from `parent`.
    if (auto* p = getParentComponent())
        p->removeChildComponent (this);
}
