// SPDX-License-Identifier: GPL-3.0-or-later
// Orvel's window on the real processor: layouts, the main area, meters, the value texts, each control moving
// its own parameter, balanced host gestures, and state travelling both ways.
#include "GuiTestHelpers.h"

#include "ParameterTables.h"
#include "DesktopScale.h"
#include "OBContrast.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "PresetTestFiles.h"
#include "TestDataFolders.h"

#include <cmath>
#include <functional>
#include <thread>

namespace
{
    /** Records what the host hears of the parameters: gesture begins and ends and values. */
    struct HostListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.push_back ("value " + std::to_string (index)); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ("begin " + std::to_string (index)); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ("end " + std::to_string (index)); }

        /** Every begin has its end, no begin comes while one is open, and values of a parameter come inside its
            gesture. */
        ::testing::AssertionResult balanced() const
        {
            std::map<std::string, bool> open;
            for (const auto& e : events)
            {
                const auto space = e.find (' ');
                const auto kind = e.substr (0, space), index = e.substr (space + 1);
                if (kind == "begin" && open[index])
                    return ::testing::AssertionFailure() << "nested begin of " << index;
                if (kind == "end" && ! open[index])
                    return ::testing::AssertionFailure() << "end without begin of " << index;
                if (kind == "value" && ! open[index])
                    return ::testing::AssertionFailure() << "value outside a gesture of " << index;
                if (kind != "value")
                    open[index] = kind == "begin";
            }
            for (const auto& [index, isOpen] : open)
                if (isOpen)
                    return ::testing::AssertionFailure() << "gesture of " << index << " never ended";
            return ::testing::AssertionSuccess();
        }

        int count (const std::string& kind) const
        {
            return static_cast<int> (std::count_if (events.begin(), events.end(), [&] (const std::string& e) { return e.rfind (kind, 0) == 0; }));
        }

        std::vector<std::string> events;
    };

    /** The built archive where an install puts it, below the test's shared data folder. */
    struct InstalledArchive
    {
        explicit InstalledArchive (const TestDataFolders& folders)
        {
            const auto appdata = juce::File (juce::String (folders.shared.string())).getChildFile ("appdata");
            appdata.createDirectory();
            builtArchive().copyFileTo (appdata.getChildFile ("Assets.oba"));
        }
    };

    /** The processor, with its meters' peaks raised by hand. */
    struct MeteredProcessor : OrvelAudioProcessor
    {
        void raise (float left, float right) { raisePeaks (left, right); }
    };

    struct EditorTest : ::testing::Test
    {
        TestDataFolders folders;
        InstalledArchive archive { folders };
        MeteredProcessor processor;
        std::unique_ptr<OrvelAudioProcessorEditor> editor { static_cast<OrvelAudioProcessorEditor*> (processor.createEditor()) };

        float value (int index) { return processor.getParameters()[index]->getValue(); }
        std::vector<float> values()
        {
            std::vector<float> v;
            for (int i = 0; i < NumParameters; ++i)
                v.push_back (value (i));
            return v;
        }

        static void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to)
        {
            c.mouseDown (mouseAt (c, from.x, from.y));
            c.mouseDrag (mouseAt (c, to.x, to.y));
            c.mouseUp (mouseAt (c, to.x, to.y));
        }
    };
} // namespace

TEST_F (EditorTest, LayoutSwitchCentringAndTheBand)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> main;
    };
    const Case cases[] = {
        // Each edge rounds half to even: 111.5 → 112 but 288.5 → 288, so this main area is 176 high.
        { 1000, 400, { 215, 112, 570, 176 } }, { 1001, 400, { 216, 112, 570, 176 } }, // the default layout would not fit
        { 1100, 334, { 265, 78, 570, 178 } },                                          // nor here, one row too short
        { 1025, 335, { 0, 0, 1024, 335 } },    { 1027, 335, { 2, 0, 1024, 335 } },
        { 1024, 335, { 0, 0, 1024, 335 } },    { 570, 177, { 0, 0, 570, 177 } },
    };
    for (const auto& c : cases)
    {
        editor->setSize (c.width, c.height);
        EXPECT_EQ (editor->getContent().getBounds(), c.main) << c.width << " × " << c.height;
        EXPECT_EQ (editor->wobblePad.getWidth(), c.main.getWidth() == 570 ? 174 : 254);
    }

    editor->setSize (1100, 400);
    const auto image = render (*editor);
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (0xff202020)) << "the band around the main area";
    EXPECT_NE (image.getPixelAt (550, 200), juce::Colour (0xff202020));
}

