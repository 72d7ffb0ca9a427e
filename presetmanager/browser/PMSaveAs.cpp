// SPDX-License-Identifier: GPL-3.0-or-later
#include "PMSaveAs.h"

#include "BrowserAssets.h"

// A password character of 0 means typed text is shown as is. The background, outlines and shadow
// are transparent so the light field PMSaveAs paints shows through.
PMTextInput::PMTextInput() : juce::TextEditor ({}, 0)
{
    setMultiLine (false);
    setFont (BrowserAssets::regular (18.0f));
    setColour (backgroundColourId, juce::Colour (0x00000000));
    setColour (textColourId, juce::Colour (0xff3d3d3d));
    setColour (highlightColourId, juce::Colour (0xff3d3d3d));
    setColour (highlightedTextColourId, juce::Colour (0xffeeeeee));
    setColour (juce::CaretComponent::caretColourId, juce::Colour (0xff3d3d3d));
    setColour (outlineColourId, juce::Colour (0x00000000));
    setColour (focusedOutlineColourId, juce::Colour (0x00000000));
    setColour (shadowColourId, juce::Colour (0x00000000));
}

// Cancel has no disabled picture, so it would draw nothing if disabled. Overwrite reuses its
// normal picture when disabled.
PMSaveAs::PMSaveAs (Delegate* receiver) : captionImage (BrowserAssets::picture (BrowserPicture::presetNameCaption)), delegate (receiver)
{
    textInput.addListener (this);
    cancelButton.setPictures (BrowserPicture::cancelButton, BrowserPicture::cancelButtonPressed, BrowserPicture::none, 48.0f, 24.0f);
    saveButton.setPictures (BrowserPicture::dialogSaveButton, BrowserPicture::dialogSaveButtonPressed, BrowserPicture::dialogSaveButtonDisabled, 56.0f, 24.0f);
    overwriteButton.setPictures (BrowserPicture::overwriteButton, BrowserPicture::overwriteButtonPressed, BrowserPicture::overwriteButton, 56.0f, 24.0f);
    for (auto* b : { &cancelButton, &saveButton, &overwriteButton })
    {
        b->delegate = this;
        addAndMakeVisible (b);
    }
    addAndMakeVisible (textInput);
}

// Taking the new state frees any earlier pending one. categoryIndex is not reset here, so the
// caller sets it. Validation runs directly so the buttons and hint match the starting name before
// the dialog is seen.
void PMSaveAs::open (juce::Component* parent, std::unique_ptr<juce::MemoryBlock> state, const juce::String& name)
{
    pendingState = std::move (state);
    failure.clear();
    hint.clear();
    textInput.setText (name, true);
    validateTextAndSetStates();
    if (parent != nullptr)
    {
        setBounds (parent->getLocalBounds());
        parent->addAndMakeVisible (this);
    }
    textInput.selectAll();
    // Focus is only grabbed when the dialog is actually showing, for example not when the parent
    // was null.
    if (isShowing())
        textInput.grabKeyboardFocus();
}

void PMSaveAs::validateTextAndSetStates()
{
    const auto text = textInput.getText();
    const bool wasEnabled = saveButton.enabled;
    // Names shorter than 2 characters skip checkSaveTitle and count as acceptable here; the length
    // test below still disables Save.
    const auto check = delegate != nullptr && text.length() >= 2 ? delegate->checkSaveTitle (text) : juce::Result::ok();
    // After a failed check the trimmed text is used, so a failure never shows a hint. Trimming
    // alone gives no hint either; only a different title from titleSavedAs does.
    const auto listedAs = delegate != nullptr && check.wasOk() ? delegate->titleSavedAs (text) : text.trim();
    const auto newHint = listedAs != text.trim() ? "Saved as \"" + listedAs + "\"" : juce::String();
    // A repaint happens only when a message changes. When the check passes its error message is
    // empty, so the next edit clears a failure left by a save.
    if (check.getErrorMessage() != failure || newHint != hint)
    {
        failure = check.getErrorMessage();
        hint = newHint;
        repaint();
    }

    // There are three states: too short or refused shows Save disabled, a taken title shows
    // Overwrite in Save's place, and anything else enables Save. doesTitleExist gets the untrimmed
    // text.
    if (text.length() < 2 || check.failed())
    {
        saveButton.setVisible (true);
        saveButton.enabled = false;
        overwriteButton.setVisible (false);
    }
    else if (delegate != nullptr && delegate->doesTitleExist (categoryIndex, text))
    {
        overwriteButton.setVisible (true);
        saveButton.setVisible (false);
        saveButton.enabled = false;
    }
    else
    {
        overwriteButton.setVisible (false);
        saveButton.setVisible (true);
        saveButton.enabled = true;
    }
    // enabled is set directly rather than through setButtonEnabled, so the repaint on a change is
    // done here.
    if (wasEnabled != saveButton.enabled)
        saveButton.repaint();
}

