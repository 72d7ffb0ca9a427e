// SPDX-License-Identifier: GPL-3.0-or-later
// The composed background: title boxes per placement, the layer walk, the canvas and its pixel filter.
#include "GuiTestHelpers.h"

#include "OBBackground.h"
#include "OBBackgroundElement.h"
#include "OBDynamicImage.h"

namespace
{
    // Test element that paints a single opaque colour, so a canvas pixel shows which element
    // reached it last.
    struct Element : juce::Component, OBBackgroundElement
    {
        explicit Element (juce::uint32 argb = 0) : colour (argb) {}
        void drawBackground (juce::Graphics& g, const juce::Rectangle<float>&, const juce::Point<float>& offset) override
        {
            // A 2 × 2 block of canvas pixels at the offset shows where and in which order elements were drawn.
            g.setColour (juce::Colour (colour));
            g.fillRect (offset.x, offset.y, 2.0f, 2.0f);
        }
        juce::uint32 colour;
    };
} // namespace

TEST (OBBackgroundElementTest, TitleBoxPerPlacement)
{
    OBBackgroundElement e;
    e.title = "TITLE";
    e.label.fontHeight = 24.0f;
    e.label.font = juce::Font (24.0f);
    const float tw = e.label.font.getStringWidthFloat ("TITLE");
    const float th = 29.0f;
    const juce::Rectangle<float> area (7.0f, 9.0f, 80.0f, 60.0f); // x and y of the area are not used
    const juce::Point<float> offset (100.0f, 40.0f);

    struct Case
    {
        int placement;
        float x, y;
        int justification;
    };
    // Expected boxes for an 80 × 60 area at offset (100, 40). Centred placements start at 140 (100
    // + 80 / 2) less half the text width. Above ends at 40 − th, below starts at 100 (40 + 60),
    // right starts at 180 and left ends at 100. Side placements centre on 70 (40 + 60 / 2). The
    // unknown placement 42 gives a box at the origin with the centre's justification.
    const Case cases[] = {
        { OBPlacement::above, 140 - tw / 2, 40 - th, 20 },       { OBPlacement::right, 180, 70 - th / 2, 33 },
        { OBPlacement::below, 140 - tw / 2, 100, 12 },           { OBPlacement::left, 100 - tw, 70 - th / 2, 34 },
        { OBPlacement::aboveLeft, 100, 40 - th, 17 },            { OBPlacement::aboveRight, 180 - tw, 40 - th, 18 },
        { OBPlacement::belowLeft, 100, 100, 9 },                 { OBPlacement::belowRight, 180 - tw, 100, 10 },
        { OBPlacement::centre, 140 - tw / 2, 70 - th / 2, 36 },  { 42, 0, 0, 36 },
    };
    for (const auto& c : cases)
    {
        e.label.placement = c.placement;
        e.label.titleOffset = { 0.0f, 0.0f };
        EXPECT_EQ (e.getTitleBounds (area, offset), juce::Rectangle<float> (c.x, c.y, tw, th)) << c.placement;
        EXPECT_EQ (OBBackgroundElement::justificationFor (c.placement).getFlags(), c.justification) << c.placement;

        e.label.titleOffset = { 3.0f, -4.0f };
        // titleOffset moves the whole box by its own amounts, here 3 right and 4 up, without
        // changing its size.
        EXPECT_EQ (e.getTitleBounds (area, offset), juce::Rectangle<float> (c.x + 3, c.y - 4, tw, th)) << c.placement;
    }

    e.title.clear();
    // With no title the box is empty and sits at the origin rather than at its placement.
    EXPECT_TRUE (e.getTitleBounds (area, offset).isEmpty());
    EXPECT_EQ (e.getTitleBounds (area, offset).getPosition(), juce::Point<float> (0, 0));
}

