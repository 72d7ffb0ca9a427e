// SPDX-License-Identifier: GPL-3.0-or-later
// The value tooltip: a fading box placed next to a control inside the nearest tooltip host.
#pragma once

#include "OBLabelProperties.h"
#include "OBNinePiece.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A tooltip that fades in when presented and out when hidden, 16 ms a step; it takes no mouse clicks. */
class OBTooltip : public juce::Component, public juce::Timer
{
public:
    OBTooltip();

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    virtual void drawBackground (juce::Graphics& g);
    virtual void drawText (juce::Graphics& g);

    /** Attaches the tooltip to the host of target (the nearest OBTooltipParent, else the target's outermost
        component below its top level), places it width × height at a placement and signed distance around
        the target, clears the text and starts the fade-in. */
    virtual void present (juce::Component* target, int width, int height, OBPlacement::Placement placement, float distance,
                          juce::Point<float> offset, juce::Justification justification);

    /** Starts the fade-out (the owner's hide). */
    void hide() { showing = false; }

    float outlineThickness = 0.5f;
    bool showing = false;
    juce::String text;
    juce::Colour textColour { 0xa0000000 };
    juce::Colour fillColour { 0xd0ffffe0 };
    juce::Colour outlineColour { 0xa0000000 };
    juce::Font font;
    float level = 0.0f;
    float fadeStep = 0.1f;
    float cornerSize = 2.0f;
    int justification = juce::Justification::centred;
};

/** The maker's tooltip: a nine-piece dark box with a pointer arrow under it. */
class DrapelTooltip : public OBTooltip
{
public:
    void drawBackground (juce::Graphics& g) override;
    void drawText (juce::Graphics& g) override;

    /** As the base, five pixels wider and 36 pixels high, with the arrow shown. */
    void present (juce::Component* target, int width, int height, OBPlacement::Placement placement, float distance,
                  juce::Point<float> offset, juce::Justification justification) override;

    /** Cuts the box image into its pieces and takes its centre colour. */
    void setBoxImage (const juce::Image& box);

    juce::Colour boxFillColour { 0x00000000 };
    OBNinePiece pieces;
    bool showArrow = false;
    juce::Image arrowImage;
    float sliceWidth = 0.0f, sliceHeight = 0.0f;
    juce::Font boxFont;
};
