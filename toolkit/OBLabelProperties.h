// SPDX-License-Identifier: GPL-3.0-or-later
// Where a title or tooltip sits around its element, and how a title looks.
#pragma once

#include <juce_graphics/juce_graphics.h>

/** The placements around a target. */
namespace OBPlacement
{
    enum Placement
    {
        above = 0,
        right = 1,
        below = 2,
        left = 3,
        aboveLeft = 4,
        aboveRight = 5,
        belowLeft = 6,
        belowRight = 7,
        centre = 8 // and any value outside 0–7
    };
} // namespace OBPlacement

/** The look and position of an element's title. */
struct OBLabelProperties
{
    int placement = OBPlacement::below;
    juce::uint32 textColour = 0xff020202;
    juce::uint32 secondColour = 0xff020202; // carried along, not drawn
    juce::uint32 thirdColour = 0xff020202;  // carried along, not drawn
    int extraValue1 = 0;                    // carried along, not read
    int extraValue2 = 0;                    // carried along, not read
    juce::Point<float> extraPoint { 0.0f, 3.0f };
    juce::Point<float> titleOffset { 0.0f, 0.0f };
    juce::Font font { 18.0f };
    float fontHeight = 18.0f;
};
