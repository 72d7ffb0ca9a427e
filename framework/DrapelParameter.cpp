// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrapelParameter.h"

#include <cmath>

// The parameter is registered with version 1 of its ID, and its value starts at the default.
DrapelParameter::DrapelParameter (const juce::String& parameterID, const juce::String& parameterName, float defaultValueIn, ToText toTextIn,
                                  FromText fromTextIn)
    : juce::RangedAudioParameter (juce::ParameterID { parameterID, 1 }, parameterName),
      value (defaultValueIn),
      defaultValue (defaultValueIn),
      toText (std::move (toTextIn)),
      fromText (std::move (fromTextIn))
{
}

void DrapelParameter::setValue (float newValue)
{
    // A NaN is dropped, so the previous value stays; anything else is clamped, so 1.7 is stored as
    // 1.0 and −0.2 as 0.0.
    if (std::isnan (newValue))
        return;
    value.store (juce::jlimit (0.0f, 1.0f, newValue), std::memory_order_relaxed);
}

juce::String DrapelParameter::getText (float normalised, int maximumLength) const
{
    // Without a toText function the value is written with three decimal places; a maximumLength of
    // 0 or less keeps the whole text.
    const auto text = toText != nullptr ? toText (juce::jlimit (0.0f, 1.0f, normalised)) : juce::String (normalised, 3);
    return maximumLength > 0 ? text.substring (0, maximumLength) : text;
}

float DrapelParameter::getValueForText (const juce::String& text) const
{
    const float current = getValue();
    const float parsed = fromText != nullptr ? fromText (text, current) : text.getFloatValue();
    // fromText also gets the current value, and a parse that is not finite leaves that current
    // value in place.
    return std::isfinite (parsed) ? juce::jlimit (0.0f, 1.0f, parsed) : current;
}
