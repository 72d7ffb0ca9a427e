// SPDX-License-Identifier: GPL-3.0-or-later
// The editor-side interface through which every parameter control reports gestures and reads values.
#pragma once

#include <juce_core/juce_core.h>

class OBParameterComponent;

/** Implemented by the editor frame: the only path by which a control changes a parameter. Index −1 means a
    control without a parameter. */
class OBParameterDelegate
{
public:
    virtual ~OBParameterDelegate() = default;

    /** The user moved the control to a normalised value. */
    virtual void valueChanged (OBParameterComponent* control, int paramId, float value) = 0;

    virtual void paramHoverStart (OBParameterComponent*, int) {}
    virtual void paramHoverEnd (OBParameterComponent*, int) {}

    /** A gesture begins. */
    virtual void paramStartChange (OBParameterComponent* control, int paramId) = 0;

    /** The gesture ends. */
    virtual void paramEndChange (OBParameterComponent* control, int paramId) = 0;

    /** The value's text. */
    virtual juce::String getStringValue (int paramId) = 0;

    /** "PAR" and the index. */
    virtual juce::String getParamName (int paramId) { return "PAR" + juce::String (paramId); }

    /** The normalised default. */
    virtual float defaultValueForParamId (int paramId) = 0;

    /** The normalised current value. */
    virtual float currentValueForParamId (int paramId) = 0;
};
