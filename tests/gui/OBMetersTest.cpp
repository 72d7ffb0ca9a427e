// SPDX-License-Identifier: GPL-3.0-or-later
// LED meters: thresholds, colour bands, placement, a one-LED meter, and the stereo pair's split.
#include "GuiTestHelpers.h"

#include "OBMeters.h"

TEST (OBMetersTest, ThresholdsAndColourBands)
{
    struct Case
    {
        float levelDb;
        int lit;
    };
    // With 30 LEDs ledKind returns 3 for an unlit LED, and the LED count is the tally of every
    // other kind. Levels of −100 and −99.95 light nothing, −97.5 lights one, 0 dB lights 27 and 6
    // dB lights all 30.
    const Case cases[] = { { -100.0f, 0 }, { -99.95f, 0 }, { 0.0f, 27 }, { -12.0f, 21 }, { 3.3f, 28 }, { 6.0f, 30 }, { -97.5f, 1 } };
    for (const auto& c : cases)
    {
        int lit = 0;
        for (int i = 0; i < 30; ++i)
            lit += OBMeters::ledKind (i, 30, c.levelDb) != 3 ? 1 : 0;
        EXPECT_EQ (lit, c.lit) << c.levelDb;
    }

    EXPECT_EQ (OBMeters::ledThreshold (0, 30), -100.0f);
    // At 10 dB every LED is lit: kind 0 up to LED 20, kind 1 up to LED 25 and kind 2 for the top
    // four.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ (OBMeters::ledKind (i, 30, 10.0f), i <= 20 ? 0 : i <= 25 ? 1 : 2) << i;
}

TEST (OBMetersTest, DrawnLedsFromTheBottomAndASingleLed)
{
    OBMeters meter;
    // A 5 × 135 meter with 4-pixel LEDs; LED 0 is drawn at the bottom edge, so pixel (2, 133) lies
    // inside it.
    meter.setBounds (0, 0, 5, 135);
    meter.ledSize = 4.0f;
    meter.ledCount = 30;
    meter.levelDb = 0.0f;
    auto image = render (meter);
    EXPECT_EQ (image.getPixelAt (2, 133).getARGB(), 0xff55dd55u) << "LED 0 at the bottom, green";
    EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), 0xff202020u) << "the top LED is off at 0 dB";

    // One LED: nothing to space, so no division by zero; it sits at the bottom.
    meter.ledCount = 1;
    image = render (meter);
    EXPECT_EQ (image.getPixelAt (2, 133).getARGB(), 0xff55dd55u);
    meter.horizontal = true;
    meter.setBounds (0, 0, 135, 5);
    image = render (meter);
    EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), 0xff55dd55u);

    // With no LEDs nothing is drawn and the image stays transparent.
    meter.ledCount = 0;
    image = render (meter);
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);
}

TEST (OBMetersTest, PairSplitsWithATwoPixelGap)
{
    DrapelMeters pair;
    // Taking the 2-pixel gap from 13 pixels leaves 5.5, so each meter gets 5. The right one starts
    // at 5 + 2 = 7, which leaves column 12 empty.
    pair.setBounds (0, 0, 13, 135);
    EXPECT_EQ (pair.left.getBounds(), juce::Rectangle<int> (0, 0, 5, 135));
    EXPECT_EQ (pair.right.getBounds(), juce::Rectangle<int> (7, 0, 5, 135));
}