// At every width a host may keep, the layout fits the window (1000 pixels or less: the small one), and a resize
// request snaps to the window of that layout.
TEST_F (EditorTest, TheLayoutFitsTheWindowAtEveryWidth)
{
    struct Case
    {
        int width;
        bool small;
    };
    for (const auto& c : { Case { 1100, false }, Case { 1024, false }, Case { 1001, true }, Case { 1000, true }, Case { 990, true },
                           Case { 800, true }, Case { 700, true }, Case { 570, true } })
    {
        const int height = c.small ? 300 : 400;
        editor->setSize (c.width, height);
        const auto main = editor->getContent().getBounds();
        EXPECT_EQ (main.getWidth(), c.small ? 570 : 1024) << c.width;
        EXPECT_TRUE (editor->getLocalBounds().contains (main)) << c.width << ": nothing cropped";
        EXPECT_NEAR (main.getCentreX(), c.width / 2, 1) << c.width << ": centred";
        EXPECT_TRUE (main.contains (editor->getPresetController()->getView().revealButton.getBounds() + main.getPosition()))
            << c.width << ": the preset arrows stay in view";

        auto request = juce::Rectangle<int> (c.width, height);
        editor->getConstrainer()->checkBounds (request, editor->getBounds(), {}, false, false, true, true);
        EXPECT_EQ (request.getWidth(), c.width <= 1000 ? 570 : 1024) << c.width;
    }
}

// A host's scale grows the window and draws the double-resolution artwork at it: at 2× the picture has detail
// a 1× picture scaled up would not (pixels within 2 × 2 blocks differ), at 1.5× it is in between.
TEST_F (EditorTest, HostScalesGrowTheWindowAndDrawFromTheDoubleArtwork)
{
    for (const float scale : { 1.0f, 1.5f, 2.0f })
    {
        editor->setScaleFactor (scale);
        EXPECT_EQ (editor->getWidth(), 1024) << "the layout keeps its units";
        const auto onScreen = juce::Point<float> (1024.0f, 335.0f).transformedBy (editor->getTransform());
        EXPECT_FLOAT_EQ (onScreen.x, 1024.0f * scale);
        EXPECT_FLOAT_EQ (onScreen.y, 335.0f * scale);
    }
    editor->setScaleFactor (1.0f);

    // Within the knobs and the pad, how many 2 × 2 blocks of a 2× rendering are not one colour.
    const auto detail = [] (const juce::Image& image, juce::Rectangle<int> area) {
        int mixed = 0, blocks = 0;
        for (int y = area.getY(); y + 1 < area.getBottom(); y += 2)
            for (int x = area.getX(); x + 1 < area.getRight(); x += 2, ++blocks)
                if (image.getPixelAt (x, y) != image.getPixelAt (x + 1, y) || image.getPixelAt (x, y) != image.getPixelAt (x, y + 1))
                    ++mixed;
        return static_cast<double> (mixed) / blocks;
    };
    const juce::Rectangle<int> knobs (2 * 490, 2 * 140, 2 * 220, 2 * 90);
    const auto sharp = render (*editor, 2.0f);
    const auto upscaled = render (*editor, 1.0f).rescaled (2048, 670, juce::Graphics::lowResamplingQuality);
    EXPECT_GT (detail (sharp, knobs), 2.0 * detail (upscaled, knobs));
}

// The desktop's scale: GDK_SCALE (a GTK host's own) before Xft.dpi; nonsense and odd values kept sane.
TEST (DesktopScaleTest, FromGdkScaleOrXftDpi)
{
    struct Case
    {
        const char* gdk;
        const char* resources;
        float toolkit, content;
    };
    const Case cases[] = {
        { nullptr, "", 1, 1 },           { "2", "", 2, 1 },          { nullptr, "Xft.dpi:\t144\n", 1, 1.5f },
        { "2", "Xft.dpi:\t192", 2, 1 }, { "x", "Xft.dpi: 192", 1, 2 }, { nullptr, "Xft.dpi: 48", 1, 1 },
        { "9", "", 4, 1 },               { nullptr, "Xft.antialias: 1\nXft.dpi: 120\n", 1, 1.25f },
    };
    for (const auto& c : cases)
    {
        const auto s = DesktopScale::from (c.gdk, c.resources);
        EXPECT_EQ (s.toolkit, c.toolkit) << (c.gdk != nullptr ? c.gdk : "unset") << " / " << c.resources;
        EXPECT_EQ (s.content, c.content) << (c.gdk != nullptr ? c.gdk : "unset") << " / " << c.resources;
    }
}

