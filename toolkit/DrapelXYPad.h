// SPDX-License-Identifier: GPL-3.0-or-later
// A square pad editing two parameters at once: X to the right, Y upwards, with a dashed cross-hair.
#pragma once

#include "DrapelPlate.h"
#include "OBParameterComponent.h"

/** Two parameters on one pad. Its own index is −2; every report names the axis's parameter, X before Y. A
    double click sets both to their defaults; the wheel leaves the pad alone. Its background layer holds a
    plate and the two axis labels. */
class DrapelXYPad : public OBParameterComponent, public OBBackgroundElement
{
public:
    DrapelXYPad();

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Sets the axis whose parameter this is (both when both are). */
    void setValueForParamId (int id, float v) override;
    float getValueForParamId (int id) override { return id == paramIdY ? valueY : valueX; }

    /** Pulls both axes (X first); reports only an axis that changed. */
    bool refresh (bool notify) override;

    /** The plate and the axis labels. */
    void drawForeground (juce::Graphics& g, const juce::Rectangle<float>& area, const juce::Point<float>& offset) override;

    /** The handle's top-left corner at the current values. */
    juce::Point<float> getHandlePosition() const;

    OBLabelProperties labelProperties;
    int paramIdX = -1, paramIdY = -1;
    float valueX = 0.0f, valueY = 0.0f;
    float handleWidth = 0.0f, handleHeight = 0.0f;
    juce::Image activeImage, defaultImage;
    juce::String labelX, labelY;
    DrapelPlate plate;

protected:
    /** Both axes, X first. */
    int parameterIds (int (&ids)[2]) const override;

    /** Right raises X and up raises Y, each by the pixels over the pad's size, a tenth of that when fine. */
    void dragBy (juce::Point<int> delta, bool fine) override;
};
