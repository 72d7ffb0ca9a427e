// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrapelEditor.h"

#include "BrowserAssets.h"
#include "DesktopScale.h"
#include "OBStringHelper.h"

#include <cmath>
#include <functional>
#include <optional>

// The editor is its own background delegate, so resized has paintBackground draw into the composed
// artwork. Nothing is laid out or sized until completeConstruction runs.
DrapelEditor::DrapelEditor (DrapelAudioProcessor& p, juce::String assetArchivePath)
    : juce::AudioProcessorEditor (p),
      backgroundDelegate (this),
      assetManager (OBAssetManager::archiveFileFor (p.getName(), assetArchivePath)),
      processor (&p)
{
    // Every default font of the window is Overpass, so text measures the same on every machine.
    OBGraphics::UseAsDefaultFace (BrowserAssets::regularFace());

    mainComponent.fillColour = 0x00000000;
#if ORVEL_USE_OPENGL
    openGLContext.attachTo (*this);
#endif
    processor->addChangeListener (this);
    versionFont = OBGraphics::GetFont (assetManager, "fonts/overpass-regular.ttf").withHeight (12.0f);
    // One gesture record per processor parameter, indexed like getParameters(). The gesture
    // methods index it directly, so their callers check the index with parameterAt first.
    gestures.resize (static_cast<size_t> (processor->getParameters().size()));
    // -1 lies outside the normalised range, so the first timer tick sees every parameter as moved
    // and refreshes all controls once.
    seenValues.assign (gestures.size(), -1.0f);

    // The host may resize, but there is no corner resizer; the constrainer snaps every requested
    // size to one of the two layouts.
    setResizable (true, false);
    setConstrainer (&constrainer);
}

DrapelEditor::~DrapelEditor()
{
    // Listening and the timer stop first, so no callback reaches a half-destroyed editor. Then
    // each still-open gesture is ended, so the host gets an end for every begin it was sent.
    processor->removeChangeListener (this);
    stopTimer();
    for (int i = 0; i < static_cast<int> (gestures.size()); ++i)
        if (gestures[static_cast<size_t> (i)].open)
            endGesture (i);
    presetController.reset();
    tooltip.reset();
    presetBackgroundImage = {};
#if ORVEL_USE_OPENGL
    openGLContext.detach();
#endif
}

void DrapelEditor::completeConstruction()
{
    // Tab 0 is selected before the tabs are shown, so resized has a selected index to compare the
    // entries' ids against.
    if (tabs.getNumTabs() > 0)
    {
        tabs.radioButtonClick (0);
        mainComponent.addAndMakeVisible (tabs);
    }

    addAndMakeVisible (mainComponent);
    mainSize = { static_cast<float> (defaultWidth), static_cast<float> (defaultHeight) };

    auto settings = getPresetManagerButtonSettings();
    // Built only now, since it needs the processor's catalogue, which is null when the instrument
    // created none.
    presetController = std::make_unique<PresetManagerController> (this, processor->getPresetModel(), settings);
    mainComponent.addAndMakeVisible (presetController->getView().revealButton);

    // The four LED images in the order the meter fields take them: lit green, yellow, red, then
    // off.
    const char* leds[] = { "led_green.png", "led_yellow.png", "led_red.png", "led_off.png" };
    for (auto* meter : { &meters.left, &meters.right })
    {
        meter->greenLed = loadImage (leds[0]);
        meter->yellowLed = loadImage (leds[1]);
        meter->redLed = loadImage (leds[2]);
        meter->offLed = loadImage (leds[3]);
        meter->ledCount = 30;
        meter->ledSize = 4.0f;
        meter->horizontal = false;
        // -100 dB is the floor timerCallback uses for silence, so a new meter starts at rest and
        // is not repainted until sound arrives.
        meter->levelDb = -100.0f;
        meters.addAndMakeVisible (*meter);
    }
    mainComponent.addAndMakeVisible (meters);

    tooltip = createAndInitTooltip();
    startTimer (activePeriod);
    // Acts as if the processor had broadcast a change: it wakes the timer, loads current values
    // into the controls and tells the preset controller, all before the first layout.
    changeListenerCallback (nullptr);
    // setSize triggers resized, which needs the preset controller and meters created above in
    // order to place them and compose the artwork.
    setSize (defaultWidth, defaultHeight);

    // Until the host's wrapper passes its scale, the desktop's applies.
    setScaleFactor (1.0f);
}