// Every word is legible: 4.5:1 (WCAG AA) at least, measured in a double-resolution rendering.
TEST_F (EditorTest, TextsReachFourAndAHalfToOne)
{
    EXPECT_NEAR (OBContrast::ratio (juce::Colours::white, juce::Colours::black), 21.0, 1e-9);
    EXPECT_NEAR (OBContrast::ratio (juce::Colour (0xff777777), juce::Colours::white), 4.48, 0.01);

    const auto image = render (*editor, 2.0f);
    const std::pair<const char*, juce::Rectangle<int>> texts[] = {
        { "ELECTRIC PIANO", { 300, 34, 260, 40 } }, { "ORBANDALE", { 1710, 642, 200, 24 } }, { "version", { 1928, 642, 104, 28 } },
        { "EQ", { 1150, 260, 80, 40 } },           { "SPEED", { 450, 570, 100, 36 } },     { "VOLUME", { 1640, 520, 160, 36 } },
    };
    for (const auto& [what, area] : texts)
        EXPECT_GE (OBContrast::measure (image, area).ratio, 4.5) << what;

    // The browser's faintest text, on an empty list.
    auto& view = editor->getPresetController()->getView();
    view.revealButtonClicked();
    view.presetList.clear();
    view.presetList.repaint();
    const auto browser = render (*editor, 2.0f);
    EXPECT_GE (OBContrast::measure (browser, (editor->getLocalArea (&view.presetViewport, view.presetViewport.getLocalBounds()) * 2)).ratio, 4.5)
        << "[EMPTY]";
    view.dismiss();
}

TEST_F (EditorTest, ControlsLieInsideTheMainAreaWithoutOverlapping)
{
    for (const int width : { 1024, 570 })
    {
        editor->setSize (width, width == 1024 ? 335 : 177);
        const auto area = editor->getContent().getLocalBounds();
        std::vector<std::pair<int, juce::Rectangle<int>>> placed;
        for (int c = 0; c < OrvelAudioProcessorEditor::numControls; ++c)
        {
            const auto bounds = editor->control (static_cast<OrvelAudioProcessorEditor::Control> (c)).getBounds();
            EXPECT_TRUE (area.contains (bounds)) << "control " << c << " in the " << width << " layout";
            EXPECT_FALSE (bounds.isEmpty()) << c;
            if (c != OrvelAudioProcessorEditor::eq) // a decoration behind the drive knobs
                placed.emplace_back (c, bounds);
        }
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_FALSE (placed[i].second.intersects (placed[j].second)) << placed[i].first << " and " << placed[j].first << " at " << width;
    }
}

TEST_F (EditorTest, EachControlMovesItsOwnParameter)
{
    struct Case
    {
        OrvelAudioProcessorEditor::Control control;
        std::vector<int> parameters;
        juce::Point<float> from, to;
    };
    const Case cases[] = {
        { OrvelAudioProcessorEditor::volume, { MainVolume }, { 20, 40 }, { 20, 10 } },
        { OrvelAudioProcessorEditor::wobble, { WobbleSpeed, WobbleAmplitude }, { 100, 100 }, { 140, 60 } },
        { OrvelAudioProcessorEditor::phase, { WobblePhaseOffset }, { 100, 16 }, { 60, 16 } },
        { OrvelAudioProcessorEditor::decay, { SustainLength }, { 16, 100 }, { 16, 60 } },
        { OrvelAudioProcessorEditor::air, { Air }, { 10, 30 }, { 10, 5 } },
        { OrvelAudioProcessorEditor::low, { DriveLow }, { 10, 30 }, { 10, 5 } },
        { OrvelAudioProcessorEditor::mid, { DriveMid }, { 10, 30 }, { 10, 5 } },
        { OrvelAudioProcessorEditor::high, { DriveHigh }, { 10, 30 }, { 10, 5 } },
    };
    for (const auto& c : cases)
    {
        const auto before = values();
        drag (editor->control (c.control), c.from, c.to);
        const auto after = values();
        for (int i = 0; i < NumParameters; ++i)
        {
            const bool moved = std::find (c.parameters.begin(), c.parameters.end(), i) != c.parameters.end();
            EXPECT_EQ (after[static_cast<size_t> (i)] != before[static_cast<size_t> (i)], moved) << "control " << c.control << ", parameter " << i;
        }
    }

    // The processor's state carries the change.
    juce::MemoryBlock state;
    processor.getStateInformation (state, true);
    float volumeInState;
    std::memcpy (&volumeInState, state.getData(), 4);
    EXPECT_EQ (volumeInState, value (MainVolume));
}

