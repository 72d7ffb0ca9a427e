#include "OBParameterComponent.h"

void OBParameterComponent::setValue (float v, bool repaintNow)
{
    value = v;
    if (repaintNow)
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
