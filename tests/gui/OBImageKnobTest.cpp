// SPDX-License-Identifier: GPL-3.0-or-later
// Knobs: drag arithmetic, wheel, double click and their delegate calls, disabled input, the generic disc, and
// the resizeable knob's images loaded once.
#include "GuiTestHelpers.h"

#include "OBAssetManager.h"
#include "OBGraphics.h"
#include "OBImageKnob.h"

namespace
{
    // Fixture with a knob that reports as parameter 5 to a recording delegate. Its drag is a mouse
    // down, one drag step and a mouse up, all at x = 10.
    struct Knob : ::testing::Test
    {
        RecordingDelegate delegate;
        DrapelKnob knob;

        void SetUp() override
        {
            knob.setParamId (5);
            knob.setCallback (&delegate);
        }

        void drag (int fromY, int toY, juce::ModifierKeys mods = {})
        {
            knob.mouseDown (mouseAt (knob, 10, static_cast<float> (fromY), mods));
            knob.mouseDrag (mouseAt (knob, 10, static_cast<float> (toY), mods));
            knob.mouseUp (mouseAt (knob, 10, static_cast<float> (toY), mods));
        }
    };
} // namespace

TEST_F (Knob, DragUpRaisesByPixelsTimesPointFortyFiveOverTheHeight)
{
    struct Case
    {
        int height, pixelsUp;
        bool alt;
        float change;
    };
    // The change is pixels × 0.45 divided by the height, but a height of 40 still divides by 60.
    // So heights 40 and 60 both give 10 × 0.45 / 60 = 0.075, while 100 gives 0.045. Alt scales the
    // change by 0.1, and a downward drag lowers the value.
    const Case cases[] = {
        { 40, 10, false, 10 * 0.45f / 60 }, { 40, 10, true, 10 * 0.45f * 0.1f / 60 }, { 60, 10, false, 10 * 0.45f / 60 },
        { 100, 10, false, 0.045f },         { 100, -20, false, -0.09f },              { 100, 10, true, 0.0045f },
    };
    for (const auto& c : cases)
    {
        knob.setBounds (0, 0, c.height, c.height);
        knob.setValue (0.5f);
        drag (50, 50 - c.pixelsUp, c.alt ? juce::ModifierKeys::altModifier : 0);
        EXPECT_NEAR (knob.getValue(), 0.5f + c.change, 1e-6f) << c.height << " " << c.pixelsUp << " " << c.alt;
    }

    // Values clamp at both ends.
    knob.setValue (0.99f);
    drag (100, 0);
    EXPECT_EQ (knob.getValue(), 1.0f);
    drag (0, 1000);
    EXPECT_EQ (knob.getValue(), 0.0f);
}

TEST_F (Knob, DelegateCallSequences)
{
    knob.setBounds (0, 0, 60, 60);
    knob.setValue (0.5f);

    // Ten pixels up on a 60-pixel knob gives 0.5 + 10 × 0.45 / 60 = 0.575, sent once between the
    // gesture's start and end.
    drag (30, 20);
    EXPECT_EQ (delegate.calls, (std::vector<std::string> { "start 5", "value 5 0.5750", "end 5" }));

    delegate.calls.clear();
    // A double click sets the delegate's default, 0.25, wrapped in a full gesture, and sends it
    // even when the value already equals it.
    knob.mouseDoubleClick (mouseAt (knob, 30, 30, {}, 2));
    EXPECT_EQ (delegate.calls, (std::vector<std::string> { "start 5", "value 5 0.2500", "end 5" }));
    knob.setValue (0.25f);
    delegate.calls.clear();
    knob.mouseDoubleClick (mouseAt (knob, 30, 30, {}, 2));
    EXPECT_EQ (delegate.calls, (std::vector<std::string> { "start 5", "value 5 0.2500", "end 5" })) << "even at the default";

    struct Case
    {
        float start, delta;
        bool alt;
        float end;
    };
    // The wheel adds deltaY × 0.2, or deltaY × 0.02 with alt, so 0.1 gives 0.02 and 0.002. Results
    // clamp to 0 to 1: 0.99 + 0.02 stops at 1, and 0.01 − 0.1 stops at 0.
    const Case wheels[] = { { 0.5f, 0.1f, false, 0.52f }, { 0.5f, 0.1f, true, 0.502f }, { 0.99f, 0.1f, false, 1.0f }, { 0.01f, -0.5f, false, 0.0f } };
    for (const auto& w : wheels)
    {
        knob.setValue (w.start);
        delegate.calls.clear();
        knob.mouseWheelMove (mouseAt (knob, 30, 30, w.alt ? juce::ModifierKeys::altModifier : 0), wheel (w.delta));
        EXPECT_NEAR (knob.getValue(), w.end, 1e-6f);
        ASSERT_EQ (delegate.calls.size(), 1u) << "the wheel sends a value and no gesture";
        EXPECT_EQ (delegate.calls[0].substr (0, 8), "value 5 ");
    }

    // Without a delegate the knob still moves, reports nothing, and a double click does nothing.
    knob.setCallback (nullptr);
    knob.setValue (0.5f);
    drag (30, 20);
    EXPECT_GT (knob.getValue(), 0.5f);
    knob.mouseDoubleClick (mouseAt (knob, 30, 30, {}, 2));
    // The default comes from the delegate, so with none set the double click leaves the dragged
    // value in place.
    EXPECT_GT (knob.getValue(), 0.5f);
    // refresh (false) returns false while no delegate is set.
    EXPECT_FALSE (knob.refresh (false));
}

