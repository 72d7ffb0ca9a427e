// SPDX-License-Identifier: GPL-3.0-or-later
// The window shared by the maker's instruments: main area, composed background, meters, tooltip, the preset
// browser, and the only path from the controls to the processor's parameters.
#pragma once

#include "DrapelAudioProcessor.h"
#include "OBMeters.h"
#include "DrapelTabs.h"
#include "OBAssetManager.h"
#include "OBBackground.h"
#include "OBDynamicImage.h"
#include "OBGraphics.h"
#include "OBParameterComponent.h"
#include "OBTooltip.h"
#include "PresetManagerController.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

#if ORVEL_USE_OPENGL
    #include <juce_opengl/juce_opengl.h>
#endif

/** The abstract editor frame. An instrument panel derives from it, creates its controls, supplies the value
    texts and places its controls in the two layouts (1024 × 335, and 570 × 177 for windows 1000 pixels wide
    or less). */
class DrapelEditor : public juce::AudioProcessorEditor,
                     public juce::ChangeListener,
                     public PresetManagerController::PresetDataProvider,
                     public juce::Timer,
                     public OBParameterDelegate,
                     public OBBackground::Delegate
{
public:
    static constexpr int defaultWidth = 1024, defaultHeight = 335;
    static constexpr int smallWidth = 570, smallHeight = 177;

    /** Opens the asset archive at this path below the product's shared data folder. */
    DrapelEditor (DrapelAudioProcessor& processor, juce::String assetArchivePath);
    ~DrapelEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The window's scale: the one a host gives (the VST3 content scale, LV2's ui:scaleFactor), or the desktop's
        when it gives none (JUCE then passes 1). The double-resolution artwork keeps 1.5× and 2× sharp. */
    void setScaleFactor (float newScale) override;

    /** Called at the end of every timer tick. */
    virtual void tick() {}

    /** Called after the processor reported a new state. */
    virtual void hasNewState() {}

    /** The text of a parameter at a normalised value; per cent by default. */
    virtual juce::String getTooltipString (int index, float normalisedValue);

    /** The widest text a parameter can show (sizes the tooltip). */
    virtual juce::String getLongestTooltipString (int index) = 0;

    /** The gap between a control and its tooltip. */
    virtual float getToolTipOffset (OBParameterComponent* component);

    /** Shows the value tooltip for a control inside the main area where it covers no label (see labelAreas):
        above the control at the panel's gap (getToolTipOffset) when that is clear, else at the nearest clear
        place the rules in its source give. */
    virtual void presentTooltip (OBParameterComponent* component, int index);

    /** Everything written on the main area besides the controls, in its pixels: each control's title and
        decoration, and the window's title. */
    juce::Array<juce::Rectangle<float>> labelAreas();
    virtual std::unique_ptr<DrapelTooltip> createAndInitTooltip();
    virtual PMRevealButton::Settings getPresetManagerButtonSettings();
    virtual juce::uint32 getBackgroundColour() { return 0xff202020; }

    juce::MemoryBlock* getCurrentPresetState() override;
    void setCurrentPresetState (const void* data, int size) override;
    juce::Component* getMainComponent() override { return this; }
    juce::Component* getParentComponentForPresetButton() override { return this; }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;
    virtual bool needsToolTip (int) { return true; }

    void valueChanged (OBParameterComponent* component, int index, float value) override;
    void paramStartChange (OBParameterComponent* component, int index) override;
    void paramEndChange (OBParameterComponent* component, int index) override;
    float currentValueForParamId (int index) override;
    float defaultValueForParamId (int index) override;
    juce::String getStringValue (int index) override;

    void paintBackground (juce::Graphics& g, float width, float height) override;

    /** The panel places its controls for the layout in use. */
    virtual void layoutForDefualtSize() = 0;
    virtual void layoutForSmallSize() = 0;

    /** Whether a window of this size shows the small layout: any window too small for the default layout, so
        every one 1000 pixels wide or less (a layout never shows larger than its window; the small one is then
        centred in it). */
    static bool showsSmallLayout (int width, int height) noexcept { return width < defaultWidth || height < defaultHeight; }

    /** Whether the small layout is on show. */
    bool isShowingSmallLayout() const noexcept { return mainSize.x < static_cast<float> (defaultWidth); }

    /** Where the main area sits in a window of this size: centred, each edge rounded half to even. */
    static juce::Rectangle<int> mainAreaFor (int windowWidth, int windowHeight);

    /** The main area, the preset controller and the tooltip, for the panel and for tests. */
    ContentComponent& getContent() noexcept { return mainComponent; }
    PresetManagerController* getPresetController() noexcept { return presetController.get(); }
    DrapelTooltip* getTooltip() noexcept { return tooltip.get(); }
    DrapelMeters& getMeters() noexcept { return meters; }

    /** How long the wheel may rest before its gesture ends, in milliseconds. */
    static constexpr int wheelGesturePause = 400;

    /** The timer's period while anything moves, and once nothing has moved for a while (milliseconds). */
    static constexpr int activePeriod = 16, restingPeriod = 100, restingTicksBeforeSlowing = 60;