void DrapelEditor::setScaleFactor (float newScale)
{
    // The standalone app scales all of its windows by the desktop's scale itself.
    if (newScale != 1.0f || processor->wrapperType == juce::AudioProcessor::wrapperType_Standalone)
    {
        // A scale other than 1 comes from the host's wrapper and is used as given. A plug-in's 1
        // falls through to the desktop's content scale: Xft.dpi 144 gives 1.5.
        juce::AudioProcessorEditor::setScaleFactor (newScale);
        return;
    }

    // Otherwise the desktop's (Xft.dpi): the window grows by it and draws the double-resolution artwork at it.
    // GDK_SCALE is left to the host: a GTK host embedding an X window takes its pixel size for its own units and
    // never resizes it, so a window grown by GDK_SCALE would get a frame twice too large again.
    juce::AudioProcessorEditor::setScaleFactor (DesktopScale::read().content);
}

void DrapelEditor::putPresetButtonOnTop()
{
    // Already on top with its background: returns without loading the image again, so repeated
    // calls cost nothing.
    if (presetButtonOnTop && presetBackgroundEnabled)
        return;
    presetButtonOnTop = presetBackgroundEnabled = true;
    presetBackgroundImage = loadImage ("preset_bg_upper-right.png");
}

//==============================================================================
juce::Rectangle<int> DrapelEditor::mainAreaFor (int windowWidth, int windowHeight)
{
    const bool small = showsSmallLayout (windowWidth, windowHeight);
    const float mw = static_cast<float> (small ? smallWidth : defaultWidth), mh = static_cast<float> (small ? smallHeight : defaultHeight);
    const float x = windowWidth / 2.0f - mw / 2, y = windowHeight / 2.0f - mh / 2;
    // Each edge is rounded on its own, halves going to the even neighbour. A 101-wide window and a
    // 50-wide area give x 25.5 → 26 and right 75.5 → 76, still 50 wide.
    const auto even = [] (float v) { return static_cast<int> (std::nearbyint (v)); }; // halves to the even neighbour
    const int left = even (x), top = even (y), right = even (x + mw), bottom = even (y + mh);
    return { left, top, right - left, bottom - top };
}

void DrapelEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    const bool small = showsSmallLayout (w, h);

    if (tabs.getNumTabs() > 0)
    {
        // The tab buttons show only in the small layout. There, a tab's content is visible only
        // while its tab is selected; the default layout shows every content at once.
        tabs.setVisible (small);
        for (int i = 0; i < tabs.getNumTabs(); ++i)
            if (auto* content = tabs.getEntry (i).content)
                content->setVisible (! small || tabs.getEntry (i).button->id == tabs.getSelectedIndex());
    }

    // paint, the artwork and the preset placement below all size themselves from mainSize, so it
    // must follow the layout before they run.
    mainSize = small ? juce::Point<float> (smallWidth, smallHeight) : juce::Point<float> (defaultWidth, defaultHeight);
    mainComponent.setBounds (mainAreaFor (w, h));

    if (small)
        layoutForSmallSize();
    else
        layoutForDefualtSize();

    if (tabs.getNumTabs() > 0)
    {
        // Buttons sit left to right with 5-pixel gaps, and the strip's width drops the last gap:
        // widths 80 and 60 give buttons at 0 and 85 and a 145-wide strip.
        int x = 0;
        for (int i = 0; i < tabs.getNumTabs(); ++i)
        {
            auto& entry = tabs.getEntry (i);
            entry.button->setBounds (x, 0, static_cast<int> (entry.width), static_cast<int> (entry.height));
            x += static_cast<int> (entry.width) + 5;
        }
        tabs.setBounds (16, 6, juce::jmax (0, x - 5), static_cast<int> (tabs.getEntry (0).height));
    }

    const float mainX = w / 2.0f - mainSize.x / 2, mainY = h / 2.0f - mainSize.y / 2;
    if (presetController != nullptr)
    {
        // The reveal button is placed in the main area's coordinates, at its top or bottom edge.
        // The preset view is placed in the editor's, against the main area's right edge, and its
        // background covers the whole window.
        presetController->getView().revealButton.setBounds (static_cast<int> (mainSize.x - 285), presetButtonOnTop ? 0 : static_cast<int> (mainSize.y - 32), 282, 32);
        presetController->getView().setBounds (static_cast<int> (mainX + mainSize.x - 322), static_cast<int> (mainY + 5), 322, static_cast<int> (mainSize.y - 10));
        presetController->getView().background.setBounds (getLocalBounds());
    }

    // The static artwork of this layout, composed once at double resolution.
    dynamicImage = std::make_unique<OBDynamicImage> (2 * static_cast<int> (mainSize.x), 2 * static_cast<int> (mainSize.y));
    {
        // The image is twice the main size so the double-resolution artwork keeps its detail. The
        // background image is stretched to fill it, whatever its own pixel size.
        juce::Graphics g (dynamicImage->image);
        g.fillAll (juce::Colour (backgroundColour));
        if (backgroundImage.isValid())
            g.drawImageTransformed (backgroundImage, juce::AffineTransform::scale (2 * mainSize.x / backgroundImage.getWidth(),
                                                                                   2 * mainSize.y / backgroundImage.getHeight()));
        if (backgroundDelegate != nullptr)
        {
            juce::Graphics::ScopedSaveState state (g);
            // The delegate paints in main-area units; the 2× transform maps them onto the
            // double-size image.
            g.addTransform (juce::AffineTransform::scale (2.0f));
            backgroundDelegate->paintBackground (g, mainSize.x, mainSize.y);
        }
    }
    // The main component's children are then handed the same image at its origin.
    OBBackground::paintLayer (mainComponent.getChildren(), dynamicImage.get(), 0.0f, 0.0f);
    // paint draws only this image, which is rebuilt on every resize.
    composedBackground = &dynamicImage->image;
    repaint();
}

void DrapelEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (getBackgroundColour()));
    // Before the first resized there is no artwork, so only the fill is drawn.
    if (dynamicImage == nullptr || composedBackground == nullptr || composedBackground->getWidth() <= 0)
        return;

    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // Scaled by half back to the main size and centred as mainAreaFor centres it, though without
    // rounding the edges.
    g.drawImageTransformed (*composedBackground, juce::AffineTransform::scale (mainSize.x / composedBackground->getWidth(),
                                                                               mainSize.y / composedBackground->getHeight())
                                                     .translated (w / 2 - mainSize.x / 2, h / 2 - mainSize.y / 2));
}

juce::Rectangle<float> DrapelEditor::titleImageArea (float width, float height) const
{
    if (! titleImage.isValid() || ! showTitle || isShowingSmallLayout())
        return {};

    // The title image is double resolution, so its area is half its pixel size. A placement other
    // than the three named leaves it at the top left.
    const float iw = titleImage.getWidth() / 2.0f, ih = titleImage.getHeight() / 2.0f;
    juce::Point<float> at;
    if (titlePlacement == OBPlacement::belowRight)
        at = { width - iw, height - ih };
    else if (titlePlacement == OBPlacement::belowLeft)
        at = { 0.0f, height - ih };
    else if (titlePlacement == OBPlacement::aboveRight)
        at = { width - iw, 0.0f };
    return { at.x, at.y, iw, ih };
}

void DrapelEditor::paintBackground (juce::Graphics& g, float width, float height)
{
    // Images are drawn at half scale because they are double resolution while the delegate paints
    // in main-area units.
    if (const auto title = titleImageArea (width, height); ! title.isEmpty())
        g.drawImageTransformed (titleImage, juce::AffineTransform::scale (0.5f).translated (title.getPosition()));

    if (presetBackgroundEnabled && presetBackgroundImage.isValid())
        g.drawImageTransformed (presetBackgroundImage,
                                juce::AffineTransform::scale (0.5f).translated (width - presetBackgroundImage.getWidth() / 2.0f,
                                                                                 presetButtonOnTop ? 0.0f : height - presetBackgroundImage.getHeight() / 2.0f));

    if (logoImage.isValid())
        g.drawImageTransformed (logoImage, juce::AffineTransform::scale (0.5f).translated (logoPosition));

    // The version along the bottom edge, ending left of the meters where they reach down into its row.
    juce::Rectangle<float> versionArea (0.0f, height - 14, static_cast<float> (getWidth()) - 8, 14.0f);
    const auto meterArea = meters.getBounds().toFloat();
    // Trimmed only when the meters both reach below the version row's top and start left of its
    // end.
    if (meterArea.getBottom() > versionArea.getY() && meterArea.getX() < versionArea.getRight())
        versionArea.setRight (meterArea.getX() - 8);
    g.setFont (versionFont);
    g.setColour (juce::Colour (0xff4a4a4a));
    g.drawText ("v" + juce::String (JucePlugin_VersionString), versionArea, juce::Justification (34), true);
}

