// SPDX-License-Identifier: GPL-3.0-or-later
// What a host does to show a plug-in's window on an X display: a desktop window owning the editor, and an X
// error handler of its own. Xlib's macros (None, Bool) clash with other headers: include this one last.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>

/** A desktop window holding an editor, as a DAW shows a plug-in's window. */
struct PluginWindow : juce::DocumentWindow
{
    explicit PluginWindow (juce::AudioProcessorEditor* editor) : juce::DocumentWindow ("Orvel", juce::Colours::black, 0)
    {
        setUsingNativeTitleBar (true);
        setContentOwned (editor, true);
        setVisible (true);
    }
};

/** A host handles X errors itself; this one ignores them, as Xvfb without a window manager lacks atoms that
    JUCE's windows ask about (WM_STATE). Call before JUCE opens the display. */
inline void ignoreXErrors()
{
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}
