// SPDX-License-Identifier: GPL-3.0-or-later
#include "OBStringHelper.h"

#include <cmath>

juce::String OBStringHelper::GetPercentFromFactor (float factor)
{
    // This is an exact comparison; 0.999 falls through and truncates to "99%".
    if (factor == 1.0f)
        return "100%";

    const float p = factor * 100.0f;
    // Examples: 0.005 gives "0.50%", 0.05 gives "5.0%" and 0.456 gives "45%".
    if (factor < 0.01f)
        return juce::String (p, 2) + "%";
    if (factor < 0.1f)
        return juce::String (p, 1) + "%";
    return juce::String (static_cast<int> (p)) + "%";
}

juce::String OBStringHelper::getHzString (float hz)
{
    const char* unit = "Hz";
    if (hz >= 1000.0f)
    {
        unit = "kHz";
        // For example, 1500 becomes "1.50 kHz".
        hz = hz * 0.001f;
    }
    return juce::String (hz, 2) + " " + unit;
}

juce::String OBStringHelper::GetDecibelStringFromDb (float decibels)
{
    // Rounding applies only above 6 dB: 7.6 gives "8 dB", 3 gives "3.00 dB", −20.04 gives "−20.0
    // dB", and −100 gives "-inf dB".
    const float x = decibels > 6.0f ? std::round (decibels) : decibels;
    if (x < -99.99f)
        return "-inf dB";
    if (x <= -10.0f)
        return juce::String (x, 1) + " dB";
    if (decibels <= 6.0f)
        return juce::String (x, 2) + " dB";
    return juce::String (static_cast<int> (x)) + " dB";
}