//==============================================================================
void DrapelEditor::timerCallback()
{
    // The controls are walked only when a parameter moved since the last tick.
    bool moved = false;
    const auto& all = processor->getParameters();
    // The loop stops at the shorter of the two lists, so only the parameters counted at
    // construction are watched.
    for (int i = 0; i < all.size() && i < static_cast<int> (seenValues.size()); ++i)
    {
        const float v = all[i]->getValue();
        moved |= v != seenValues[static_cast<size_t> (i)];
        seenValues[static_cast<size_t> (i)] = v;
    }
    if (moved)
        OBParameterComponent::RefreshAllParameters (this);

    const float peaks[2] = { processor->readAndResetPeakLeft(), processor->readAndResetPeakRight() };
    OBMeters* sides[2] = { &meters.left, &meters.right };
    for (int side = 0; side < 2; ++side)
    {
        // Peaks at or below 0.00001 count as the -100 dB floor; a peak of 0.5 gives about -6 dB.
        const float level = peaks[side] > 0.00001f ? 20.0f * std::log10 (peaks[side]) : -100.0f;
        // The shown level falls at most 1 dB per tick: from -6 in silence it reads -7, then -8. At
        // the floor, max(-100, -101) is -100, unchanged, so nothing repaints.
        const float shown = juce::jmax (level, sides[side]->levelDb - 1.0f);
        // A meter resting at the bottom is not repainted: a quiet window costs nothing.
        if (shown != sides[side]->levelDb)
        {
            sides[side]->levelDb = juce::jmax (shown, -100.0f);
            sides[side]->repaint();
            moved = true;
        }
    }

    // A wheel gesture ends once the wheel has rested.
    const auto now = juce::Time::getMillisecondCounter();
    for (int i = 0; i < static_cast<int> (gestures.size()); ++i)
    {
        auto& gesture = gestures[static_cast<size_t> (i)];
        // Only wheel gestures outside a drag end here. The unsigned difference stays correct when
        // the millisecond counter wraps.
        if (gesture.open && gesture.byWheel && gesture.depth == 0 && now - gesture.lastWheel >= static_cast<juce::uint32> (wheelGesturePause))
            endGesture (i);
        // Any open gesture keeps the ticks fast.
        moved |= gesture.open;
    }

    // The tooltip fades once its pause has passed.
    if (tooltipFadesAt != 0)
    {
        // The signed difference turns non-negative once the fade time is reached, even across a
        // counter wrap. While a fade is pending the window counts as moving.
        if (static_cast<juce::int32> (now - tooltipFadesAt) >= 0)
        {
            if (tooltip != nullptr)
                tooltip->hide();
            tooltipFadesAt = 0;
        }
        moved = true;
    }

    tick();

    // After a second with nothing moving the window looks ten times a second instead of sixty; anything that
    // moves brings the fast ticks back.
    restingTicks = moved ? 0 : restingTicks + 1;
    // Compared for equality, so the slow timer is started once, on the tick the count reaches the
    // limit, and not restarted on every later resting tick.
    if (restingTicks == restingTicksBeforeSlowing)
        startTimer (restingPeriod);
    else if (moved && getTimerInterval() != activePeriod)
        startTimer (activePeriod);
}

void DrapelEditor::wake()
{
    // Called on user and host activity: it forgets the rest and restarts the fast period only when
    // it is not already running.
    restingTicks = 0;
    if (getTimerInterval() != activePeriod)
        startTimer (activePeriod);
}

void DrapelEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The processor broadcasts through this. The controls reload their values, the preset
    // controller learns the preset changed outside it, and hasNewState lets the derived editor
    // react.
    wake();
    OBParameterComponent::RefreshAllParameters (this);
    if (presetController != nullptr)
        presetController->presetWasChangedByHost();
    hasNewState();
}

//==============================================================================
juce::AudioProcessorParameter* DrapelEditor::parameterAt (int index) const
{
    const auto& all = processor->getParameters();
    // Null for any index outside the parameter list, negative ones included. valueChanged,
    // paramStartChange and paramEndChange return on null before touching the gesture records.
    return juce::isPositiveAndBelow (index, all.size()) ? all[index] : nullptr;
}