TEST_F (EditorTest, HostGesturesStayBalanced)
{
    HostListener host;
    processor.addListener (&host);
    auto& knob = editor->volumeKnob;

    // A drag; a double click as JUCE delivers it: down, up, down, double-click, up.
    drag (knob, { 20, 40 }, { 20, 30 });
    knob.mouseDown (mouseAt (knob, 20, 20));
    knob.mouseUp (mouseAt (knob, 20, 20));
    knob.mouseDown (mouseAt (knob, 20, 20, {}, 2));
    knob.mouseDoubleClick (mouseAt (knob, 20, 20, {}, 2));
    knob.mouseUp (mouseAt (knob, 20, 20, {}, 2));
    EXPECT_TRUE (host.balanced());
    EXPECT_FLOAT_EQ (value (MainVolume), Parameters[MainVolume].defaultValue);

    // The pad's two axes, each with its own gesture; a double click sets both to their defaults.
    drag (editor->wobblePad, { 100, 100 }, { 120, 80 });
    EXPECT_TRUE (host.balanced());
    EXPECT_NE (value (WobbleSpeed), Parameters[WobbleSpeed].defaultValue);
    editor->wobblePad.mouseDoubleClick (mouseAt (editor->wobblePad, 120, 80, {}, 2));
    EXPECT_TRUE (host.balanced());
    EXPECT_FLOAT_EQ (value (WobbleSpeed), Parameters[WobbleSpeed].defaultValue);
    EXPECT_FLOAT_EQ (value (WobbleAmplitude), Parameters[WobbleAmplitude].defaultValue);
    // The wheel leaves the pad alone.
    const auto padValues = values();
    editor->wobblePad.mouseWheelMove (mouseAt (editor->wobblePad, 120, 80), wheel (0.2f));
    EXPECT_EQ (values(), padValues);

    // Wheel steps form one gesture that ends once the wheel rests.
    host.events.clear();
    for (int i = 0; i < 3; ++i)
        knob.mouseWheelMove (mouseAt (knob, 20, 20), wheel (0.05f));
    EXPECT_EQ (host.count ("begin"), 1);
    EXPECT_EQ (host.count ("value"), 3);
    editor->timerCallback();
    EXPECT_EQ (host.count ("end"), 0) << "still turning";
    std::this_thread::sleep_for (std::chrono::milliseconds (OrvelAudioProcessorEditor::wheelGesturePause + 50));
    editor->timerCallback();
    EXPECT_EQ (host.count ("end"), 1);
    EXPECT_TRUE (host.balanced());

    // A drag that starts while the wheel's gesture is open takes it over: still one begin and one end.
    host.events.clear();
    knob.mouseWheelMove (mouseAt (knob, 20, 20), wheel (0.05f));
    drag (knob, { 20, 40 }, { 20, 30 });
    EXPECT_TRUE (host.balanced());
    EXPECT_EQ (host.count ("begin"), 1);

    // The window closing with a wheel gesture open ends it.
    host.events.clear();
    knob.mouseWheelMove (mouseAt (knob, 20, 20), wheel (0.05f));
    editor.reset();
    EXPECT_TRUE (host.balanced());
    processor.removeListener (&host);
}