protected:
    /** The panel's constructor calls this once its controls exist (tabs, main area, preset controller and
        reveal button, meters, tooltip, timer, first refresh, default size). */
    void completeConstruction();

    /** Loads an image of the archive (null when missing). */
    juce::Image loadImage (const char* name) { return OBGraphics::LoadImage (assetManager, name); }

    /** Sets presetButtonOnTop and presetBackgroundEnabled together (and loads the decoration). */
    void putPresetButtonOnTop();

    OBBackground::Delegate* backgroundDelegate;
    juce::uint32 backgroundColour = 0x7fffffff;
    juce::Image backgroundImage;
    std::unique_ptr<OBDynamicImage> dynamicImage;
    juce::Image* composedBackground = nullptr;
    OBAssetManager assetManager;
    std::unique_ptr<DrapelTooltip> tooltip;
    DrapelMeters meters;
    DrapelTabs tabs;
    juce::Image logoImage;
    juce::Point<float> logoPosition;
    juce::Font versionFont;
    std::unique_ptr<PresetManagerController> presetController;
    ContentComponent mainComponent;
    juce::Point<float> mainSize { static_cast<float> (defaultWidth), static_cast<float> (defaultHeight) };
    juce::Image titleImage;
    int titlePlacement = OBPlacement::aboveLeft;
    bool showTitle = true;
#if ORVEL_USE_OPENGL
    juce::OpenGLContext openGLContext;
#endif
    DrapelAudioProcessor* processor;
    juce::Image presetBackgroundImage;
    bool presetButtonOnTop = false;
    bool presetBackgroundEnabled = false;

private:
    /** Where the window's title image lies in a main area of this size (empty when it is not shown). */
    juce::Rectangle<float> titleImageArea (float width, float height) const;

    /** The host parameter of an index, or null for −1 and anything outside the processor's parameters. */
    juce::AudioProcessorParameter* parameterAt (int index) const;

    /** Gestures as the host sees them: one begin and one end around every edit, never nested, whatever order
        the mouse events come in; wheel values without a gesture open one that ends after a pause. */
    struct Gesture
    {
        int depth = 0;           // starts minus ends of the control's own gesture
        bool open = false;       // the host has seen a begin without its end
        juce::uint32 lastWheel = 0;
        bool byWheel = false;
    };
    void beginGesture (int index);
    void endGesture (int index);
    std::vector<Gesture> gestures;

    // The value tooltip: which control it shows, when it last showed a new value, and when it fades (0: not
    // until a gesture ends). Whatever the edit (a drag, the wheel, a double click), it fades once the edit
    // has ended and it has shown the last value for the wheel's pause.
    OBParameterComponent* tooltipOwner = nullptr;
    juce::uint32 tooltipChangedAt = 0, tooltipFadesAt = 0;
    void showTooltipFor (OBParameterComponent* component, int index);
    void fadeTooltipAfterPause();

    // The parameter values the controls were last refreshed from.
    std::vector<float> seenValues;

    /** Back to the fast ticks (a gesture, a value or a new state). */
    void wake();
    int restingTicks = 0;

    /** Keeps the window at one of the two sizes when a host or the user resizes it. */
    struct SnappingConstrainer : juce::ComponentBoundsConstrainer
    {

        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous, const juce::Rectangle<int>& limits,
                          bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight) override;
    };
    SnappingConstrainer constrainer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrapelEditor)
};
