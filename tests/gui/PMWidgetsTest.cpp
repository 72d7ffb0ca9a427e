// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's widgets: the picture button's states, list rows and their clicks, "[EMPTY]" and list heights.
#include "GuiTestHelpers.h"

#include "BrowserAssets.h"
#include "PMList.h"
#include "PMScrollableList.h"

namespace
{
    // Records every delegate callback. A list callback is stored as listId * 100 + value, so row 4
    // of list 1 is kept as 104.
    struct Clicks : PMSimpleButton::Delegate, PMList::Delegate
    {
        void buttonClick (PMSimpleButton*) override { ++buttonClicks; }
        void userSelectedListItem (int listId, int value) override { selected.push_back (listId * 100 + value); }
        void userRemovedListItem (int listId, int value) override { removed.push_back (listId * 100 + value); }
        int buttonClicks = 0;
        std::vector<int> selected, removed;
    };

    // The button as drawn, against one picture drawn alone at its size and place.
    bool shows (PMSimpleButton& button, const juce::Image& picture)
    {
        // The expected image starts fully transparent and is sized to the button. With an invalid
        // picture nothing is drawn onto it, so shows (button, {}) checks that the button paints
        // nothing at all.
        juce::Image expected (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        if (picture.isValid())
        {
            juce::Graphics g (expected);
            // Centres the picture on the button. For the 30-pixel-high button with height 24, the
            // top edge is 30 / 2 - 24 / 2 = 3.
            g.drawImage (picture, { button.getWidth() / 2.0f - button.imageSize.x / 2, button.getHeight() / 2.0f - button.imageSize.y / 2,
                                    button.imageSize.x, button.imageSize.y });
        }
        const auto drawn = render (button);
        // Any single pixel that differs counts as a mismatch, so the button must draw exactly this
        // picture and nothing else.
        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
                if (drawn.getPixelAt (x, y) != expected.getPixelAt (x, y))
                    return false;
        return true;
    }
} // namespace

TEST (PMSimpleButtonTest, PressReleaseAndDisabledStates)
{
    Clicks clicks;
    PMSimpleButton button;
    button.delegate = &clicks;
    button.setPictures (BrowserPicture::saveButton, BrowserPicture::saveButtonPressed, BrowserPicture::saveButtonDisabled, 53.0f, 24.0f);
    button.setBounds (0, 0, 60, 30);

    struct Case
    {
        bool enabled;
        float releaseX;
        bool pressedPicture, clicked;
    };
    // Each case presses at x 10 of the 60-pixel-wide button. A release at 10 is inside and clicks.
    // A release at 70 or -1 falls outside and does not click. A disabled button never clicks.
    const Case cases[] = { { true, 10, true, true }, { true, 70, true, false }, { true, -1, true, false }, { false, 10, false, false } };
    for (const auto& c : cases)
    {
        button.enabled = c.enabled;
        // The counter is reset so each case counts only its own click.
        clicks.buttonClicks = 0;
        button.mouseDown (mouseAt (button, 10, 10));
        // While the button is held, it shows the pressed picture when enabled and the disabled
        // picture when disabled.
        EXPECT_TRUE (shows (button, ! c.enabled ? button.disabledImage : c.pressedPicture ? button.pressedImage : button.normalImage));
        button.mouseUp (mouseAt (button, c.releaseX, 10));
        EXPECT_EQ (clicks.buttonClicks, c.clicked ? 1 : 0) << c.enabled << " " << c.releaseX;
        // After the release, the button is back on its normal or disabled picture.
        EXPECT_TRUE (shows (button, c.enabled ? button.normalImage : button.disabledImage));
    }

    // Disabled without a disabled picture: nothing is drawn. Without pictures: the caption on black.
    button.disabledImage = {};
    // The last case left the button disabled, so clearing the disabled picture leaves nothing to
    // draw.
    EXPECT_TRUE (shows (button, {}));
    PMSimpleButton plain;
    plain.text = "Go";
    plain.setBounds (0, 0, 40, 20);
    // With no pictures set, the corner pixel is black.
    EXPECT_EQ (render (plain).getPixelAt (1, 1), juce::Colours::black);
}

TEST (PMListTest, RowsClicksAndTheEmptyList)
{
    Clicks clicks;
    // List id 1 makes this list's callbacks arrive as 100 plus the row.
    PMList list (&clicks, 1);
    PMScrollableList viewport;
    viewport.init (&list);
    viewport.setBounds (0, 0, 148, 234);

    // No rows: "[EMPTY]" drawn in the middle, and the list fills the viewport less 5.
    EXPECT_EQ (list.getHeight(), 229);
    // Counts the pixels with any alpha that the list's own paint produces, leaving out the
    // viewport and the rows.
    const auto inked = [&list] {
        juce::Image image (juce::Image::ARGB, list.getWidth(), list.getHeight(), true); // the list's own painting
        juce::Graphics g (image);
        list.paint (g);
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        return n;
    };
    // An empty list still paints something: the "[EMPTY]" text.
    EXPECT_GT (inked(), 0);

    for (int i = 0; i < 20; ++i)
        list.addItem ("Preset " + juce::String (i), i, i % 2 == 1, i == 3);
    // The viewport is laid out again, so the list takes the height of its rows.
    viewport.resized();
    // Each row is 24 pixels high, so 20 rows make 480.
    EXPECT_EQ (list.getHeight(), 20 * 24);
    // Row 2 starts at 2 * 24 = 48.
    EXPECT_EQ (list.getRow (2)->getBounds(), juce::Rectangle<int> (0, 48, 140, 24));
    // The bin takes the last 20 of the row's 140 pixels.
    EXPECT_EQ (list.getRow (5)->removeButton.getBounds(), juce::Rectangle<int> (120, 0, 20, 24));
    EXPECT_EQ (inked(), 0) << "no [EMPTY] with rows";

    // A click selects; the selected row again does nothing; a press that scrolled the list is no click.
    auto& row = *list.getRow (4);
    row.mouseDown (mouseAt (row, 10, 10));
    row.mouseUp (mouseAt (row, 10, 10));
    // The list encodes the click on row 4 as 104.
    EXPECT_EQ (clicks.selected, (std::vector<int> { 104 }));
    EXPECT_TRUE (list.getRow (4)->selected);
    EXPECT_FALSE (list.getRow (3)->selected);
    // A second click on the row that is already selected must not report again.
    row.mouseDown (mouseAt (row, 10, 10));
    row.mouseUp (mouseAt (row, 10, 10));
    EXPECT_EQ (clicks.selected.size(), 1u);

    auto& other = *list.getRow (6);
    other.mouseDown (mouseAt (other, 10, 10));
    // Scrolling by two pixels between press and release cancels the click.
    viewport.setViewPosition (0, 2);
    other.mouseUp (mouseAt (other, 10, 10));
    EXPECT_EQ (clicks.selected.size(), 1u) << "the list moved by two pixels";
    other.mouseDown (mouseAt (other, 10, 10));
    // Y 40 lies below the row's 24 pixels, so the release is outside the row.
    other.mouseUp (mouseAt (other, 10, 40)); // released below the row
    EXPECT_EQ (clicks.selected.size(), 1u);

    // The bin asks to remove.
    auto& bin = list.getRow (5)->removeButton;
    bin.mouseDown (mouseAt (bin, 5, 5));
    bin.mouseUp (mouseAt (bin, 5, 5));
    // The bin of row 5 reports 105 through userRemovedListItem, not as a selection.
    EXPECT_EQ (clicks.removed, (std::vector<int> { 105 }));
    EXPECT_FALSE (list.getRow (4)->removeButton.isVisible());
}
