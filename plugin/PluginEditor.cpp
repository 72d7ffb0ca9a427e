// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginEditor.h"

#include "ParameterTables.h"
#include "ParameterText.h"
#include "PluginProcessor.h"

namespace
{
    // Marks a Place's knobSize or titlePlacement as "leave as it is".
    constexpr int keep = -1;
    // A zero title offset for table rows that need none.
    constexpr juce::Point<float> none { 0.0f, 0.0f };

    // Builds a title label in the panel's grey (all three colours alike) with the given placement,
    // font file, height and offset; the stored fontHeight matches the font's height.
    OBLabelProperties labelOf (OBAssetManager& assets, int placement, const char* font, float height, juce::Point<float> offset)
    {
        OBLabelProperties label;
        label.placement = placement;
        label.textColour = label.secondColour = label.thirdColour = 0xff4a4a4a;
        label.extraValue1 = label.extraValue2 = 0;
        label.extraPoint = { 0.0f, 3.0f };
        label.titleOffset = offset;
        label.font = OBGraphics::GetFont (assets, font).withHeight (height);
        label.fontHeight = height;
        return label;
    }
} // namespace

// clang-format off
const OrvelAudioProcessorEditor::Place OrvelAudioProcessorEditor::defaultLayout[numControls] = {
    //  x     y    w    h    knob  title placement        title offset  lines
    {  25,   57, 254, 254, keep, keep,                   none,          true },  // wobble
    { 297,   64, 174,  32, keep, OBPlacement::below,     { 0, -10 },    true },  // phase
    { 368,  137,  32, 174, keep, OBPlacement::below,     none,          true },  // decay
    { 496,  130, 208,  85, keep, keep,                   none,          true },  // eq
    { 496,  151,   0,   0, 2,    keep,                   none,          true },  // low
    { 568,  151,   0,   0, 2,    keep,                   none,          true },  // mid
    { 640,  151,   0,   0, 2,    keep,                   none,          true },  // high
    { 856,   80,   0,   0, keep, keep,                   none,          true },  // air
    { 840,  179,   0,   0, 3,    keep,                   none,          true },  // volume
    { 996,  124,  13, 135, keep, keep,                   none,          true },  // meters
};

// Three places keep their distance from a neighbour: the EQ title from MID's ring, AIR from the divider, the
// meters from the preset plate.
const OrvelAudioProcessorEditor::Place OrvelAudioProcessorEditor::smallLayout[numControls] = {
    {   1,    1, 174, 174, keep, keep,                   none,          true },  // wobble
    { 177,  136, 118,  32, keep, OBPlacement::right,     none,          true },  // phase
    { 184,    1,  32, 118, keep, keep,                   none,          true },  // decay
    { 234,   34, 160,  67, keep, keep,                   none,          false }, // eq
    { 234,   56,   0,   0, 1,    keep,                   none,          true },  // low
    { 290,   56,   0,   0, 1,    keep,                   none,          true },  // mid
    { 346,   56,   0,   0, 1,    keep,                   none,          true },  // high
    { 411,   82,   0,   0, keep, keep,                   none,          true },  // air
    { 472,   66,   0,   0, 2,    keep,                   none,          true },  // volume
    { 552,   39,  13, 135, keep, keep,                   none,          true },  // meters
};
// clang-format on

