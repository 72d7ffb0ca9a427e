// SPDX-License-Identifier: GPL-3.0-or-later
// How a component contributes a background image, a foreground drawing and a title to the composed background.
#pragma once

#include "OBLabelProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OBDynamicImage;

/** The static layer of a control, drawn once per layout into the double-resolution background. An element
    draws with an area (its component's bounds doubled, in its parent's coordinates) and an offset (its
    position in the canvas, doubled). */
class OBBackgroundElement
{
public:
    virtual ~OBBackgroundElement() = default;

    /** The background image at its native size, centred on the area at the offset. */
    virtual void drawBackground (juce::Graphics& g, const juce::Rectangle<float>& area, const juce::Point<float>& offset);

    /** The title, placed and justified by the label's placement. */
    virtual void drawTitle (juce::Graphics& g, const juce::Rectangle<float>& area, const juce::Point<float>& offset);

    /** Whatever lies between background and title; nothing by default. */
    virtual void drawForeground (juce::Graphics& g, const juce::Rectangle<float>& area, const juce::Point<float>& offset);

    /** Draws this element of the component `self` into the canvas at (x, y): background, foreground, title. */
    virtual void drawExternalBackground (juce::Component* self, float x, float y, OBDynamicImage* canvas);

    /** The title's box (empty without a title). */
    virtual juce::Rectangle<float> getTitleBounds (const juce::Rectangle<float>& area, const juce::Point<float>& offset);

    /** Everything this element writes on the panel besides its control: the ink of its title as drawn, and any
        decoration that belongs to it (empty when nothing is drawn). Tooltips keep clear of it. */
    virtual juce::Rectangle<float> getLabelBounds (const juce::Rectangle<float>& area, const juce::Point<float>& offset);

    /** Sets the background image, then the title and every field of the label. */
    virtual void initBackgroundDrawing (const juce::Image& image, const juce::String& newTitle, const OBLabelProperties& newLabel);

    /** Sets the background image and its pixel size. */
    virtual void setBackgroundImage (const juce::Image& image);

    /** The JUCE justification of a title at a placement. */
    static juce::Justification justificationFor (int placement) noexcept;

    OBLabelProperties label;
    juce::Image backgroundImage;
    juce::String title;
    juce::Point<float> backgroundSize;
};
