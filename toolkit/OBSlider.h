// SPDX-License-Identifier: GPL-3.0-or-later
// Linear faders: the plain slider and the maker's look with an image handle on a thin track.
#pragma once

#include "OBBackgroundElement.h"
#include "OBParameterComponent.h"

class OBAssetManager;

/** A horizontal or vertical fader: one pixel of travel moves the value by 1 / max(length, 60), Alt ten times
    finer; the wheel and a double click act as on knobs. A new slider shows 0.5. */
class OBSlider : public OBParameterComponent, public OBBackgroundElement
{
public:
    OBSlider();

    void paint (juce::Graphics& g) override;

    using OBParameterComponent::setValue;
    void setValue (float v, bool repaintNow) override { OBParameterComponent::setValue (v, repaintNow); }
    void setValueForParamId (int, float v) override { setValue (v, true); }

    /** The plain look: a track and a rounded handle. */
    virtual void drawGeneric (juce::Graphics& g);

    /** Where the handle's top-left corner is at the current value. */
    juce::Point<float> getHandlePosition() const;

    juce::Image handleImage;
    bool horizontal = false;
    float handleHeight = 0.0f, handleWidth = 0.0f;
    float trackThickness = 2.0f;

protected:
    /** One pixel along the fader moves the value by 1 / max(length, 60), a tenth of that when fine. */
    void dragBy (juce::Point<int> delta, bool fine) override;
};

/** The maker's fader: a 14 × 42 (horizontal) or 38 × 18 (vertical) image handle on a grey track. */
class DrapelSlider : public OBSlider
{
public:
    /** Loads both handle images, binds the slider and sets its title and look. */
    void init (int paramId, OBParameterDelegate* delegate, OBAssetManager* assets, juce::String title, bool isHorizontal);

    void paint (juce::Graphics& g) override;

    juce::Image horizontalHandle, verticalHandle;
};
