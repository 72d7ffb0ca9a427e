// SPDX-License-Identifier: GPL-3.0-or-later
// How each of the nine parameters reads as text, in the window's tooltips and in the host's parameter list.
#pragma once

#include <juce_core/juce_core.h>

/** The value texts of the parameter table: per cent of the normalised value, hertz or decibels of the real one. */
namespace ParameterText
{
    /** The text of parameter `index` at a normalised value ("3.52 dB", "1.80 Hz", "65%"). */
    juce::String text (int index, float normalised);

    /** The widest text the parameter can show (the tooltip is sized for it). */
    juce::String longestText (int index);

    /** The normalised value a typed text stands for ("-6 dB", "2 Hz", "50%", or a bare number in the parameter's
        unit), clamped to 0–1; `current` when the text holds no number. */
    float normalisedFromText (int index, const juce::String& text, float current);
} // namespace ParameterText
