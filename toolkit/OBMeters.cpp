// SPDX-License-Identifier: GPL-3.0-or-later
#include "OBMeters.h"

float OBMeters::ledThreshold (int i, int count) noexcept
{
    // LED 0 stands for −100 dB and i = count would stand for +5; with 16 LEDs, LED 4 gives 105 ×
    // 0.5 − 100 = −47.5.
    return 105.0f * std::sqrt (static_cast<float> (i) / static_cast<float> (count)) - 100.0f;
}

int OBMeters::ledKind (int i, int count, float levelDb) noexcept
{
    const float threshold = ledThreshold (i, count);
    // An LED lights only when the level is more than 2 dB above its threshold and above −99.9 dB;
    // the negated form also leaves a NaN level dark.
    if (! (levelDb - 2.0f > threshold && levelDb > -99.9f))
        return 3;
    // The colour comes from the LED's threshold, not the level: above −3 red, above −13 yellow,
    // else green.
    return threshold > -3.0f ? 2 : threshold > -13.0f ? 1 : 0;
}

void OBMeters::paint (juce::Graphics& g)
{
    if (ledCount <= 0)
        return;

    // A single LED sits at the start: there is no spacing to divide.
    const float length = static_cast<float> (horizontal ? getWidth() : getHeight());
    // For example, height 100, ledSize 4 and 9 LEDs give a spacing of 96 / 8 = 12.
    const float spacing = ledCount > 1 ? (length - ledSize) / static_cast<float> (ledCount - 1) : 0.0f;
    const juce::Image* images[] = { &greenLed, &yellowLed, &redLed, &offLed };

    for (int i = 0; i < ledCount; ++i)
    {
        const int kind = ledKind (i, ledCount, levelDb);
        // Vertical meters count up from the bottom: LED 0's top sits at height − ledSize.
        const auto position = horizontal ? juce::Point<float> (i * spacing, 0.0f)
                                         : juce::Point<float> (0.0f, static_cast<float> (getHeight()) - i * spacing - ledSize);
        const juce::Rectangle<float> area (position.x, position.y, ledSize, ledSize);

        // A missing green image switches every LED to the generic look; otherwise an LED whose
        // kind lacks an image is left blank.
        if (! greenLed.isValid())
            drawGenericLed (g, area, kind);
        else if (images[kind]->isValid())
            g.drawImage (*images[kind], area);
    }
}

void OBMeters::drawGenericLed (juce::Graphics& g, juce::Rectangle<float> area, int kind)
{
    const juce::uint32 colours[] = { 0xff55dd55, 0xffaaee55, 0xffff5555, 0xff202020 };
    // The kind is clamped to 0–3 before the table is indexed.
    g.setColour (juce::Colour (colours[juce::jlimit (0, 3, kind)]));
    g.fillEllipse (area);
}

void DrapelMeters::resized()
{
    const float w = static_cast<float> (getWidth());
    // At width 100 the left meter spans 0–48 and the right starts at 51, both 49 wide; odd widths
    // truncate.
    left.setBounds (0, 0, static_cast<int> (w / 2 - 1), getHeight());
    right.setBounds (static_cast<int> (w / 2 + 1), 0, static_cast<int> (w / 2 - 1), getHeight());
}
