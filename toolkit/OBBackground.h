// SPDX-License-Identifier: GPL-3.0-or-later
// Composes the static layers of a component tree into the double-resolution background.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class OBDynamicImage;

/** The walk that draws every visible background element of a tree into a canvas. */
struct OBBackground
{
    /** Who paints the frame's own decorations into the composed background. */
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void paintBackground (juce::Graphics& g, float width, float height) = 0;
    };

    /** For each visible child in order: its element layer at twice (child position + offset), then its own
        children, with the child's position added to the offset. Invisible subtrees are skipped whole. */
    static void paintLayer (juce::Array<juce::Component*> children, OBDynamicImage* canvas, float offsetX, float offsetY);
};
