// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of values shown to the user: per cent, hertz and decibels.
#pragma once

#include <juce_core/juce_core.h>

/** Value texts; a number with n decimals is printed in fixed notation, rounded half away from zero. */
struct OBStringHelper
{
    /** "100%" for exactly 1; two decimals below 1 %, one below 10 %, else the whole per cent cut toward zero. */
    static juce::String GetPercentFromFactor (float factor);

    /** Two decimals and " Hz", or " kHz" from 1000 Hz. */
    static juce::String getHzString (float hz);

    /** "-inf dB" below −99.99; one decimal down to −10; two decimals up to 6; whole numbers above. */
    static juce::String GetDecibelStringFromDb (float decibels);
};
