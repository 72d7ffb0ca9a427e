// SPDX-License-Identifier: GPL-3.0-or-later
// What the window's tests share: mouse events for a component's own handlers, a delegate that records every
// call, rendering a component into an image, and the built asset archive.
#pragma once

#include "OBParameterComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace juce
{
    // JUCE's own step of its message loop (the plug-in build has no modal loops to run one).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

/** Delivers the messages waiting on the message thread (change messages, asynchronous calls). */
inline void runPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** A mouse event at a position of a component, as JUCE would deliver it. */
inline juce::MouseEvent mouseAt (juce::Component& c, float x, float y, juce::ModifierKeys mods = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             { x, y }, now, clicks, false);
}

inline juce::MouseWheelDetails wheel (float deltaY)
{
    juce::MouseWheelDetails d;
    d.deltaX = 0.0f;
    d.deltaY = deltaY;
    d.isReversed = false;
    d.isSmooth = false;
    d.isInertial = false;
    return d;
}

/** Records the calls a control makes, and answers with fixed values. */
class RecordingDelegate : public OBParameterDelegate
{
public:
    void valueChanged (OBParameterComponent*, int id, float v) override { calls.push_back ("value " + std::to_string (id) + " " + number (v)); values.push_back (v); }
    void paramHoverStart (OBParameterComponent*, int id) override { calls.push_back ("hover " + std::to_string (id)); }
    void paramHoverEnd (OBParameterComponent*, int id) override { calls.push_back ("unhover " + std::to_string (id)); }
    void paramStartChange (OBParameterComponent*, int id) override { calls.push_back ("start " + std::to_string (id)); }
    void paramEndChange (OBParameterComponent*, int id) override { calls.push_back ("end " + std::to_string (id)); }
    juce::String getStringValue (int id) override { return juce::String (id); }
    float defaultValueForParamId (int) override { return defaultValue; }
    float currentValueForParamId (int id) override
    {
        ++reads;
        return id >= 0 && id < 16 ? current[id] : 0.0f;
    }

    static std::string number (float v) { return juce::String (v, 4).toStdString(); }

    std::vector<std::string> calls;
    std::vector<float> values;
    float defaultValue = 0.25f;
    float current[16] = {};
    int reads = 0;
};

/** A component painted into an ARGB image at a scale, with its children. */
inline juce::Image render (juce::Component& c, float scale = 1.0f)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
}

/** The archive the build packed. */
inline juce::File builtArchive()
{
    return juce::File (ORVEL_BUILT_ARCHIVE);
}
