// SPDX-License-Identifier: GPL-3.0-or-later
// The tooltip: placement around a control in its host, the fade, and the nine-piece box.
#include "GuiTestHelpers.h"

#include "DrapelTabs.h"
#include "OBTooltip.h"

namespace
{
    // Drives the fade by calling timerCallback directly and counts ticks until the timer stops.
    // The limit ends the loop if the timer never stops.
    int ticksUntilStopped (OBTooltip& t, int limit = 100)
    {
        int n = 0;
        while (t.isTimerRunning() && n < limit)
        {
            t.timerCallback();
            ++n;
        }
        return n;
    }
} // namespace

TEST (OBTooltipTest, PlacementInTheHostWithSignedDistances)
{
    juce::Component window;
    ContentComponent host;
    juce::Component group, target;
    window.setBounds (0, 0, 500, 400);
    host.setBounds (10, 10, 400, 300);
    group.setBounds (100, 50, 200, 200);
    // In host coordinates the target spans x 120 to 160 and y 80 to 140, since the group adds
    // (100, 50) to its (20, 30).
    target.setBounds (20, 30, 40, 60); // its centre in the host: (140, 110)
    window.addAndMakeVisible (host);
    host.addAndMakeVisible (group);
    group.addAndMakeVisible (target);

    struct Case
    {
        OBPlacement::Placement placement;
        float distance;
        juce::Rectangle<int> bounds;
    };
    // For a 50 × 20 tip, above with distance 2 puts its bottom 2 above the target's top: y = 80 -
    // 2 - 20 = 58, centred at x = 140 - 25 = 115. Distance -30 pushes it 30 into the target, to y
    // 90. Right starts at 160 + 2 = 162, left ends 2 before 120 at x 68, and both are centred at y
    // 110 - 10 = 100.
    const Case cases[] = {
        { OBPlacement::above, 2, { 115, 58, 50, 20 } },     { OBPlacement::above, -30, { 115, 90, 50, 20 } },
        { OBPlacement::right, 2, { 162, 100, 50, 20 } },    { OBPlacement::below, 2, { 115, 142, 50, 20 } },
        { OBPlacement::left, 2, { 68, 100, 50, 20 } },      { OBPlacement::aboveLeft, 2, { 68, 58, 50, 20 } },
        { OBPlacement::belowRight, 2, { 162, 142, 50, 20 } }, { OBPlacement::centre, 2, { 115, 100, 50, 20 } },
    };
    OBTooltip tip;
    for (const auto& c : cases)
    {
        tip.present (&target, 50, 20, c.placement, c.distance, {}, juce::Justification::centred);
        // The tip is parented to the ContentComponent host, not to the outer window or the
        // target's group.
        EXPECT_EQ (tip.getParentComponent(), &host);
        EXPECT_EQ (tip.getBounds(), c.bounds) << c.placement << " " << c.distance;
    }
    EXPECT_EQ (host.getIndexOfChildComponent (&tip), host.getNumChildComponents() - 1) << "front-most";
}

TEST (OBTooltipTest, FadeInStayFadeOutAndReverse)
{
    OBTooltip tip;
    tip.present (nullptr, 10, 10, OBPlacement::above, 2, {}, juce::Justification::centred);
    // Each tick raises the level by 0.1, so ten ticks reach full opacity.
    for (int i = 0; i < 10; ++i)
        tip.timerCallback();
    EXPECT_FLOAT_EQ (tip.getAlpha(), 1.0f) << "fully shown after 10 ticks";
    for (int i = 0; i < 20; ++i)
        tip.timerCallback();
    // The level climbs past full opacity and stops at 1.5 while the timer keeps running.
    EXPECT_NEAR (tip.level, 1.5f, 1e-6f);
    EXPECT_TRUE (tip.isTimerRunning());

    tip.hide();
    for (int i = 0; i < 5; ++i)
        tip.timerCallback();
    EXPECT_FLOAT_EQ (tip.getAlpha(), 1.0f) << "five ticks stay opaque";
    // After hide, the extra 0.5 above 1 holds the tip: 1.5 - 5 × 0.1 = 1.0 still shows opaque,
    // then ten more ticks reach 0 and stop the timer.
    EXPECT_EQ (ticksUntilStopped (tip), 10);
    EXPECT_EQ (tip.getAlpha(), 0.0f);

    // Hidden after one tick: back to 0 in one more, and the timer stops.
    tip.present (nullptr, 10, 10, OBPlacement::above, 2, {}, juce::Justification::centred);
    tip.timerCallback();
    tip.hide();
    // One tick in, the level is 0.1, so one tick down returns it to 0.
    EXPECT_EQ (ticksUntilStopped (tip), 1);

    // A new present during a fade-out turns it round from where it is.
    tip.present (nullptr, 10, 10, OBPlacement::above, 2, {}, juce::Justification::centred);
    for (int i = 0; i < 15; ++i)
        tip.timerCallback();
    tip.hide();
    for (int i = 0; i < 8; ++i)
        tip.timerCallback();
    // Fifteen ticks in reach the 1.5 cap, and eight ticks out leave 0.7. The new present climbs
    // from there to 0.8 instead of restarting at 0.
    const float level = tip.level;
    tip.present (nullptr, 10, 10, OBPlacement::above, 2, {}, juce::Justification::centred);
    tip.timerCallback();
    EXPECT_NEAR (tip.level, level + 0.1f, 1e-5f);
}

TEST (OBTooltipTest, BoxSlicesAndSize)
{
    juce::Image box (juce::Image::ARGB, 30, 30, true);
    // The single coloured pixel at the image's centre becomes the box fill. The slice width is a
    // third of the 30-pixel image, giving 10 × 10 corners.
    box.setPixelAt (15, 15, juce::Colour (0xff123456));
    DrapelTooltip tip;
    tip.setBoxImage (box);
    EXPECT_EQ (tip.sliceWidth, 10.0f);
    EXPECT_EQ (tip.pieces.topLeftCorner.getBounds(), juce::Rectangle<int> (0, 0, 10, 10));
    EXPECT_EQ (tip.pieces.leftEdge.getHeight(), 2);
    EXPECT_EQ (tip.pieces.topEdge.getWidth(), 2);
    EXPECT_EQ (tip.boxFillColour, juce::Colour (0xff123456));

    juce::Component host, target;
    host.setBounds (0, 0, 300, 300);
    target.setBounds (100, 100, 40, 40);
    host.addAndMakeVisible (target);
    // With 60 × 15 content the box comes out 65 × 36, and placement above shows the arrow.
    tip.present (&target, 60, 15, OBPlacement::above, 2, {}, juce::Justification::centred);
    EXPECT_EQ (tip.getWidth(), 65);
    EXPECT_EQ (tip.getHeight(), 36);
    EXPECT_TRUE (tip.showArrow);
}
