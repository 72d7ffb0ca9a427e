// SPDX-License-Identifier: GPL-3.0-or-later
#include "OBNinePiece.h"

OBNinePiece OBNinePiece::cut (const juce::Image& box)
{
    OBNinePiece p;
    if (! box.isValid())
        return p;

    const int w = box.getWidth(), h = box.getHeight();
    // A 30 × 30 box gives 10 × 10 corners; remainders of the division fall into the middle third.
    const int a = w / 3, b = h / 3;
    const auto slice = [&box] (int x, int y, int sw, int sh) {
        // Zero-sized slices from tiny images give null pieces; createCopy detaches each piece from
        // the box's pixels.
        return sw > 0 && sh > 0 ? box.getClippedImage ({ x, y, sw, sh }).createCopy() : juce::Image();
    };

    p.sliceWidth = static_cast<float> (a);
    p.sliceHeight = static_cast<float> (b);
    p.topLeftCorner = slice (0, 0, a, b);
    // Edge strips are only 2 px long and get stretched along the whole side when drawn.
    p.leftEdge = slice (0, h / 2 - 2, a, 2);
    p.bottomLeftCorner = slice (0, 2 * b, a, b);
    p.topEdge = slice (w / 2 - 1, 0, 2, b);
    p.bottomEdge = slice (w / 2 - 1, 2 * b, 2, b);
    p.topRightCorner = slice (2 * a, 0, a, b);
    p.rightEdge = slice (2 * a, h / 2 - 1, a, 2);
    p.bottomRightCorner = slice (2 * a, 2 * b, a, b);
    // The centre colour comes from the single middle pixel.
    p.centreColour = box.getPixelAt (w / 2, h / 2).getARGB();
    return p;
}

void OBNinePiece::draw (juce::Graphics& g, juce::Rectangle<float> box, float s, juce::Colour centre) const
{
    const float x = box.getX(), y = box.getY(), w = box.getWidth(), h = box.getHeight();
    const auto put = [&g] (const juce::Image& piece, float px, float py, float pw, float ph) {
        // Null pieces and cells of zero or negative size are skipped, so boxes narrower than 2s
        // drop their edges.
        if (piece.isValid() && pw > 0.0f && ph > 0.0f)
            g.drawImage (piece, { px, py, pw, ph });
    };

    // Corners are drawn at s × s whatever the slice size, stretching or shrinking the cut pieces.
    put (topLeftCorner, x, y, s, s);
    put (topEdge, x + s, y, w - 2 * s, s);
    put (topRightCorner, x + w - s, y, s, s);
    put (rightEdge, x + w - s, y + s, s, h - 2 * s);
    put (bottomRightCorner, x + w - s, y + h - s, s, s);
    put (bottomEdge, x + s, y + h - s, w - 2 * s, s);
    put (bottomLeftCorner, x, y + h - s, s, s);
    put (leftEdge, x, y + s, s, h - 2 * s);

    g.setColour (centre);
    g.fillRect (juce::Rectangle<float> (x + s, y + s, w - 2 * s, h - 2 * s));
}