// Every edit shows the value it made: a drag, the wheel and a double click alike, and the tooltip fades once the
// edit has ended and the last value has shown for the wheel's pause.
TEST_F (EditorTest, EveryEditShowsItsValueTooltip)
{
    auto& knob = editor->airKnob;
    const std::pair<const char*, std::function<void()>> edits[] = {
        { "drag", [&] { drag (knob, { 20, 40 }, { 20, 30 }); } },
        { "wheel", [&] { knob.mouseWheelMove (mouseAt (knob, 20, 20), wheel (0.05f)); } },
        { "double click",
          [&] {
              knob.mouseDown (mouseAt (knob, 20, 20));
              knob.mouseUp (mouseAt (knob, 20, 20));
              knob.mouseDown (mouseAt (knob, 20, 20, {}, 2));
              knob.mouseDoubleClick (mouseAt (knob, 20, 20, {}, 2));
              knob.mouseUp (mouseAt (knob, 20, 20, {}, 2));
          } },
    };
    auto& tip = *editor->getTooltip();
    for (const auto& [what, edit] : edits)
    {
        edit();
        editor->timerCallback();
        EXPECT_TRUE (tip.showing) << what;
        EXPECT_EQ (tip.text, editor->getStringValue (Air)) << what;
        EXPECT_EQ (tip.getParentComponent(), &editor->getContent()) << what;
        std::this_thread::sleep_for (std::chrono::milliseconds (OrvelAudioProcessorEditor::wheelGesturePause + 50));
        editor->timerCallback();
        EXPECT_FALSE (tip.showing) << what << " fades after the pause";
    }
}

TEST_F (EditorTest, DelegateEdgesAndValueTexts)
{
    EXPECT_EQ (editor->getStringValue (-1), "");
    EXPECT_EQ (editor->currentValueForParamId (-1), 0.0f);
    EXPECT_EQ (editor->defaultValueForParamId (-1), 0.0f);
    EXPECT_EQ (editor->getParamName (3), "PAR3");

    // Indices outside the parameters act like −1: nothing is touched.
    const auto before = values();
    for (const int bad : { 9, 42, -2, -7 })
    {
        editor->paramStartChange (&editor->airKnob, bad);
        editor->valueChanged (&editor->airKnob, bad, 0.9f);
        editor->paramEndChange (&editor->airKnob, bad);
        EXPECT_EQ (editor->getStringValue (bad), "");
        EXPECT_EQ (editor->currentValueForParamId (bad), 0.0f);
    }
    EXPECT_EQ (values(), before);

    struct Case
    {
        int index;
        float value;
        const char* text;
    };
    const Case cases[] = { { MainVolume, 0.0f, "-inf dB" }, { MainVolume, 2.0f / 3.0f, "0.00 dB" }, { MainVolume, 1.0f, "3.52 dB" },
                           { Air, 0.3f, "30%" },           { SustainLength, 0.005f, "0.50%" } };
    for (const auto& c : cases)
        EXPECT_EQ (editor->getTooltipString (c.index, c.value), c.text) << c.index;
    EXPECT_EQ (editor->getLongestTooltipString (MainVolume), "3.52 dB");
    EXPECT_EQ (editor->getLongestTooltipString (WobbleSpeed), "6.00 Hz, 0.00%");
    EXPECT_EQ (editor->getLongestTooltipString (DriveMid), "0.00%");

    // The pad at 3 Hz and half depth reads the same on both axes.
    editor->wobblePad.valueX = (3.0f - 0.01f) / (6.0f - 0.01f);
    editor->wobblePad.valueY = 0.5f;
    EXPECT_EQ (editor->getTooltipString (WobbleSpeed, editor->wobblePad.valueX), "3.00 Hz, 50%");
    EXPECT_EQ (editor->getTooltipString (WobbleAmplitude, 0.5f), "3.00 Hz, 50%");

    // The panel's tooltip distances: −30 for the pad and the decay fader in the small window only (where a
    // tooltip finally goes is tested below).
    editor->setSize (570, 177);
    EXPECT_EQ (editor->getToolTipOffset (&editor->wobblePad), -30.0f);
    EXPECT_EQ (editor->getToolTipOffset (&editor->decaySlider), -30.0f);
    EXPECT_EQ (editor->getToolTipOffset (&editor->airKnob), 2.0f);
    editor->setSize (1024, 335);
    EXPECT_EQ (editor->getToolTipOffset (&editor->wobblePad), 2.0f);
}

// A value tooltip, in either layout, lies inside the main area and covers no label: no control's title, not the
// EQ title or its bracket, not the window's title.
TEST_F (EditorTest, TooltipsCoverNoLabel)
{
    for (const auto& size : { juce::Point<int> (1024, 335), juce::Point<int> (570, 177) })
    {
        editor->setSize (size.x, size.y);
        const auto labels = editor->labelAreas();
        ASSERT_EQ (labels.size(), size.x == 1024 ? 9 : 8) << "the window's title (in the default layout), the EQ plate's and every control's but the pad's";
        for (int index = 0; index < NumParameters; ++index)
        {
            editor->presentTooltip (editor->controlFor (index), index);
            const auto box = editor->getTooltip()->getBounds().toFloat();
            const auto where = juce::String (size.x) + " wide, " + editor->getParamName (index);
            EXPECT_TRUE (editor->getContent().getLocalBounds().toFloat().contains (box)) << where << ": " << box.toString();
            for (const auto& label : labels)
                EXPECT_FALSE (label.intersects (box)) << where << ": " << box.toString() << " covers " << label.toString();
        }
    }
}

