// SPDX-License-Identifier: GPL-3.0-or-later
// orvel-snapshots: renders Orvel's window, its preset browser and a gallery of every control in its states to
// PNG files, at double resolution from the real asset archive, so a person can look at them.
#include "BrowserAssets.h"
#include "DrapelPlate.h"
#include "DrapelTabs.h"
#include "DrapelXYPad.h"
#include "OBAssetManager.h"
#include "OBBackground.h"
#include "OBDynamicImage.h"
#include "OBGraphics.h"
#include "OBImageKnob.h"
#include "OBMeters.h"
#include "OBSlider.h"
#include "OBTooltip.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <memory>
#include <vector>

namespace
{
    const juce::Colour panel (0xffd3e6f2), ink (0xff4a4a4a);

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        const bool ok = out.openedOk() && png.writeImageToStream (image, out);
        std::cout << (ok ? "wrote " : "could not write ") << file.getFullPathName() << std::endl;
        return ok;
    }

    /** A delegate that only answers: the gallery's controls show the values they are given. */
    struct QuietDelegate : OBParameterDelegate
    {
        void valueChanged (OBParameterComponent*, int, float) override {}
        void paramStartChange (OBParameterComponent*, int) override {}
        void paramEndChange (OBParameterComponent*, int) override {}
        juce::String getStringValue (int) override { return {}; }
        float defaultValueForParamId (int) override { return 0.5f; }
        float currentValueForParamId (int) override { return 0.5f; }
    };

    /** A board that composes its children's static layers once, as the editor does, and paints them under the
        controls, with a caption for each cell. */
    class Board : public ContentComponent
    {
    public:
        void compose()
        {
            canvas = std::make_unique<OBDynamicImage> (2 * getWidth(), 2 * getHeight());
            {
                juce::Graphics g (canvas->image);
                g.fillAll (panel);
            }
            OBBackground::paintLayer (getChildren(), canvas.get(), 0.0f, 0.0f);
        }

        void paint (juce::Graphics& g) override
        {
            if (canvas != nullptr)
                g.drawImage (canvas->image, getLocalBounds().toFloat());
            g.setColour (ink);
            for (const auto& c : captions)
            {
                g.setFont (c.heading ? BrowserAssets::semiBold (14.0f) : BrowserAssets::regular (11.0f));
                g.drawText (c.text, c.area, juce::Justification::centredLeft, true);
            }
        }

        void caption (const juce::String& text, int x, int y, int w = 160, bool heading = false)
        {
            captions.push_back ({ text, { x, y, w, 16 }, heading });
        }

        template <typename T>
        T& add (std::unique_ptr<T> c)
        {
            auto& ref = *c;
            addAndMakeVisible (ref);
            owned.push_back (std::move (c));
            return ref;
        }

    private:
        struct Caption
        {
            juce::String text;
            juce::Rectangle<int> area;
            bool heading;
        };
        std::vector<Caption> captions;
        std::vector<std::unique_ptr<juce::Component>> owned;
        std::unique_ptr<OBDynamicImage> canvas;
    };

    juce::Image gallery (OBAssetManager& assets)
    {
        QuietDelegate delegate;
        Board board;
        board.setBounds (0, 0, 1180, 1000);
        const auto titleFont = OBGraphics::GetFont (assets, "fonts/overpass-regular.ttf");

        // Knobs: every size at 0, ½ and 1, then hovered, disabled and the generic disc.
        board.caption ("Knobs (XS, S, M, L) at 0, 1/2, 1", 20, 10, 400, true);
        int y = 40;
        for (int size = 0; size < 4; ++size)
        {
            int x = 20;
            for (float v : { 0.0f, 0.5f, 1.0f })
            {
                auto& k = board.add (std::make_unique<ResizeableDrapelKnob>());
                k.init (-1, &delegate, &assets, ResizeableDrapelKnob::getSizeIdStr (size) + " " + juce::String (v, 1));
                k.chooseSize (size, 3, static_cast<float> (x + 10), static_cast<float> (y));
                k.setValue (v);
                x += 120;
            }
            y += size < 2 ? 80 : size == 2 ? 100 : 120;
        }
        {
            const int x0 = 400;
            const char* states[] = { "hovered", "disabled", "marks: grid", "marks: shadow" };
            for (int i = 0; i < 4; ++i)
            {
                auto& k = board.add (std::make_unique<ResizeableDrapelKnob>());
                k.init (-1, &delegate, &assets, states[i]);
                k.chooseSize (2, i == 2 ? 0 : i == 3 ? 5 : 3, static_cast<float> (x0 + 120 * i), 40.0f);
                k.setValue (0.7f);
                if (i == 0)
                    k.mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0, 0, 0, 0, &k, &k,
                                                    {}, {}, {}, 1, false));
                if (i == 1)
                    k.setEnabled (false);
            }
            auto& generic = board.add (std::make_unique<DrapelKnob>());
            generic.setBounds (x0 + 480, 40, 56, 56);
            generic.setValue (0.3f);
            board.caption ("generic disc (no images)", x0 + 460, 110);
        }

        // Faders.
        board.caption ("Faders at 0, 1/2, 1", 400, 170, 300, true);
        for (int i = 0; i < 3; ++i)
        {
            const float v = 0.5f * static_cast<float> (i);
            auto& h = board.add (std::make_unique<DrapelSlider>());
            h.init (-1, &delegate, &assets, "L/R PHASE", true);
            h.label.titleOffset = { 0.0f, -10.0f };
            h.setBounds (400, 200 + 70 * i, 174, 32);
            h.setValue (v);
            auto& vert = board.add (std::make_unique<DrapelSlider>());
            vert.init (-1, &delegate, &assets, "DECAY", false);
            vert.setBounds (620 + 60 * i, 200, 32, 174);
            vert.setValue (v);
        }

        // The pad at its corners.
        board.caption ("XY pad at its corners", 20, 460, 300, true);
        OBLabelProperties padLabel;
        padLabel.textColour = padLabel.secondColour = padLabel.thirdColour = 0xff4a4a4a;
        padLabel.font = titleFont.withHeight (24.0f);
        padLabel.fontHeight = 24.0f;
        const std::pair<float, float> corners[] = { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } };
        for (int i = 0; i < 4; ++i)
        {
            auto& pad = board.add (std::make_unique<DrapelXYPad>());
            pad.labelProperties = padLabel;
            pad.labelX = "SPEED";
            pad.labelY = "DEPTH";
            pad.valueX = corners[i].first;
            pad.valueY = corners[i].second;
            pad.activeImage = OBGraphics::LoadImage (assets, "xy_active.png");
            pad.defaultImage = OBGraphics::LoadImage (assets, "xy_default.png");
            pad.handleWidth = static_cast<float> (pad.activeImage.getWidth() / 2);
            pad.handleHeight = static_cast<float> (pad.activeImage.getHeight() / 2);
            pad.dragging = i == 3;
            pad.plate.init (&assets);
            pad.setBounds (20 + 190 * i, 490, 174, 174);
        }
        board.caption ("(the last one while dragged)", 590, 668);

        // Meters at −∞, −12 and 0 dB.
        board.caption ("Meters: -inf, -12, 0 dB", 800, 170, 300, true);
        for (int i = 0; i < 3; ++i)
        {
            auto& m = board.add (std::make_unique<DrapelMeters>());
            m.setBounds (820 + 50 * i, 200, 13, 135);
            for (auto* side : { &m.left, &m.right })
            {
                side->greenLed = OBGraphics::LoadImage (assets, "led_green.png");
                side->yellowLed = OBGraphics::LoadImage (assets, "led_yellow.png");
                side->redLed = OBGraphics::LoadImage (assets, "led_red.png");
                side->offLed = OBGraphics::LoadImage (assets, "led_off.png");
                side->ledCount = 30;
                side->ledSize = 4.0f;
                side->levelDb = i == 0 ? -100.0f : i == 1 ? -12.0f : 0.0f;
                m.addAndMakeVisible (*side);
            }
        }

        // Plates with a title in every placement.
        board.caption ("Plates with titles in every placement", 20, 700, 400, true);
        const char* names[] = { "above", "right", "below", "left", "aboveLeft", "aboveRight", "belowLeft", "belowRight", "centre" };
        for (int i = 0; i < 9; ++i)
        {
            auto& plate = board.add (std::make_unique<DrapelPlate>());
            plate.init (&assets);
            plate.title = names[i];
            plate.label.placement = i;
            plate.label.textColour = 0xff4a4a4a;
            plate.label.font = titleFont.withHeight (22.0f);
            plate.label.fontHeight = 22.0f;
            plate.setBounds (70 + 120 * i, 760 + (i % 2) * 110, 70, 60);
        }
        board.caption ("EQ plate (title and lines only)", 940, 450);
        auto& eq = board.add (std::make_unique<EQPlate>());
        eq.init (&assets);
        eq.linesImage = OBGraphics::LoadImage (assets, "orvel/eq_lines.png");
        eq.title = "EQ";
        eq.label.placement = OBPlacement::above;
        eq.label.textColour = 0xff4a4a4a;
        eq.label.font = OBGraphics::GetFont (assets, "fonts/overpass-semibold.ttf").withHeight (30.0f);
        eq.label.fontHeight = 30.0f;
        eq.label.titleOffset = { 0.0f, 38.0f };
        eq.showPanel = false;
        eq.setBounds (940, 470, 208, 85);

        // A tooltip half way through its fade, over a knob.
        board.caption ("Tooltip mid-fade", 940, 580, 200, true);
        auto& target = board.add (std::make_unique<ResizeableDrapelKnob>());
        target.init (-1, &delegate, &assets, "AIR");
        target.chooseSize (1, 3, 1000.0f, 660.0f);
        target.setValue (0.3f);
        auto& tip = board.add (std::make_unique<DrapelTooltip>());
        tip.setBoxImage (OBGraphics::LoadImage (assets, "scale9_tooltip_box.png"));
        tip.arrowImage = OBGraphics::LoadImage (assets, "scale9_tooltip_arrow.png");
        tip.boxFont = titleFont.withHeight (14.0f);
        tip.present (&target, juce::roundToInt (std::ceil (tip.font.getStringWidthFloat ("0.00%"))) + 6, 15, OBPlacement::above, 2.0f, {},
                     juce::Justification::centred);
        tip.text = "30%";
        tip.stopTimer();
        tip.setAlpha (0.5f);

        board.compose();
        return board.createComponentSnapshot (board.getLocalBounds(), true, 2.0f);
    }
    /** Renders the real window at a size and scale. */
    juce::Image snapshot (juce::Component& window, float scale)
    {
        return window.createComponentSnapshot (window.getLocalBounds(), true, scale);
    }

    bool windows (const juce::File& out)
    {
        OrvelAudioProcessor processor;
        auto& model = *processor.getPresetModel();

        // Two user presets, so the user category has something to show and to delete.
        for (const char* title : { "My Warm Keys", "Night Bells" })
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state, true);
            model.createPreset (&state, title, model.getUserCategoryIndex(), false);
        }
        model.initialSelection();

        std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
        auto& editor = dynamic_cast<OrvelAudioProcessorEditor&> (*created);
        auto& view = editor.getPresetController()->getView();
        bool ok = true;

        const struct
        {
            const char* name;
            int width, height;
        } sizes[] = { { "default", 1024, 335 }, { "small", 570, 177 } };
        for (const auto& size : sizes)
        {
            editor.setSize (size.width, size.height);
            const auto base = juce::String ("window-") + size.name;
            ok &= writePng (snapshot (editor, 1.0f), out.getChildFile (base + ".png"));
            ok &= writePng (snapshot (editor, 2.0f), out.getChildFile (base + "@2x.png"));

            view.revealButtonClicked();
            ok &= writePng (snapshot (editor, 1.0f), out.getChildFile (base + "-browser.png"));
            ok &= writePng (snapshot (editor, 2.0f), out.getChildFile (base + "-browser@2x.png"));
            view.dismiss();
        }

        // The browser on a factory category and on the user category, the save-as dialog in its two states
        // and the delete confirmation, in the default window at double resolution.
        editor.setSize (1024, 335);
        view.revealButtonClicked();
        view.userSelectedListItem (0, 1);
        ok &= writePng (snapshot (editor, 2.0f), out.getChildFile ("browser-factory.png"));
        view.userSelectedListItem (0, model.getUserCategoryIndex());
        ok &= writePng (snapshot (editor, 2.0f), out.getChildFile ("browser-user.png"));

        view.panelSaveAsClicked();
        view.saveAsDialog.textInput.setText ("Evening Keys", false);
        view.saveAsDialog.validateTextAndSetStates();
        ok &= writePng (snapshot (editor, 2.0f), out.getChildFile ("saveas-save.png"));
        view.saveAsDialog.textInput.setText ("Night Bells", false);
        view.saveAsDialog.validateTextAndSetStates();
        ok &= writePng (snapshot (editor, 2.0f), out.getChildFile ("saveas-overwrite.png"));
        view.saveAsCanceled();

        view.userRemovedListItem (1, 1);
        ok &= writePng (snapshot (editor, 2.0f), out.getChildFile ("delete-confirm.png"));
        view.dismiss();
        return ok;
    }
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: orvel-snapshots OUTPUT_FOLDER ASSET_ARCHIVE" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    OBGraphics::UseAsDefaultFace (BrowserAssets::regularFace());
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto out = cwd.getChildFile (argv[1]);
    OBAssetManager assets (cwd.getChildFile (argv[2]));
    if (! assets.hasArchive())
    {
        std::cerr << "orvel-snapshots: no asset archive at " << argv[2] << std::endl;
        return 1;
    }

    bool ok = writePng (gallery (assets), out.getChildFile ("gallery.png"));
    ok &= windows (out);
    return ok ? 0 : 1;
}
