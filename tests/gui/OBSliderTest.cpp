// SPDX-License-Identifier: GPL-3.0-or-later
// Faders and the XY pad: drag divisors, handle positions, the pad's two axes and its refresh.
#include "GuiTestHelpers.h"

#include "DrapelXYPad.h"
#include "OBSlider.h"

// Each case drags a fader from start and expects end, so the test pins how many pixels make up a
// full sweep on each axis.
TEST (OBSliderTest, DragDivisorsAndHandlePositions)
{
    RecordingDelegate delegate;
    DrapelSlider slider;
    slider.init (3, &delegate, nullptr, "L/R PHASE", true);
    EXPECT_EQ (slider.getValue(), 0.5f) << "a new slider shows 0.5";

    struct Case
    {
        bool horizontal;
        int length, pixels; // right or up
        bool alt;
        float start, end;
    };
    // For example, 87 of 174 pixels is half the length and moves 0.5. With alt, the same drag
    // moves a tenth (0.05), and 870 pixels are needed for 0.5. A 118-high fader moves 0.5 for 59
    // pixels, and -200 pixels from 0.5 stop at 0. On a 50-high fader, 30 pixels give 0.5, where
    // 30/50 would be 0.6.
    const Case cases[] = {
        { true, 174, 87, false, 0.0f, 0.5f },   { true, 174, 87, true, 0.0f, 0.05f }, { true, 174, 870, true, 0.0f, 0.5f },
        { false, 50, 30, false, 0.0f, 0.5f },   { false, 118, 59, false, 0.5f, 1.0f }, { false, 118, -200, false, 0.5f, 0.0f },
    };
    for (const auto& c : cases)
    {
        slider.horizontal = c.horizontal;
        // The cross size stays 32. Only the length along the dragged axis changes between cases.
        slider.setBounds (0, 0, c.horizontal ? c.length : 32, c.horizontal ? 32 : c.length);
        slider.setValue (c.start);
        const auto mods = c.alt ? juce::ModifierKeys::altModifier : 0;
        // The press lies far outside the bounds. The expected values depend only on the distance
        // dragged, not on where the press landed.
        const float x0 = 1000.0f, y0 = 1000.0f;
        slider.mouseDown (mouseAt (slider, x0, y0, mods));
        // Screen y grows downward, so a move up subtracts pixels from y0.
        slider.mouseDrag (mouseAt (slider, c.horizontal ? x0 + c.pixels : x0, c.horizontal ? y0 : y0 - c.pixels, mods));
        slider.mouseUp (mouseAt (slider, x0, y0, mods));
        EXPECT_NEAR (slider.getValue(), c.end, 1e-5f) << c.horizontal << " " << c.length << " " << c.pixels;
    }

    // The vertical handle's top edge at y 0 for 1, its bottom edge at the bottom for 0.
    DrapelSlider decay;
    decay.init (4, &delegate, nullptr, "DECAY", false);
    decay.setBounds (0, 0, 32, 174);
    decay.setValue (1.0f);
    // At 1 the vertical handle's top sits at y 0 (x -3). At 0 its bottom edge meets the fader's
    // bottom at 174.
    EXPECT_EQ (decay.getHandlePosition(), juce::Point<float> (-3.0f, 0.0f));
    decay.setValue (0.0f);
    EXPECT_EQ (decay.getHandlePosition().y + decay.handleHeight, 174.0f);

    DrapelSlider phase;
    phase.init (3, &delegate, nullptr, "L/R PHASE", true);
    phase.setBounds (0, 0, 174, 32);
    phase.setValue (0.0f);
    // The horizontal handle mirrors this: at 0 its left edge is at x 0 (y -5), and at 1 its right
    // edge reaches 174.
    EXPECT_EQ (phase.getHandlePosition(), juce::Point<float> (0.0f, -5.0f));
    phase.setValue (1.0f);
    EXPECT_EQ (phase.getHandlePosition().x + phase.handleWidth, 174.0f);
}

namespace
{
    // The pad is 200 × 100 with a 20-pixel handle, reporting X to parameter 1 and Y to parameter
    // 2.
    struct Pad : ::testing::Test
    {
        RecordingDelegate delegate;
        DrapelXYPad pad;

        void SetUp() override
        {
            pad.setCallback (&delegate);
            pad.paramIdX = 1;
            pad.paramIdY = 2;
            pad.setBounds (0, 0, 200, 100);
            pad.handleWidth = pad.handleHeight = 20.0f;
        }
    };
} // namespace

TEST_F (Pad, ReportsXBeforeYAndClampsEachAxisOnItsOwn)
{
    pad.valueX = 0.5f;
    pad.valueY = 0.5f;
    // Both axes start at 0.5, so the first drag adds 0.1 to each, giving 0.6. The second would put
    // X at 1.5, which is clamped to 1. Y comes down to 0.2 on its own, unaffected by X's clamp.
    pad.mouseDown (mouseAt (pad, 100, 50));
    pad.mouseDrag (mouseAt (pad, 120, 40)); // right 20 of 200, up 10 of 100
    pad.mouseDrag (mouseAt (pad, 300, 80)); // x past the edge, y down 40
    pad.mouseUp (mouseAt (pad, 300, 80));
    // Each axis opens its gesture before any value. Every step reports X then Y, and both gestures
    // end after the last value.
    EXPECT_EQ (delegate.calls, (std::vector<std::string> { "start 1", "start 2", "value 1 0.6000", "value 2 0.6000", "value 1 1.0000",
                                                          "value 2 0.2000", "end 1", "end 2" }));
    EXPECT_EQ (pad.getParamId(), -2);
}

TEST_F (Pad, HandleCornersAndRefreshOfOneAxis)
{
    pad.valueX = 0.0f;
    pad.valueY = 0.0f;
    // The handle keeps an 8-pixel inset. At 0, 0 it sits bottom-left, at y 100 - 20 - 8 = 72. At
    // 1, 1 it sits top-right, at x 172 and y 8, so y runs opposite to valueY.
    EXPECT_EQ (pad.getHandlePosition(), juce::Point<float> (8.0f, 100.0f - 20.0f - 8.0f));
    pad.valueX = 1.0f;
    pad.valueY = 1.0f;
    EXPECT_EQ (pad.getHandlePosition(), juce::Point<float> (200.0f - 20.0f - 8.0f, 8.0f));

    // valueX is already 1 from above, so only Y differs from the delegate, and only parameter 2 is
    // reported.
    delegate.current[1] = 1.0f;
    delegate.current[2] = 0.25f;
    EXPECT_TRUE (pad.refresh (true));
    EXPECT_EQ (delegate.calls, (std::vector<std::string> { "value 2 0.2500" })) << "only the axis that changed";
    delegate.calls.clear();
    EXPECT_FALSE (pad.refresh (true));
    delegate.current[1] = 0.5f;
    // Passing false still takes the new value and returns true, but sends nothing to the delegate.
    EXPECT_TRUE (pad.refresh (false));
    EXPECT_TRUE (delegate.calls.empty());
    EXPECT_EQ (pad.valueX, 0.5f);
}
