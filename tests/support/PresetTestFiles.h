// SPDX-License-Identifier: GPL-3.0-or-later
// Preset files as this system writes them, for tests: the 16-byte header and a 44-byte payload.
#pragma once

#include "ParameterTables.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The nine default values, in index order. */
inline std::vector<float> defaultParameterValues()
{
    std::vector<float> values;
    for (const auto& p : Parameters)
        values.push_back (p.defaultValue);
    return values;
}

inline juce::MemoryBlock headeredPresetFile (const std::vector<float>& values, juce::int32 auxiliary = 0, juce::int32 reserved = 0)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x4f726261); // 'Orba'
    out.writeInt (0x4f72766c); // 'Orvl'
    out.writeInt (16777216);
    out.writeInt (16 + 4 * static_cast<int> (values.size()) + 8);
    for (float v : values)
        out.writeFloat (v);
    out.writeInt (auxiliary);
    out.writeInt (reserved);
    out.flush();
    return block;
}