TEST_F (Knob, DisabledKnobsIgnoreInputButReportHover)
{
    juce::Component parent;
    parent.addAndMakeVisible (knob);
    knob.setBounds (0, 0, 60, 60);

    // Disabling either the knob itself or its parent stops drag, double click and wheel alike;
    // only mouse enter and exit still reach the delegate.
    for (auto* disabled : { (juce::Component*) &knob, &parent })
    {
        disabled->setEnabled (false);
        knob.setValue (0.5f);
        delegate.calls.clear();
        knob.mouseEnter (mouseAt (knob, 30, 30));
        drag (30, 0);
        knob.mouseDoubleClick (mouseAt (knob, 30, 30, {}, 2));
        knob.mouseWheelMove (mouseAt (knob, 30, 30), wheel (1.0f));
        knob.mouseExit (mouseAt (knob, 30, 30));
        EXPECT_EQ (delegate.calls, (std::vector<std::string> { "hover 5", "unhover 5" }));
        EXPECT_EQ (knob.getValue(), 0.5f);
        disabled->setEnabled (true);
    }
}

TEST_F (Knob, RotationAndTheGenericDisc)
{
    // The angle is 0 at 0.5 and ±3π/4 at the ends, a sweep of 3π/2 radians.
    const std::pair<float, float> angles[] = { { 0.5f, 0.0f }, { 0.0f, -2.3561945f }, { 1.0f, 2.3561945f } };
    for (const auto& [v, angle] : angles)
        EXPECT_FLOAT_EQ (knob.getRotationAngleForValue (v), angle);

    // Without a front image: a dark disc with the light dot at the top for 0.5, at the lower left for 0.
    knob.setBounds (0, 0, 40, 40);
    knob.setValue (0.5f);
    auto image = render (knob);
    EXPECT_GT (image.getPixelAt (20, 5).getBrightness(), 0.8f);
    EXPECT_LT (image.getPixelAt (20, 33).getBrightness(), 0.3f);
    knob.setValue (0.0f);
    image = render (knob);
    // At 0 the dot moves to the lower left, so the top goes dark and (9, 30) turns bright.
    EXPECT_LT (image.getPixelAt (20, 7).getBrightness(), 0.3f);
    EXPECT_GT (image.getPixelAt (9, 30).getBrightness(), 0.8f);
}

TEST (ResizeableDrapelKnobTest, NamesAndImagesLoadedOnce)
{
    // Size 2 puts M in the back image name and size 0 has the id XS; a size of 4 or a second index
    // of 6 gives an empty name.
    EXPECT_EQ (ResizeableDrapelKnob::getBackImageName (2, 3), "knob_M_marks_range.png");
    EXPECT_EQ (ResizeableDrapelKnob::getSizeIdStr (0), "XS");
    EXPECT_EQ (ResizeableDrapelKnob::getBackImageName (4, 0), "");
    EXPECT_EQ (ResizeableDrapelKnob::getBackImageName (0, 6), "");

    OBAssetManager assets (builtArchive());
    ASSERT_TRUE (assets.hasArchive());
    RecordingDelegate delegate;
    ResizeableDrapelKnob knob;
    knob.init (0, &delegate, &assets, "VOLUME");
    EXPECT_EQ (knob.getParamId(), 0);
    EXPECT_EQ (knob.title, "VOLUME");
    EXPECT_EQ (knob.label.titleOffset, juce::Point<float> (0, 10));

    const int reads = assets.getNumberOfReads();
    int previousWidth = -1;
    for (int size = 0; size < 4; ++size)
    {
        // Position (12.7, 30.2) is cut to (12, 30). The width is half the width of the size's
        // first image and grows with size, and the background is the size's image at index 4,
        // already held in knob.images.
        knob.chooseSize (size, 3, 12.7f, 30.2f);
        EXPECT_EQ (knob.getPosition(), juce::Point<int> (12, 30));
        EXPECT_EQ (knob.getWidth(), knob.images[size][0].getWidth() / 2);
        EXPECT_GT (knob.getWidth(), previousWidth);
        EXPECT_EQ (knob.backgroundImage, knob.images[size][4]);
        previousWidth = knob.getWidth();
    }
    EXPECT_EQ (assets.getNumberOfReads(), reads) << "switching size reads nothing";

    // Missing images: a knob of 0 by 0.
    OBAssetManager none (juce::File {});
    ResizeableDrapelKnob empty;
    empty.init (6, &delegate, &none, "LOW");
    empty.chooseSize (2, 3, 10, 10);
    EXPECT_EQ (empty.getWidth(), 0);
}
