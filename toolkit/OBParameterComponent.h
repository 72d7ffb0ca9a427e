// SPDX-License-Identifier: GPL-3.0-or-later
// The base of every parameter control: one normalised value, a parameter index and the delegate.
#pragma once

#include "OBParameterDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A control that edits a parameter through an OBParameterDelegate. Index −1: no parameter; −2: a control with
    two parameters of its own. */
class OBParameterComponent : public juce::Component
{
public:
    virtual void setCallback (OBParameterDelegate* delegate) { callback = delegate; }
    virtual void setValue (float v) { setValue (v, true); }

    /** Stores a value, repainting the control when asked. */
    virtual void setValue (float v, bool repaintNow);

    virtual int getMinWidth() { return 0; }
    virtual int getMinHeight() { return 0; }
    virtual float getValue() { return value; }
    virtual void setParamId (int id) { paramId = id; }
    virtual int getParamId() { return paramId; }
    virtual float getValueForParamId (int) { return getValue(); }
    virtual void setValueForParamId (int, float v) { setValue (v); }
    virtual void tick() {}

    /** Pulls the current value from the delegate; when it differs, shows it and (notify) reports it. Returns
        whether it changed. */
    virtual bool refresh (bool notify);

    virtual void reinitImages() {}

    /** Refreshes (without notifying) every parameter control below root that has a parameter; the children of
        a parameter control are not visited. */
    static void RefreshAllParameters (juce::Component* root);

protected:
    /** Whether input reaches the control: it and all its ancestors are enabled. */
    bool acceptsInput() const { return isEnabled(); }

    // The mouse handling every single-parameter control shares. Each skips the delegate when none is set.

    /** Reports the pointer entering (or leaving) the control, then repaints. */
    void announceHover (bool entering);

    /** A drag begins: remembers the press position, then starts a gesture; nothing when input is refused. */
    void beginDrag (const juce::MouseEvent& e, int& lastX, int& lastY);

    /** Ends the gesture a press began; nothing when input is refused. */
    void endDrag();

    /** Stores v (clamped to 0..1), reports it and repaints. */
    void moveTo (float v);

    /** A double click: the delegate's default as one whole gesture; nothing without a delegate. */
    void resetToDefault();

    /** The wheel adds deltaY × 0.2 (× 0.02 with Alt), summed in double precision; no gesture. */
    void stepByWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);

    OBParameterDelegate* callback = nullptr;
    float value = 0.0f;
    int paramId = -1;
};
