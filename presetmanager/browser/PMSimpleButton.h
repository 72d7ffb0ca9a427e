// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's picture button: normal, pressed and disabled pictures drawn at a fixed size, or a caption.
#pragma once

#include "BrowserPicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A button that clicks when pressed and released inside; a disabled button ignores the mouse. */
class PMSimpleButton : public juce::Component
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void buttonClick (PMSimpleButton* button) = 0;
    };

    /** Sets the three pictures (BrowserPicture::none for none) and the size they are drawn at. */
    void setPictures (BrowserPicture normal, BrowserPicture pressedPicture, BrowserPicture disabled, float width, float height);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    /** Enables or disables the button, repainting when that changes. */
    void setButtonEnabled (bool shouldBeEnabled);

    juce::String text;
    juce::Image normalImage, pressedImage, disabledImage;
    juce::Point<float> imageSize;
    Delegate* delegate = nullptr;
    bool enabled = true;
    bool pressed = false;
};
