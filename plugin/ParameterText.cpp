// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParameterText.h"

#include "OBStringHelper.h"
#include "ParameterTables.h"

#include <cmath>

namespace
{
    float decibelsOf (float real)
    {
        // Gains at or below 0.00001 show as −100 dB instead of taking the log of zero or a
        // negative; 0.5 gives about −6.02.
        return real > 0.00001f ? 20.0f * std::log10 (real) : -100.0f;
    }
} // namespace

juce::String ParameterText::text (int index, float normalised)
{
    const auto& p = Parameters[index];
    switch (p.unit)
    {
        // Decibels and hertz show the real value derived from the normalised one; per cent shows
        // the normalised value itself.
        case ParameterUnit::decibels: return OBStringHelper::GetDecibelStringFromDb (decibelsOf (p.realValue (normalised)));
        case ParameterUnit::hertz: return OBStringHelper::getHzString (p.realValue (normalised));
        case ParameterUnit::percent: break;
    }
    return OBStringHelper::GetPercentFromFactor (normalised);
}

juce::String ParameterText::longestText (int index)
{
    // Per cent is widest below 1 % ("0.00%"); hertz and decibels at the top of the range.
    return Parameters[index].unit == ParameterUnit::percent ? juce::String ("0.00%") : text (index, 1.0f);
}

float ParameterText::normalisedFromText (int index, const juce::String& typed, float current)
{
    const auto& p = Parameters[index];
    const auto t = typed.trim().toLowerCase();
    // Only the leading run of number characters is kept, so "-6 db" gives "-6" and "2 khz" gives
    // "2".
    const auto number = t.initialSectionContainingOnly ("+-0123456789.eE");

    float normalised = current;
    // "-inf" is accepted only for decibel parameters and means the bottom of the range.
    if (p.unit == ParameterUnit::decibels && t.startsWith ("-inf"))
        normalised = 0.0f;
    else if (! number.containsAnyOf ("0123456789"))
        return current;
    else if (p.unit == ParameterUnit::decibels)
        normalised = p.normalisedValue (std::pow (10.0f, number.getFloatValue() / 20.0f));
    else if (p.unit == ParameterUnit::hertz)
        normalised = p.normalisedValue (number.getFloatValue() * (t.contains ("khz") ? 1000.0f : 1.0f));
    else
        normalised = number.getFloatValue() / 100.0f;

    // A non-finite result keeps `current`; anything else is clamped, so "150%" gives 1.
    return std::isfinite (normalised) ? juce::jlimit (0.0f, 1.0f, normalised) : current;
}