void DrapelEditor::beginGesture (int index)
{
    auto& gesture = gestures[static_cast<size_t> (index)];
    // The open flag makes beginning and ending idempotent, so the host sees one begin and one end
    // per gesture, however often these are called.
    if (! gesture.open)
    {
        parameterAt (index)->beginChangeGesture();
        gesture.open = true;
    }
}

void DrapelEditor::endGesture (int index)
{
    auto& gesture = gestures[static_cast<size_t> (index)];
    if (gesture.open)
    {
        parameterAt (index)->endChangeGesture();
        gesture.open = false;
    }
    // byWheel is cleared even when nothing was open, so a stale wheel mark never outlives its
    // gesture.
    gesture.byWheel = false;
}

void DrapelEditor::valueChanged (OBParameterComponent* component, int index, float value)
{
    auto* parameter = parameterAt (index);
    if (parameter == nullptr)
        return;
    wake();

    // A value outside a control's own gesture (the wheel) opens one that ends after a pause.
    auto& gesture = gestures[static_cast<size_t> (index)];
    // Depth 0 means no drag is in progress, so the value comes from the wheel. The first step
    // opens the gesture, later steps only push lastWheel forward, and timerCallback closes it
    // after the pause.
    if (gesture.depth == 0)
    {
        beginGesture (index);
        gesture.byWheel = true;
        gesture.lastWheel = juce::Time::getMillisecondCounter();
    }

    parameter->setValue (value);
    parameter->sendValueChangedMessageToListeners (value);

    if (tooltip == nullptr)
        return;

    // The wheel shows the tooltip as a drag does, and it fades once the wheel has rested.
    if (gesture.byWheel && needsToolTip (index) && (tooltipOwner != component || ! tooltip->showing))
        showTooltipFor (component, index);
    // The text follows every value, whether from a drag or the wheel. Only the wheel schedules the
    // fade here; a drag's fade waits for paramEndChange.
    tooltip->text = getStringValue (index);
    tooltip->repaint();
    tooltipChangedAt = juce::Time::getMillisecondCounter();
    if (gesture.byWheel)
        fadeTooltipAfterPause();
}

void DrapelEditor::showTooltipFor (OBParameterComponent* component, int index)
{
    presentTooltip (component, index);
    tooltipOwner = component;
    tooltipChangedAt = juce::Time::getMillisecondCounter();
    // A freshly shown tooltip cancels any pending fade.
    tooltipFadesAt = 0;
}

// The fade time counts from the last change of the tooltip's text, so each wheel step pushes it
// back.
void DrapelEditor::fadeTooltipAfterPause()
{
    // Never 0, which means "not yet".
    tooltipFadesAt = juce::jmax (1u, tooltipChangedAt + static_cast<juce::uint32> (wheelGesturePause));
}

void DrapelEditor::paramStartChange (OBParameterComponent* component, int index)
{
    if (parameterAt (index) == nullptr)
        return;

    wake();
    auto& gesture = gestures[static_cast<size_t> (index)];
    // Depth counts nested starts for this parameter. Clearing byWheel turns a wheel gesture that
    // is already open into a drag's, so timerCallback no longer ends it.
    ++gesture.depth;
    gesture.byWheel = false;
    beginGesture (index);
    if (needsToolTip (index))
        showTooltipFor (component, index);
}

void DrapelEditor::paramEndChange (OBParameterComponent*, int index)
{
    if (parameterAt (index) == nullptr)
        return;

    auto& gesture = gestures[static_cast<size_t> (index)];
    // Clamped at 0, so an end without a start never drives depth negative. At 0 the gesture closes
    // and the tooltip fades after the pause.
    gesture.depth = juce::jmax (0, gesture.depth - 1);
    if (gesture.depth == 0)
    {
        endGesture (index);
        fadeTooltipAfterPause();
    }
}

