// SPDX-License-Identifier: GPL-3.0-or-later
// A notice in the browser: what went wrong, over a dimmed view; a click anywhere closes it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Tells the user something failed (an export that could not be written). */
class PMNotice : public juce::Component
{
public:
    /** Shows a heading and a message over the parent. */
    void show (juce::Component* parent, const juce::String& heading, const juce::String& message);

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

    juce::String heading, message;
};
