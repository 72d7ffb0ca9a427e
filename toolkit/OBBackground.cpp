// SPDX-License-Identifier: GPL-3.0-or-later
#include "OBBackground.h"

#include "OBBackgroundElement.h"

void OBBackground::paintLayer (juce::Array<juce::Component*> children, OBDynamicImage* canvas, float offsetX, float offsetY)
{
    for (auto* child : children)
    {
        // A hidden component keeps its whole subtree out of the background.
        if (child == nullptr || ! child->isVisible())
            continue;

        const float x = offsetX + static_cast<float> (child->getX());
        const float y = offsetY + static_cast<float> (child->getY());

        if (auto* element = dynamic_cast<OBBackgroundElement*> (child))
            element->drawExternalBackground (child, 2.0f * x, 2.0f * y, canvas);

        // Children receive the offset with this child's position added to it.
        paintLayer (child->getChildren(), canvas, x, y);
    }
}
