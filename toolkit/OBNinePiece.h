// SPDX-License-Identifier: GPL-3.0-or-later
// A box image cut into four corners, four stretchable edges and a centre colour, drawn at any size.
#pragma once

#include <juce_graphics/juce_graphics.h>

/** The nine pieces of a box image: corners and edges a third of the image each way, edge strips two pixels
    long (the left one starting two rows above the middle, the right one a row above it), and the centre
    colour from the middle pixel. A null image gives empty pieces, a slice size of 0 and transparent black. */
struct OBNinePiece
{
    juce::Image topEdge, leftEdge, rightEdge, bottomEdge;
    juce::Image topLeftCorner, topRightCorner, bottomLeftCorner, bottomRightCorner;
    float sliceWidth = 0.0f, sliceHeight = 0.0f;
    juce::uint32 centreColour = 0;

    /** Cuts the pieces from a box image. */
    static OBNinePiece cut (const juce::Image& box);

    /** Each piece stretched into its cell of a box (x, y, w, h) with corners s × s, in the order top-left, top,
        top-right, right, bottom-right, bottom, bottom-left, left (null pieces skipped), then the centre filled
        with a colour. */
    void draw (juce::Graphics& g, juce::Rectangle<float> box, float s, juce::Colour centre) const;
};
