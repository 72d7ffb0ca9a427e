// SPDX-License-Identifier: GPL-3.0-or-later
// The scale a Linux desktop asks of the windows on it, for hosts and apps that pass none.
#pragma once

#include <juce_core/juce_core.h>

/** Desktops set their scale for GTK apps (GDK_SCALE, which a plug-in shares with its host's process) and for X
    apps (the Xft.dpi resource); JUCE reads neither for a plug-in's window. */
struct DesktopScale
{
    /** GDK_SCALE: a GTK host's toolkit already multiplies the sizes of the windows it embeds by this, so the
        window keeps its size in the host's units and draws that many pixels to each. */
    float toolkit = 1.0f;

    /** Xft.dpi over 96, when GDK_SCALE is not set: the window itself grows by this. */
    float content = 1.0f;

    /** Both together: the pixels a window unit takes on the screen. */
    float total() const noexcept { return toolkit * content; }

    /** The desktop's scale, each kept between 1 and 4. */
    static DesktopScale read();

    /** The same from GDK_SCALE's text (null when unset) and the X resources' text. */
    static DesktopScale from (const char* gdkScale, const juce::String& xResources);
};
