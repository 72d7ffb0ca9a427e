// SPDX-License-Identifier: GPL-3.0-or-later
// The preset name in the instrument window, between previous and next arrows; a click opens the browser.
#pragma once

#include "PMSimpleButton.h"
#include "PresetManagerModel.h"

/** Shows the current preset's title (dimmed colour when it is no catalogue entry) centred over its width. */
class PMRevealButton : public juce::Component, public PMSimpleButton::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void revealButtonClicked() = 0;
        virtual void nextPresetButtonClicked() = 0;
        virtual void prevPresetButtonClicked() = 0;
        virtual bool canSelectNextPreset() = 0;
        virtual bool canSelectPrevPreset() = 0;
    };

    /** The look the editor hands over. */
    struct Settings
    {
        juce::Font font;
        float fontHeight = 14.0f;
        juce::Image backgroundImage;
        juce::Colour textColours[2];
        juce::Image images[6]; // previous normal, pressed, disabled; next normal, pressed, disabled
        juce::Point<float> arrowSize;
        bool showArrows = true;
    };

    explicit PMRevealButton (const Settings& settings);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClick (PMSimpleButton* button) override;

    juce::Font font;
    juce::Image backgroundImage;
    juce::Colour textColours[2];
    juce::Image images[6];
    juce::Point<float> arrowSize;
    bool showArrows;
    juce::Justification justification { juce::Justification::centred };
    bool pressed = false;
    Delegate* delegate = nullptr;
    PresetManagerModel::Preset preset;
    PMSimpleButton prevButton, nextButton;
    juce::Point<int> textOffset;
};