TEST_F (EditorTest, MetersFallOneDecibelPerTick)
{
    editor->timerCallback();
    EXPECT_EQ (editor->getMeters().left.levelDb, -100.0f);
    processor.raise (0.1f, 0.1f); // −20 dB
    editor->timerCallback();
    EXPECT_NEAR (editor->getMeters().left.levelDb, -20.0f, 1e-4f);
    const float start = editor->getMeters().left.levelDb;
    for (int tick = 1; tick <= 5; ++tick)
    {
        editor->timerCallback();
        EXPECT_FLOAT_EQ (editor->getMeters().left.levelDb, start - static_cast<float> (tick));
        EXPECT_FLOAT_EQ (editor->getMeters().right.levelDb, start - static_cast<float> (tick));
    }
    for (int tick = 0; tick < 100; ++tick)
        editor->timerCallback();
    EXPECT_EQ (editor->getMeters().left.levelDb, -100.0f);

    // A peak of exactly 0.00001 reads as silence.
    processor.raise (0.00001f, 0.00001f);
    editor->timerCallback();
    EXPECT_EQ (editor->getMeters().left.levelDb, -100.0f);
}

TEST_F (EditorTest, AHostRestoreRefreshesControlsAndTheBrowser)
{
    std::vector<float> values (NumParameters, 0.2f);
    const auto file = headeredPresetFile (values);
    juce::MemoryBlock state (static_cast<const char*> (file.getData()) + 16, file.getSize() - 16);
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    runPendingMessages();
    EXPECT_EQ (editor->volumeKnob.getValue(), 0.2f);
    EXPECT_EQ (editor->wobblePad.valueX, 0.2f);
    EXPECT_EQ (editor->decaySlider.getValue(), 0.2f);
    EXPECT_EQ (editor->getPresetController()->getView().revealButton.preset.title, processor.getPresetModel()->getSelectedPreset().title);
}

TEST (EditorWithoutArchiveTest, OpensDrawsAndCloses)
{
    TestDataFolders folders; // no archive anywhere
    OrvelAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    for (const int width : { 1024, 570 })
    {
        editor->setSize (width, width == 1024 ? 335 : 177);
        const auto image = render (*editor);
        EXPECT_EQ (image.getPixelAt (100, 100), juce::Colour (0xffd3e6f2)) << "the panel's fill";

        // The version label ends left of the meters where they reach down into its row (the small layout). With
        // the meters hidden, every dark pixel in the row is text.
        auto& meterPair = dynamic_cast<OrvelAudioProcessorEditor&> (*editor).control (OrvelAudioProcessorEditor::meterPair);
        const auto meters = meterPair.getBounds();
        meterPair.setVisible (false);
        const auto text = render (*editor);
        const auto row = juce::Rectangle<int> (0, text.getHeight() - 14, text.getWidth(), 14);
        int rightmostInk = -1;
        for (int y = row.getY(); y < row.getBottom(); ++y)
            for (int x = 0; x < text.getWidth(); ++x)
                if (text.getPixelAt (x, y).getBrightness() < 0.6f)
                    rightmostInk = juce::jmax (rightmostInk, x);
        EXPECT_GT (rightmostInk, width - 100) << "the label at the right at " << width;
        if (meters.getBottom() > row.getY())
        {
            EXPECT_LT (rightmostInk, meters.getX()) << "text under the meters at " << width;
        }
        meterPair.setVisible (true);
    }
    auto& orvel = dynamic_cast<OrvelAudioProcessorEditor&> (*editor);
    EXPECT_EQ (orvel.volumeKnob.getWidth(), 0) << "a knob without images is invisible";
    orvel.airKnob.setValue (0.5f);
    EditorTest::drag (orvel.phaseSlider, { 100, 16 }, { 60, 16 });
    EXPECT_NE (processor.getParameters()[WobblePhaseOffset]->getValue(), Parameters[WobblePhaseOffset].defaultValue);
}
