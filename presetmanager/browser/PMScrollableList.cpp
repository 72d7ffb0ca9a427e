// SPDX-License-Identifier: GPL-3.0-or-later
#include "PMScrollableList.h"

// The x, y, orientation and mouse flags are ignored. The track and thumb are each drawn 2 pixels
// short, leaving a small gap below each.
void ScrollerLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int, int, int width, int height, bool, int thumbStartPosition,
                                         int thumbSize, bool, bool)
{
    g.setColour (juce::Colour (0xff4e4e4e));
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height - 2), 2.0f);
    g.setColour (juce::Colour (0xffcccccc));
    g.fillRoundedRectangle (0.0f, static_cast<float> (thumbStartPosition), static_cast<float> (width), static_cast<float> (thumbSize - 2), 2.0f);
}

PMScrollableList::~PMScrollableList()
{
    // The bar belongs to the Viewport base, which outlives the scrollerLookAndFeel member, so the
    // bar must stop pointing at it first.
    getVerticalScrollBar().setLookAndFeel (nullptr);
}

void PMScrollableList::init (PMList* listToShow)
{
    list = listToShow;
    // Only a vertical bar is used, shown when needed. The list is viewed but not owned, so the
    // viewport never deletes it.
    setScrollBarsShown (true, false, false, false);
    setScrollBarThickness (4);
    setViewedComponent (list, false);
    getVerticalScrollBar().setLookAndFeel (&scrollerLookAndFeel);

    auto& viewportLook = getLookAndFeel();
    viewportLook.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x00000000));
    viewportLook.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff4e4e4e));
    viewportLook.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffcccccc));
}

void PMScrollableList::sizeList()
{
    // Subtracting 8 leaves room for the 4-pixel bar. For example, 10 rows need 240 pixels and
    // scroll in a 200-pixel view, while 5 rows give 120 and are stretched to 195.
    if (list != nullptr)
        list->setBounds (0, 0, getWidth() - 8, juce::jmax (getMaximumVisibleHeight() - 5, list->getNumRows() * PMList::rowHeight));
}

void PMScrollableList::resized()
{
    // The base runs first so getMaximumVisibleHeight reflects the new size. Resetting the view
    // position means every resize scrolls back to the top.
    juce::Viewport::resized();
    sizeList();
    setViewPosition (0, 0);
}
