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

    // The mouse, the same for every control: the pointer's hover, a drag as one gesture per parameter, a
    // double click to the defaults and (on a control of one parameter) the wheel. Each skips the delegate when
    // none is set, and only the hover reaches a control that refuses input.
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    int lastMouseX = 0, lastMouseY = 0;
    /** Whether a press is being dragged. */
    bool dragging = false;

protected:
    /** The parameters this control edits, in the order it reports them: its own index, by default. */
    virtual int parameterIds (int (&ids)[2]) const;

    /** Calls fn with each of parameterIds. */
    template <typename Fn>
    void forEachParameter (Fn&& fn) const
    {
        int ids[2];
        const int count = parameterIds (ids);
        for (int i = 0; i < count; ++i)
            fn (ids[i]);
    }

    /** One step of a drag: the pointer moved by delta since the last step (fine: Alt is held). */
    virtual void dragBy (juce::Point<int> delta, bool fine) = 0;

    /** Whether input reaches the control: it and all its ancestors are enabled. */
    bool acceptsInput() const { return isEnabled(); }

    /** Stores v (clamped to 0..1), reports it and repaints. */
    void moveTo (float v);

    OBParameterDelegate* callback = nullptr;
    float value = 0.0f;
    int paramId = -1;
};
