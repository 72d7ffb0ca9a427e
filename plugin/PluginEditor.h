// SPDX-License-Identifier: GPL-3.0-or-later
// Orvel's window: the nine controls, the panel artwork, both layouts and the value texts.
#pragma once

#include "DrapelEditor.h"
#include "DrapelPlate.h"
#include "DrapelXYPad.h"
#include "OBImageKnob.h"
#include "OBSlider.h"

class OrvelAudioProcessor;

/** The instrument panel on the maker's editor frame. */
class OrvelAudioProcessorEditor : public DrapelEditor
{
public:
    explicit OrvelAudioProcessorEditor (OrvelAudioProcessor& processor);
    ~OrvelAudioProcessorEditor() override;

    juce::String getTooltipString (int index, float normalisedValue) override;
    juce::String getLongestTooltipString (int index) override;
    float getToolTipOffset (OBParameterComponent* component) override;
    void layoutForDefualtSize() override;
    void layoutForSmallSize() override;

    /** The controls, in the order they are added (and composed, and stacked). */
    enum Control
    {
        wobble,
        phase,
        decay,
        eq,
        low,
        mid,
        high,
        air,
        volume,
        meterPair,
        numControls
    };

    /** Where a control sits in one layout: its rectangle (a knob's width and height come from its image size),
        a knob's image size, and a slider's title placement and offset or the EQ plate's lines. */
    struct Place
    {
        float x, y, w, h;
        int knobSize;        // −1: not a resizeable knob
        int titlePlacement;  // −1: as it is
        juce::Point<float> titleOffset;
        bool showLines;
    };

    /** The two layouts, by control. */
    static const Place defaultLayout[numControls];
    static const Place smallLayout[numControls];

    /** The component of a control. */
    juce::Component& control (Control c);

    /** The control that edits a parameter (the pad for both of its axes; null outside the parameters). */
    OBParameterComponent* controlFor (int parameterIndex);

    DrapelXYPad wobblePad;
    DrapelSlider phaseSlider;
    DrapelSlider decaySlider;
    EQPlate eqPlate;
    ResizeableDrapelKnob lowKnob, midKnob, highKnob;
    DrapelKnob airKnob;
    ResizeableDrapelKnob volumeKnob;
    OrvelAudioProcessor& orvelProcessor;

private:
    /** Places every control as a layout's table says, in table order. */
    void applyLayout (const Place (&layout)[numControls]);
};