void PMSaveAs::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    g.fillAll (juce::Colour (0xaa000000));
    g.setColour (juce::Colour (0xff333333));
    // The panel is 214 by 78. The light field at 9.6 above centre is 200 by 24, the same rectangle
    // resized gives the text editor, and the caption sits 11 pixels above it.
    g.fillRoundedRectangle (w * 0.5f - 107.0f, h * 0.5f - 28.0f, 214.0f, 78.0f, 4.0f);
    g.setColour (juce::Colour (0xffeeeeee));
    g.fillRoundedRectangle (w * 0.5f - 100.0f, h * 0.5f - 9.6f, 200.0f, 24.0f, 4.0f);
    if (captionImage.isValid())
        g.drawImage (captionImage, { w * 0.5f - 100.0f, h * 0.5f - 9.6f - 11.0f, 53.0f, 7.0f });

    // A failure takes precedence over a hint. Both are drawn at centre+54, 4 pixels below the
    // panel's bottom at centre+50, over the dimmed backdrop, in up to 2 lines.
    if (failure.isNotEmpty() || hint.isNotEmpty())
    {
        g.setColour (failure.isNotEmpty() ? juce::Colour (0xffff8a80) : juce::Colour (0xffcccccc));
        g.setFont (BrowserAssets::regular (13.0f));
        g.drawFittedText (failure.isNotEmpty() ? failure : hint,
                          juce::Rectangle<int> (static_cast<int> (w * 0.5f - 107.0f), static_cast<int> (h * 0.5f + 54.0f), 214, 32),
                          juce::Justification::centredTop, 2);
    }
}

void PMSaveAs::resized()
{
    const float x0 = getWidth() * 0.5f - 100.0f, y0 = getHeight() * 0.5f - 9.6f;
    // Save and Overwrite share one rectangle, right-aligned with the field and 5 pixels below it,
    // and only one is visible at a time. Cancel ends 8 pixels to the left of them.
    saveButton.setBounds (static_cast<int> (x0 + 144.0f), static_cast<int> (y0 + 29.0f), 56, 24);
    overwriteButton.setBounds (saveButton.getBounds());
    cancelButton.setBounds (static_cast<int> (x0 + 88.0f), static_cast<int> (y0 + 29.0f), 48, 24);
    textInput.setBounds (juce::roundToInt (x0), juce::roundToInt (y0), 200, 24);
}

void PMSaveAs::textEditorTextChanged (juce::TextEditor&)
{
    validateTextAndSetStates();
}

void PMSaveAs::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Return saves a new name; it never overwrites.
    if (saveButton.isVisible() && saveButton.enabled)
        buttonClick (&saveButton);
}

void PMSaveAs::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    // Escape behaves exactly like Cancel: the state is released and the delegate is told.
    buttonClick (&cancelButton);
}

void PMSaveAs::buttonClick (PMSimpleButton* button)
{
    if (button == &saveButton || button == &overwriteButton)
    {
        // Nothing is saved without a delegate or a pending state, so a second Save after a success
        // does nothing.
        if (delegate == nullptr || pendingState == nullptr)
            return;
        // The raw field text is passed, not the trimmed or listed title.
        const auto result = delegate->saveAsSaveFile (categoryIndex, textInput.getText(), pendingState.get());
        // On failure the state is kept and the reason shown, so the user can try another name.
        if (result.failed())
        {
            failure = result.getErrorMessage();
            repaint();
            return;
        }
        pendingState.reset();
    }
    else if (button == &cancelButton)
    {
        // The state is released even when there is no delegate to tell.
        pendingState.reset();
        if (delegate != nullptr)
            delegate->saveAsCanceled();
    }
}
