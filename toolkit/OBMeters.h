// SPDX-License-Identifier: GPL-3.0-or-later
// LED level meters: one column or row of LEDs, and the maker's stereo pair.
#pragma once

#include "OBBackgroundElement.h"

/** An LED meter showing a level in decibels; LED 0 (at the bottom, or left) stands for −100 dB. */
class OBMeters : public juce::Component, public OBBackgroundElement
{
public:
    /** The decibel threshold LED i stands for: 105 × √(i / count) − 100. */
    static float ledThreshold (int i, int count) noexcept;

    /** Which LED picture LED i shows at a level: 0 green, 1 yellow, 2 red, 3 off. */
    static int ledKind (int i, int count, float levelDb) noexcept;

    void paint (juce::Graphics& g) override;
    void resized() override {}

    /** The fallback LED: a filled circle in green, yellow, red or dark grey. */
    virtual void drawGenericLed (juce::Graphics& g, juce::Rectangle<float> area, int kind);

    juce::Image greenLed, yellowLed, redLed, offLed;
    float ledSize = 4.0f;
    bool horizontal = false;
    int ledCount = 0;
    float levelDb = -100.0f;
};

/** Two meters side by side, left and right, with a two-pixel gap. */
class DrapelMeters : public juce::Component
{
public:
    void resized() override;

    OBMeters left, right;
};