OrvelAudioProcessorEditor::OrvelAudioProcessorEditor (OrvelAudioProcessor& p)
    : DrapelEditor (p, "appdata/Assets.oba"), orvelProcessor (p)
{
    auto& assets = assetManager;
    // The editor itself receives every control's callbacks through this interface.
    auto* delegate = static_cast<OBParameterDelegate*> (this);

    backgroundColour = 0xffd3e6f2;
    backgroundImage = loadImage ("orvel/bg.png");
    titleImage = loadImage ("orvel/title.png");
    titlePlacement = OBPlacement::aboveLeft;
    logoImage = loadImage ("orband.png");
    logoPosition = { 855.0f, 321.0f };
    putPresetButtonOnTop();

    // The wobble pad: speed across, depth upwards.
    wobblePad.setParamId (-2);
    wobblePad.labelProperties = labelOf (assets, OBPlacement::below, "fonts/overpass-regular.ttf", 24.0f, none);
    wobblePad.dragging = false;
    wobblePad.setCallback (delegate);
    // The pad starts at the parameters' current values rather than at zero.
    wobblePad.valueX = currentValueForParamId (WobbleSpeed);
    wobblePad.valueY = currentValueForParamId (WobbleAmplitude);
    wobblePad.paramIdX = WobbleSpeed;
    wobblePad.paramIdY = WobbleAmplitude;
    wobblePad.labelX = "SPEED";
    wobblePad.labelY = "DEPTH";
    wobblePad.activeImage = loadImage ("xy_active.png");
    wobblePad.defaultImage = loadImage ("xy_default.png");
    // The handle is half the active image's pixel size, halved as an integer before the
    // conversion, so a 41-pixel width gives 20.
    wobblePad.handleWidth = static_cast<float> (wobblePad.activeImage.getWidth() / 2);
    wobblePad.handleHeight = static_cast<float> (wobblePad.activeImage.getHeight() / 2);
    wobblePad.plate.init (&assets);
    mainComponent.addAndMakeVisible (wobblePad);

    phaseSlider.init (WobblePhaseOffset, delegate, &assets, "L/R PHASE", true);
    mainComponent.addAndMakeVisible (phaseSlider);
    decaySlider.init (SustainLength, delegate, &assets, "DECAY", false);
    mainComponent.addAndMakeVisible (decaySlider);

    eqPlate.linesImage = loadImage ("orvel/eq_lines.png");
    eqPlate.title = "EQ";
    eqPlate.init (&assets);
    eqPlate.label = labelOf (assets, OBPlacement::above, "fonts/overpass-semibold.ttf", 30.0f, { 0.0f, 38.0f });
    eqPlate.showPanel = false;
    mainComponent.addAndMakeVisible (eqPlate);

    // Pairs each drive knob with its parameter and title so all three get the same setup.
    const std::pair<ResizeableDrapelKnob*, std::pair<int, const char*>> drives[] = { { &lowKnob, { DriveLow, "LOW" } },
                                                                                    { &midKnob, { DriveMid, "MID" } },
                                                                                    { &highKnob, { DriveHigh, "HIGH" } } };
    for (const auto& [knob, what] : drives)
    {
        knob->init (what.first, delegate, &assets, what.second);
        // The knob sits at the origin until a layout's table places it and picks its size.
        knob->chooseSize (2, 3, 0.0f, 0.0f);
        mainComponent.addAndMakeVisible (*knob);
    }

    // The air knob is a plain knob set up field by field; its shown size is half its front image's
    // pixels.
    airKnob.sizeIndex = 1;
    airKnob.marksIndex = 3;
    const auto airFront = loadImage ("knob_S_front.png");
    airKnob.displayWidth = static_cast<float> (airFront.getWidth() / 2);
    airKnob.displayHeight = static_cast<float> (airFront.getHeight() / 2);
    airKnob.setParamId (Air);
    airKnob.setCallback (delegate);
    airKnob.frontImage = airFront;
    airKnob.initBackgroundDrawing (loadImage ("knob_S_marks_range.png"), "AIR",
                                   labelOf (assets, OBPlacement::below, "fonts/overpass-regular.ttf", 24.0f, { 0.0f, 10.0f }));
    mainComponent.addAndMakeVisible (airKnob);

    volumeKnob.init (MainVolume, delegate, &assets, "VOLUME");
    volumeKnob.chooseSize (3, 3, 0.0f, 0.0f);
    mainComponent.addAndMakeVisible (volumeKnob);

    completeConstruction();
}

// Members are destroyed in reverse order of declaration.
OrvelAudioProcessorEditor::~OrvelAudioProcessorEditor() = default;

juce::Component& OrvelAudioProcessorEditor::control (Control c)
{
    // Must follow the Control enum's order; meterPair maps to `meters`.
    juce::Component* all[numControls] = { &wobblePad, &phaseSlider, &decaySlider, &eqPlate, &lowKnob, &midKnob, &highKnob, &airKnob, &volumeKnob, &meters };
    return *all[c];
}