TEST (OBBackgroundElementTest, LayerWalkSkipsInvisibleSubtreesKeepsOrderAndAddsOffsets)
{
    juce::Component root;
    Element first (0xffff0000), second (0xff00ff00), inner (0xff0000ff), hidden (0xffffff00), insideHidden (0xff00ffff);
    juce::Component plain; // no element itself, but its children are walked
    root.setBounds (0, 0, 100, 100);
    first.setBounds (10, 10, 20, 20);
    second.setBounds (10, 10, 20, 20); // same place, drawn later: it wins
    plain.setBounds (30, 20, 40, 40);
    inner.setBounds (5, 6, 10, 10);
    hidden.setBounds (60, 60, 10, 10);
    insideHidden.setBounds (1, 1, 5, 5);
    // The order of addition sets the paint order: first, second, plain (holding inner), then
    // hidden.
    for (auto* c : { (juce::Component*) &first, (juce::Component*) &second, &plain, (juce::Component*) &hidden })
        root.addAndMakeVisible (c);
    plain.addAndMakeVisible (inner);
    hidden.addAndMakeVisible (insideHidden);
    hidden.setVisible (false);

    OBDynamicImage canvas (200, 200);
    // Each child's position is added to its parent's, and the canvas gets twice the sum. So first
    // and second at (10, 10) land at pixel (20, 20), and inner at (30 + 5, 20 + 6) lands at (70,
    // 52). Hidden would land at (120, 120) and insideHidden at (122, 122).
    OBBackground::paintLayer (root.getChildren(), &canvas, 0.0f, 0.0f);

    EXPECT_EQ (canvas.image.getPixelAt (20, 20).getARGB(), 0xff00ff00u) << "later children draw over earlier ones";
    EXPECT_EQ (canvas.image.getPixelAt (2 * (30 + 5), 2 * (20 + 6)).getARGB(), 0xff0000ffu) << "offsets accumulate, doubled";
    EXPECT_EQ (canvas.image.getPixelAt (120, 120).getAlpha(), 0) << "an invisible element is left out";
    EXPECT_EQ (canvas.image.getPixelAt (122, 122).getAlpha(), 0) << "and so is everything inside it";
}

TEST (OBBackgroundElementTest, CanvasFadesPremultipliesAndClamps)
{
    OBDynamicImage canvas (4, 3);
    canvas.setPixel (1, 1, 0x03c81408); // alpha 3, colour bytes 200, 20, 8
    // fadeSurface lowered each colour byte by 10, stopping at zero (200 to 190, 20 to 10, 8 to 0),
    // and took alpha 3 down to 0.
    canvas.fadeSurface (10, 5);
    EXPECT_EQ (*reinterpret_cast<juce::uint32*> (canvas.pixels->getPixelPointer (1, 1)), 0x00be0a00u);

    struct Case
    {
        juce::uint32 argb, premultiplied;
    };
    // Each colour byte is scaled by alpha / 255: with alpha 0x80 the byte 255 comes out as 128,
    // and with alpha 0x40 (64) the bytes 32, 64 and 128 come out as 8, 16 and 32. Alpha 0 zeroes
    // the colour entirely.
    const Case cases[] = { { 0xffffffff, 0xffffffff }, { 0x80ff0000, 0x80800000 }, { 0x00ffffff, 0x00000000 }, { 0x40204080, 0x40081020 } };
    for (const auto& c : cases)
    {
        canvas.setColour (c.argb);
        EXPECT_EQ (canvas.colour, c.argb);
        EXPECT_EQ (canvas.premultipliedColour, c.premultiplied) << std::hex << c.argb;
    }

    canvas.setColour (0xff102030);
    canvas.setPixel (-5, 99); // clamped into the corner
    // In a 4 × 3 canvas the clamp moves x = −5 to 0 and y = 99 to 2, the last row.
    EXPECT_EQ (*reinterpret_cast<juce::uint32*> (canvas.pixels->getPixelPointer (0, 2)), 0xff102030u);

    canvas.clearSurface();
    EXPECT_EQ (*reinterpret_cast<juce::uint32*> (canvas.pixels->getPixelPointer (0, 2)), 0u);
}
