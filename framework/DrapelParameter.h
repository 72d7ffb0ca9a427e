// SPDX-License-Identifier: GPL-3.0-or-later
// A host parameter of the maker's instruments: a normalised value that stays finite and in 0–1, with texts.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

/** One automatable parameter whose value is normalised (0–1) everywhere: hosts store and automate exactly that
    value. Whatever reaches it from outside (host, state, preset, MIDI) is clamped to 0–1, and a value that is not
    a number is refused, so the instrument never stores or plays NaN. Hosts read and type its value as text. */
class DrapelParameter : public juce::RangedAudioParameter
{
public:
    using ToText = std::function<juce::String (float normalised)>;
    using FromText = std::function<float (const juce::String& text, float current)>;

    DrapelParameter (const juce::String& parameterID, const juce::String& parameterName, float defaultValue, ToText toText, FromText fromText);

    float getValue() const override { return value.load (std::memory_order_relaxed); }
    void setValue (float newValue) override;
    float getDefaultValue() const override { return defaultValue; }
    juce::String getText (float normalised, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

private:
    std::atomic<float> value;
    const float defaultValue;
    const juce::NormalisableRange<float> range { 0.0f, 1.0f };
    const ToText toText;
    const FromText fromText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrapelParameter)
};