float DrapelEditor::currentValueForParamId (int index)
{
    const auto* parameter = parameterAt (index);
    // An unknown index reads as 0.
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

float DrapelEditor::defaultValueForParamId (int index)
{
    const auto* parameter = parameterAt (index);
    return parameter != nullptr ? parameter->getDefaultValue() : 0.0f;
}

juce::String DrapelEditor::getStringValue (int index)
{
    return parameterAt (index) != nullptr ? getTooltipString (index, currentValueForParamId (index)) : juce::String();
}

juce::String DrapelEditor::getTooltipString (int, float normalisedValue)
{
    // The normalised value, shown as a percentage.
    return OBStringHelper::GetPercentFromFactor (normalisedValue);
}

float DrapelEditor::getToolTipOffset (OBParameterComponent*)
{
    return 2.0f;
}

void DrapelEditor::presentTooltip (OBParameterComponent* component, int index)
{
    if (tooltip == nullptr || component == nullptr)
        return;
    // Sized for the longest text the parameter can show, plus 6, so the box keeps its width while
    // the value changes.
    const int width = static_cast<int> (std::ceil (tooltip->font.getStringWidthFloat (getLongestTooltipString (index)))) + 6;

    // The box the tooltip will take: its look adds 5 pixels of width and makes it 36 high; its arrow points
    // down at the middle of an anchor. It must lie inside the main area and cover no label.
    const float boxWidth = static_cast<float> (width + 5), boxHeight = 36.0f;
    // The control's bounds in the main component's coordinates, the space in which the labels and
    // the bounds checks below are measured.
    const auto control = mainComponent.getLocalArea (component, component->getLocalBounds()).toFloat();
    const auto labels = labelAreas();
    const auto boxAt = [&] (juce::Rectangle<float> anchor, float d) { // on whole pixels, as the tooltip places itself
        // For a distance d, the box's top is the anchor's top − d − 36. An anchor at y 100 with d
        // 2 gives a box from 62 to 98.
        return juce::Rectangle<float> (std::floor (anchor.getCentreX() - boxWidth / 2), std::floor (anchor.getY() - d - boxHeight), boxWidth, boxHeight);
    };
    const auto coveredLabel = [&] (juce::Rectangle<float> box) -> const juce::Rectangle<float>* {
        for (const auto& label : labels)
            if (label.intersects (box))
                return &label;
        return nullptr;
    };
    const auto fits = [&] (juce::Rectangle<float> box) { return mainComponent.getLocalBounds().toFloat().contains (box) && coveredLabel (box) == nullptr; };
    const auto coversAControl = [&] (juce::Rectangle<float> box) {
        for (auto* child : mainComponent.getChildren())
            if (child != component && child->isVisible() && dynamic_cast<OBParameterComponent*> (child) != nullptr && child->getBounds().toFloat().intersects (box))
                return true;
        return false;
    };

    // Above an anchor: at the distance; else lowered under the labels it covers while still above the anchor;
    // else raised over them unless it lands on another control; else (a control tall enough to stay in view)
    // just inside the anchor's top edge.
    const auto distanceAbove = [&] (juce::Rectangle<float> anchor, float d) -> std::optional<float> {
        if (fits (boxAt (anchor, d)))
            return d;
        float lowered = d, raised = d;
        // Repeated once per label, since moving past one label can land the box on another.
        for (int i = 0; i < labels.size(); ++i)
        {
            if (const auto* label = coveredLabel (boxAt (anchor, lowered)))
                lowered = anchor.getY() - std::ceil (label->getBottom()) - boxHeight;
            if (const auto* label = coveredLabel (boxAt (anchor, raised)))
                raised = anchor.getY() - std::floor (label->getY()) + 1.0f;
        }
        if (lowered >= 0.0f && fits (boxAt (anchor, lowered)))
            return lowered;
        if (fits (boxAt (anchor, raised)) && ! coversAControl (boxAt (anchor, raised)))
            return raised;
        // Distance −38 puts the box 2 pixels below the anchor's top; this is allowed only for
        // anchors at least 72 high.
        if (const float inside = -(boxHeight + 2.0f); anchor.getHeight() >= 2.0f * boxHeight && fits (boxAt (anchor, inside)))
            return inside;
        return std::nullopt;
    };

    // Above the control; where nothing there fits, above its own title; failing both, the panel's distance.
    float distance = getToolTipOffset (component);
    juce::Point<float> offset;
    if (const auto above = distanceAbove (control, distance))
    {
        distance = *above;
    }
    else if (auto* element = dynamic_cast<OBBackgroundElement*> (component))
    {
        // Doubled as in labelAreas, since the element reports its title in the double-size
        // artwork's coordinates, then halved back.
        const juce::Rectangle<float> area (2.0f * component->getX(), 2.0f * component->getY(), 2.0f * component->getWidth(), 2.0f * component->getHeight());
        const auto title = element->getLabelBounds (area, 2.0f * control.getPosition()).transformedBy (juce::AffineTransform::scale (0.5f));
        if (const auto aboveTitle = title.isEmpty() ? std::nullopt : distanceAbove (title, 2.0f))
        {
            // The tooltip is still placed relative to the control, so the title's offset and the
            // gap between the two tops turn the distance above the title into one above the
            // control.
            offset = title.getCentre() - control.getCentre();
            distance = *aboveTitle + control.getY() - title.getY() + offset.y;
        }
    }

    tooltip->present (component, width, 15, OBPlacement::above, distance, offset, juce::Justification::centred);
}

juce::Array<juce::Rectangle<float>> DrapelEditor::labelAreas()
{
    juce::Array<juce::Rectangle<float>> areas;
    if (const auto title = titleImageArea (mainSize.x, mainSize.y); ! title.isEmpty())
        areas.add (title);

    // Each element's labels as the composed background draws them: at double size, from its place in the area.
    std::function<void (juce::Component&, juce::Point<float>)> visit = [&] (juce::Component& parent, juce::Point<float> origin) {
        for (auto* child : parent.getChildren())
        {
            // A hidden child is skipped along with everything inside it.
            if (! child->isVisible())
                continue;
            // Positions add up through the nesting, so the labels of nested elements land in the
            // main component's coordinates.
            const auto at = origin + child->getPosition().toFloat();
            if (auto* element = dynamic_cast<OBBackgroundElement*> (child))
            {
                const juce::Rectangle<float> area (2.0f * child->getX(), 2.0f * child->getY(), 2.0f * child->getWidth(), 2.0f * child->getHeight());
                if (const auto label = element->getLabelBounds (area, 2.0f * at); ! label.isEmpty())
                    areas.add (label.transformedBy (juce::AffineTransform::scale (0.5f)));
            }
            visit (*child, at);
        }
    };
    visit (mainComponent, {});
    return areas;
}

std::unique_ptr<DrapelTooltip> DrapelEditor::createAndInitTooltip()
{
    auto t = std::make_unique<DrapelTooltip>();
    t->setBoxImage (loadImage ("scale9_tooltip_box.png"));
    t->arrowImage = loadImage ("scale9_tooltip_arrow.png");
    t->boxFont = OBGraphics::GetFont (assetManager, "fonts/overpass-regular.ttf").withHeight (14.0f);
    return t;
}

PMRevealButton::Settings DrapelEditor::getPresetManagerButtonSettings()
{
    PMRevealButton::Settings s;
    s.font = OBGraphics::GetFont (assetManager, "fonts/overpass-mono-semibold.ttf");
    s.fontHeight = 14.0f;
    s.textColours[0] = juce::Colour (0xff4a4a4a);
    s.textColours[1] = juce::Colour (0xff804a4a);
    const char* names[] = { "btn_presets_left_default.png",  "btn_presets_left_mousedown.png",  "btn_presets_left_disabled.png",
                            "btn_presets_right_default.png", "btn_presets_right_mousedown.png", "btn_presets_right_disabled.png" };
    // Six images: the left button, then the right, each as default, pressed and disabled.
    for (int i = 0; i < 6; ++i)
        s.images[i] = loadImage (names[i]);
    s.arrowSize = { 40.0f, 40.0f };
    s.showArrows = true;
    return s;
}

juce::MemoryBlock* DrapelEditor::getCurrentPresetState()
{
    // Allocated here and handed to the caller, holding the processor's state in preset mode.
    auto* block = new juce::MemoryBlock();
    processor->getStateInformation (*block, true);
    return block;
}

void DrapelEditor::setCurrentPresetState (const void* data, int size)
{
    // Preset mode, as in getCurrentPresetState, so the pair round-trips the same kind of payload.
    processor->setStateInformation (data, size, true);
}

//==============================================================================
void DrapelEditor::SnappingConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>&, const juce::Rectangle<int>&,
                                                    bool, bool, bool, bool)
{
    // 1000 pixels wide or less: the small window; wider, the default one.
    const bool small = bounds.getWidth() <= 1000;
    // Height is ignored and any proposed size snaps to one of the two: a drag to 1200 wide gives
    // the default size, and exactly 1000 gives the small one.
    bounds.setSize (small ? smallWidth : defaultWidth, small ? smallHeight : defaultHeight);
}