OBParameterComponent* OrvelAudioProcessorEditor::controlFor (int parameterIndex)
{
    // One entry per parameter index in the parameter table's order; the pad fills two entries, one
    // for each axis.
    OBParameterComponent* byParameter[NumParameters] = { &volumeKnob,  &wobblePad, &wobblePad, &phaseSlider, &decaySlider,
                                                         &airKnob,     &lowKnob,   &midKnob,   &highKnob };
    // Indices outside the parameters, such as −1 or NumParameters, give null.
    return juce::isPositiveAndBelow (parameterIndex, NumParameters) ? byParameter[parameterIndex] : nullptr;
}

void OrvelAudioProcessorEditor::applyLayout (const Place (&layout)[numControls])
{
    for (int c = 0; c < numControls; ++c)
    {
        const auto& place = layout[c];
        auto& component = control (static_cast<Control> (c));

        // A resizeable knob takes its size and position from chooseSize, a plain knob is only
        // moved (its width and height come from its image), and anything else gets the table's
        // rectangle rounded to whole pixels.
        if (auto* resizeable = dynamic_cast<ResizeableDrapelKnob*> (&component))
            resizeable->chooseSize (place.knobSize, 3, place.x, place.y);
        else if (auto* knob = dynamic_cast<DrapelKnob*> (&component))
            knob->setPosition (place.x, place.y);
        else
            component.setBounds (juce::Rectangle<float> (place.x, place.y, place.w, place.h).toNearestInt());

        // Only sliders with a placement in the table change their title; with `keep`, the
        // placement and offset from the previously applied layout stay, so decay keeps "below"
        // from the default layout in the small one.
        if (auto* slider = dynamic_cast<DrapelSlider*> (&component); slider != nullptr && place.titlePlacement != keep)
        {
            slider->label.placement = place.titlePlacement;
            slider->label.titleOffset = place.titleOffset;
        }
        // The small layout hides the EQ lines; the default one shows them.
        if (auto* plate = dynamic_cast<EQPlate*> (&component))
            plate->showLines = place.showLines;
    }
}

void OrvelAudioProcessorEditor::layoutForDefualtSize()
{
    applyLayout (defaultLayout);
}

void OrvelAudioProcessorEditor::layoutForSmallSize()
{
    applyLayout (smallLayout);
}

//==============================================================================
juce::String OrvelAudioProcessorEditor::getTooltipString (int index, float v)
{
    // The pad shows both of its values whichever axis moved.
    switch (index)
    {
        // The moved axis uses `v` and the other axis uses the pad's stored value, so both read as
        // "speed, depth".
        case WobbleSpeed: return ParameterText::text (WobbleSpeed, v) + ", " + ParameterText::text (WobbleAmplitude, wobblePad.valueY);
        case WobbleAmplitude: return ParameterText::text (WobbleSpeed, wobblePad.valueX) + ", " + ParameterText::text (WobbleAmplitude, v);
        // Indices outside the parameters go to the base editor's text.
        default: return index >= 0 && index < NumParameters ? ParameterText::text (index, v) : DrapelEditor::getTooltipString (index, v);
    }
}

juce::String OrvelAudioProcessorEditor::getLongestTooltipString (int index)
{
    // The pad's tooltip is sized for both of its widest texts joined.
    if (index == WobbleSpeed || index == WobbleAmplitude)
        return ParameterText::longestText (WobbleSpeed) + ", " + ParameterText::longestText (WobbleAmplitude);
    // Indices outside the parameters are sized as the widest per cent text.
    return index >= 0 && index < NumParameters ? ParameterText::longestText (index) : juce::String ("0.00%");
}

float OrvelAudioProcessorEditor::getToolTipOffset (OBParameterComponent* component)
{
    // In the small layout, the pad's and the decay slider's tooltips sit at −30 instead of the
    // base editor's offset.
    if (isShowingSmallLayout() && (component == &wobblePad || component == &decaySlider))
        return -30.0f;
    return DrapelEditor::getToolTipOffset (component);
}
