// SPDX-License-Identifier: GPL-3.0-or-later
#include "OBParameterComponent.h"

void OBParameterComponent::setValue (float v, bool repaintNow)
{
    value = v;
    if (repaintNow)
        repaint();
}

void OBParameterComponent::announceHover (bool entering)
{
    if (callback != nullptr)
    {
        if (entering)
            callback->paramHoverStart (this, paramId);
        else
            callback->paramHoverEnd (this, paramId);
    }
    repaint();
}

void OBParameterComponent::beginDrag (const juce::MouseEvent& e, int& lastX, int& lastY)
{
    if (! acceptsInput())
        return;

    lastX = e.getPosition().x;
    lastY = e.getPosition().y;
    if (callback != nullptr)
        callback->paramStartChange (this, paramId);
}

void OBParameterComponent::endDrag()
{
    if (acceptsInput() && callback != nullptr)
        callback->paramEndChange (this, paramId);
}

void OBParameterComponent::moveTo (float v)
{
    value = juce::jlimit (0.0f, 1.0f, v);
    if (callback != nullptr)
        callback->valueChanged (this, paramId, value);
    repaint();
}

void OBParameterComponent::resetToDefault()
{
    if (! acceptsInput() || callback == nullptr)
        return;

    value = callback->defaultValueForParamId (paramId);
    callback->paramStartChange (this, paramId);
    callback->valueChanged (this, paramId, value);
    callback->paramEndChange (this, paramId);
    repaint();
}

void OBParameterComponent::stepByWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! acceptsInput())
        return;

    const double factor = e.mods.isAltDown() ? 0.02 : 0.2;
    moveTo (static_cast<float> (juce::jlimit (0.0, 1.0, static_cast<double> (value) + static_cast<double> (wheel.deltaY) * factor)));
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
