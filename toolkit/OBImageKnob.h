// SPDX-License-Identifier: GPL-3.0-or-later
// Rotary knobs: one rotating image (or a drawn disc), the maker's knob, and the knob with every size preloaded.
#pragma once

#include "OBBackgroundElement.h"
#include "OBParameterComponent.h"

class OBAssetManager;

/** A knob that rotates its front image through ±135°; without the image it draws a disc with a dot. Dragging
    up raises the value, Alt makes it ten times finer; the wheel steps it; a double click resets it. */
class OBImageKnob : public OBParameterComponent, public OBBackgroundElement
{
public:
    OBImageKnob();

    void paint (juce::Graphics& g) override;
    void resized() override {}

    using OBParameterComponent::setValue;

    /** Stores and repaints only a value that differs from the shown one. */
    void setValue (float v, bool repaintNow) override;
    void setValueForParamId (int, float v) override { setValue (v, true); }

    /** (2v − 1) × the half sweep, in radians, 0 pointing up, clockwise. */
    virtual float getRotationAngleForValue (float v) const;

    /** The fallback look: a dark disc with a light dot at angle π − a from the bottom. */
    virtual void drawGeneric (juce::Graphics& g, float a);

    juce::Image frontImage;
    float rotationRange;

protected:
    /** Up raises the value: 0.45 of the vertical pixels over max(height, 60), a tenth of that when fine. */
    void dragBy (juce::Point<int> delta, bool fine) override;
};

/** The maker's knob, placed by its top-left corner at its display size (half its image's pixel size). */
class DrapelKnob : public OBImageKnob
{
public:
    /** Bounds (x, y, display width, display height), each truncated. */
    virtual void setPosition (float x, float y);

    int sizeIndex = 0;
    int marksIndex = 0;
    float displayWidth = 0.0f, displayHeight = 0.0f;
};

/** A knob with its images preloaded in four sizes and six kinds of scale marking, so a layout switch reads
    nothing. */
class ResizeableDrapelKnob : public DrapelKnob
{
public:
    static constexpr int numSizes = 4;
    static constexpr int numMarks = 6;

    /** Loads all 28 images (front, then six markings, per size) and binds the knob to a parameter. */
    void init (int paramId, OBParameterDelegate* delegate, OBAssetManager* assets, const juce::String& title);

    /** Picks a size and a marking (their images), then places the knob. */
    void chooseSize (int newSizeIndex, int newMarksIndex, float x, float y);

    /** Bounds (x, y, half the front image's pixel size at the current size). */
    void setPosition (float x, float y) override;

    /** "XS", "S", "M", "L" (empty for other indices). */
    static juce::String getSizeIdStr (int size);

    /** "knob_" + size + "_" + marking + ".png" (empty for indices outside the tables). */
    static juce::String getBackImageName (int size, int marks);

    juce::Image images[numSizes][numMarks + 1];
    OBLabelProperties titleLabel;
};
