// SPDX-License-Identifier: GPL-3.0-or-later
#include "OBParameterComponent.h"

void OBParameterComponent::setValue (float v, bool repaintNow)
{
    value = v;
    if (repaintNow)
        repaint();
}

int OBParameterComponent::parameterIds (int (&ids)[2]) const
{
    ids[0] = paramId;
    return 1;
}

void OBParameterComponent::mouseEnter (const juce::MouseEvent&)
{
    int ids[2];
    const int count = parameterIds (ids);
    if (callback != nullptr)
        for (int i = 0; i < count; ++i)
            callback->paramHoverStart (this, ids[i]);
    repaint();
}

void OBParameterComponent::mouseExit (const juce::MouseEvent&)
{
    int ids[2];
    const int count = parameterIds (ids);
    if (callback != nullptr)
        for (int i = 0; i < count; ++i)
            callback->paramHoverEnd (this, ids[i]);
    repaint();
}

void OBParameterComponent::mouseDown (const juce::MouseEvent& e)
{
    if (! acceptsInput())
        return;

    dragging = true;
    lastMouseX = e.getPosition().x;
    lastMouseY = e.getPosition().y;
    int ids[2];
    const int count = parameterIds (ids);
    if (callback != nullptr)
        for (int i = 0; i < count; ++i)
            callback->paramStartChange (this, ids[i]);
}

void OBParameterComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! acceptsInput())
        return;

    const juce::Point<int> delta (e.getPosition().x - lastMouseX, e.getPosition().y - lastMouseY);
    lastMouseX = e.getPosition().x;
    lastMouseY = e.getPosition().y;
    dragBy (delta, e.mods.isAltDown());
}

void OBParameterComponent::mouseUp (const juce::MouseEvent&)
{
    if (! acceptsInput())
        return;

    dragging = false;
    int ids[2];
    const int count = parameterIds (ids);
    if (callback != nullptr)
        for (int i = 0; i < count; ++i)
            callback->paramEndChange (this, ids[i]);
    repaint();
}

void OBParameterComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! acceptsInput() || callback == nullptr)
        return;

    // Each parameter to its default as one whole gesture.
    int ids[2];
    const int count = parameterIds (ids);
    for (int i = 0; i < count; ++i)
    {
        const float v = callback->defaultValueForParamId (ids[i]);
        setValueForParamId (ids[i], v);
        callback->paramStartChange (this, ids[i]);
        callback->valueChanged (this, ids[i], v);
        callback->paramEndChange (this, ids[i]);
    }
}

void OBParameterComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel steps a control of one parameter by deltaY × 0.2 (× 0.02 with Alt), summed in double precision.
    int ids[2];
    if (! acceptsInput() || parameterIds (ids) != 1)
        return;

    const double factor = e.mods.isAltDown() ? 0.02 : 0.2;
    moveTo (static_cast<float> (juce::jlimit (0.0, 1.0, static_cast<double> (value) + static_cast<double> (wheel.deltaY) * factor)));
}

void OBParameterComponent::moveTo (float v)
{
    value = juce::jlimit (0.0f, 1.0f, v);
    if (callback != nullptr)
        callback->valueChanged (this, paramId, value);
    repaint();
}

bool OBParameterComponent::refresh (bool notify)
{
    if (callback == nullptr)
        return false;

    const float v = callback->currentValueForParamId (paramId);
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
