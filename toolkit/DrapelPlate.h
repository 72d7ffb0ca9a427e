// SPDX-License-Identifier: GPL-3.0-or-later
// The maker's panel plate: a nine-piece panel image with a title, and the EQ plate with its lines image.
#pragma once

#include "OBBackgroundElement.h"
#include "OBNinePiece.h"

class OBAssetManager;

/** A scale-9 panel drawn into the composed background; it takes no mouse clicks. */
class DrapelPlate : public juce::Component, public OBBackgroundElement
{
public:
    /** Loads and slices "scale9_panel.png". */
    void init (OBAssetManager* assets);

    /** The panel's pieces stretched over the area (its own x and y, not the offset), the centre filled. */
    void drawBackground (juce::Graphics& g, const juce::Rectangle<float>& area, const juce::Point<float>& offset) override;

    /** The element's title, when shown. */
    void drawTitle (juce::Graphics& g, const juce::Rectangle<float>& area, const juce::Point<float>& offset) override;

    /** The title when shown. */
    juce::Rectangle<float> getLabelBounds (const juce::Rectangle<float>& area, const juce::Point<float>& offset) override;

    juce::uint32 centreColour = 0;
    OBNinePiece pieces;
    float cornerWidth = 0.0f, cornerHeight = 0.0f;
    bool showPanel = true;
    bool showTitle = true;
};

/** A plate whose foreground is a lines image hanging from the middle of its title box. */
class EQPlate : public DrapelPlate
{
public:
    void drawForeground (juce::Graphics& g, const juce::Rectangle<float>& area, const juce::Point<float>& offset) override;

    /** The title and, when shown, the lines. */
    juce::Rectangle<float> getLabelBounds (const juce::Rectangle<float>& area, const juce::Point<float>& offset) override;

    juce::Image linesImage;
    bool showLines = true;

private:
    /** Where the lines image lies (empty when it is not drawn). */
    juce::Rectangle<float> linesBounds (const juce::Rectangle<float>& area, const juce::Point<float>& offset);
};
