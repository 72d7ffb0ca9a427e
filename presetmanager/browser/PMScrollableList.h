// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's scrolling column around a list, with its thin scroll bar.
#pragma once

#include "PMList.h"

/** A four-pixel scroll bar: a grey track and a light thumb, whatever the mouse does. */
class ScrollerLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
};

/** A viewport that scrolls a list vertically only. */
class PMScrollableList : public juce::Viewport
{
public:
    ~PMScrollableList() override;

    /** Shows a list (not owned) with a vertical scroll bar when needed. */
    void init (PMList* listToShow);

    /** Sizes the list to the viewport and scrolls it to the top. */
    void resized() override;

    /** The list's size for the viewport: its width less the bar, at least the visible height less 5. */
    void sizeList();

    ScrollerLookAndFeel scrollerLookAndFeel;
    PMList* list = nullptr;
};
