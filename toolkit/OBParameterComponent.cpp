// SPDX-License-Identifier: GPL-3.0-or-later
#include "OBParameterComponent.h"

void OBParameterComponent::setValue (float v, bool repaintNow)
{
    // This stores the value as given, without the clamp or notification that moveTo performs.
    value = v;
    if (repaintNow)
        repaint();
}

// The array has room for two ids; this version fills only the first and reports one.
int OBParameterComponent::parameterIds (int (&ids)[2]) const
{
    ids[0] = paramId;
    return 1;
}

void OBParameterComponent::mouseEnter (const juce::MouseEvent&)
{
    // Hover notices go out per parameter only with a callback, but the repaint always happens.
    if (callback != nullptr)
        forEachParameter ([this] (int id) { callback->paramHoverStart (this, id); });
    repaint();
}

void OBParameterComponent::mouseExit (const juce::MouseEvent&)
{
    if (callback != nullptr)
        forEachParameter ([this] (int id) { callback->paramHoverEnd (this, id); });
    repaint();
}

void OBParameterComponent::mouseDown (const juce::MouseEvent& e)
{
    if (! acceptsInput())
        return;

    // Records the press point so that each drag measures from the previous event.
    dragging = true;
    lastMouseX = e.getPosition().x;
    lastMouseY = e.getPosition().y;
    if (callback != nullptr)
        forEachParameter ([this] (int id) { callback->paramStartChange (this, id); });
}

void OBParameterComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! acceptsInput())
        return;

    // The delta runs from the last event, not from the press, so dragBy receives increments.
    const juce::Point<int> delta (e.getPosition().x - lastMouseX, e.getPosition().y - lastMouseY);
    lastMouseX = e.getPosition().x;
    lastMouseY = e.getPosition().y;
    // Alt selects the fine drag.
    dragBy (delta, e.mods.isAltDown());
}

void OBParameterComponent::mouseUp (const juce::MouseEvent&)
{
    if (! acceptsInput())
        return;

    dragging = false;
    // The end notice pairs with paramStartChange from mouseDown.
    if (callback != nullptr)
        forEachParameter ([this] (int id) { callback->paramEndChange (this, id); });
    repaint();
}

void OBParameterComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    // Without a callback no default value is known, so a double click does nothing.
    if (! acceptsInput() || callback == nullptr)
        return;

    // Each parameter to its default as one whole gesture.
    forEachParameter ([this] (int id) {
        const float v = callback->defaultValueForParamId (id);
        // The value is set before the notices, so the control already shows the default when
        // valueChanged arrives.
        setValueForParamId (id, v);
        callback->paramStartChange (this, id);
        callback->valueChanged (this, id, v);
        callback->paramEndChange (this, id);
    });
}

void OBParameterComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel steps a control of one parameter by deltaY × 0.2 (× 0.02 with Alt), summed in double precision.
    int ids[2];
    // Controls reporting two parameters ignore the wheel.
    if (! acceptsInput() || parameterIds (ids) != 1)
        return;

    const double factor = e.mods.isAltDown() ? 0.02 : 0.2;
    // Value 0.5 with deltaY 0.1 gives 0.52, or 0.502 with Alt, clamped to 0–1 before moveTo.
    moveTo (static_cast<float> (juce::jlimit (0.0, 1.0, static_cast<double> (value) + static_cast<double> (wheel.deltaY) * factor)));
}

void OBParameterComponent::moveTo (float v)
{
    value = juce::jlimit (0.0f, 1.0f, v);
    // Only the first parameter, paramId, is notified.
    if (callback != nullptr)
        callback->valueChanged (this, paramId, value);
    repaint();
}

bool OBParameterComponent::refresh (bool notify)
{
    if (callback == nullptr)
        return false;

    const float v = callback->currentValueForParamId (paramId);
    // Exact comparison; an unchanged value returns false and touches nothing.
    if (v == value)
        return false;

    setValue (v);
    if (notify)
        callback->valueChanged (this, paramId, value);
    return true;
}

void OBParameterComponent::RefreshAllParameters (juce::Component* root)
{
    if (root == nullptr)
        return;

    // Iterates over a copy of the child list; controls with id −1 are skipped and their children
    // are not searched, while other components are searched recursively.
    for (auto* child : juce::Array<juce::Component*> (root->getChildren()))
    {
        if (auto* control = dynamic_cast<OBParameterComponent*> (child))
        {
            if (control->getParamId() != -1)
                control->refresh (false);
        }
        else
        {
            RefreshAllParameters (child);
        }
    }
}
