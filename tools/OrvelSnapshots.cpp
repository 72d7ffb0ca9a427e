// SPDX-License-Identifier: GPL-3.0-or-later
// orvel-snapshots: renders Orvel's window, its preset browser and a gallery of every control in its states to
// PNG files, at double resolution from the real asset archive, so a person can look at them.
#include "BrowserAssets.h"
#include "DrapelPlate.h"
#include "DrapelTabs.h"
#include "DrapelXYPad.h"
#include "OBAssetManager.h"
#include "OBBackground.h"
#include "OBBackgroundElement.h"
#include "OBContrast.h"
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
    // The gallery's background colour and the colour of its caption text.
    const juce::Colour panel (0xffd3e6f2), ink (0xff4a4a4a);

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        // The old file is deleted first, because a FileOutputStream on an existing file appends to
        // its end instead of replacing it.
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
        // Must run after every child is added and positioned, because the layer is painted from
        // the children present at that moment. The canvas is twice the board's size, to match the
        // 2× snapshot.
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
            // The double-size canvas is drawn scaled into the board's bounds. Before compose()
            // runs, only the captions are painted.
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
            // The board keeps ownership and returns a typed reference, so the caller can configure
            // the control after the unique_ptr has been moved away.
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
            // Rows grow with the knob size: 80 pixels after sizes 0 and 1, 100 after size 2, and
            // 120 after size 3.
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
                // A synthetic mouse-enter on the knob itself puts it in its hovered look without a
                // real pointer.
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
            // The handle takes half the image's pixel size, as the image is drawn at double
            // resolution.
            pad.handleWidth = static_cast<float> (pad.activeImage.getWidth() / 2);
            pad.handleHeight = static_cast<float> (pad.activeImage.getHeight() / 2);
            // Only the fourth pad, at corner (1, 1), is shown mid-drag, matching the caption
            // placed beneath it.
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
                // -100 dB stands for the "-inf" column in the caption.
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
            // The placement index follows the order of `names`.
            plate.label.placement = i;
            plate.label.textColour = 0xff4a4a4a;
            plate.label.font = titleFont.withHeight (22.0f);
            plate.label.fontHeight = 22.0f;
            // Odd-numbered plates drop 110 pixels, so titles placed to the left or right do not
            // run into the next plate 120 pixels away.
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
        // The box is sized for the text "0.00%", though it shows "30%". Stopping the timer freezes
        // the fade, and the alpha then fixes it at half.
        tip.present (&target, juce::roundToInt (std::ceil (tip.font.getStringWidthFloat ("0.00%"))) + 6, 15, OBPlacement::above, 2.0f, {},
                     juce::Justification::centred);
        tip.text = "30%";
        tip.stopTimer();
        tip.setAlpha (0.5f);

        // Composed last, so every control added above is in the background layer.
        board.compose();
        return board.createComponentSnapshot (board.getLocalBounds(), true, 2.0f);
    }
    /** The contrast of every text of the window's panel and browser, measured in double-resolution renderings:
        the titles of the controls and the panel, the version label, the browser's lists, captions and dialogs. */
    struct ContrastReport
    {
        juce::StringArray lines;
        // 21:1 is the highest possible contrast ratio, so any measurement lowers it.
        double worst = 21.0;

        void add (const juce::String& what, const juce::Image& image, juce::Rectangle<int> area)
        {
            const auto m = OBContrast::measure (image, area);
            worst = juce::jmin (worst, m.ratio);
            // Lines read like " 4.50:1  what  (#text on #background)". Ratios below 4.5, the usual
            // minimum for body text, are flagged.
            lines.add (juce::String (m.ratio, 2).paddedLeft (' ', 5) + ":1  " + what + "  (#" + m.text.toDisplayString (false) + " on #"
                       + m.background.toDisplayString (false) + ")" + (m.ratio < 4.5 ? "  below 4.5" : ""));
        }

        // Every control title of the panel, where the composed background draws it.
        void addTitles (const juce::String& layout, const juce::Image& image, juce::Component& parent, juce::Point<int> origin)
        {
            for (auto* child : parent.getChildren())
            {
                // `origin` gathers the positions of all ancestors, so `at` is the child's position
                // in the window. All coordinates are then doubled to match the 2× image.
                const auto at = origin + child->getPosition();
                if (auto* element = dynamic_cast<OBBackgroundElement*> (child); element != nullptr && element->title.isNotEmpty() && child->isVisible())
                {
                    const auto box = element->getTitleBounds ({ 2.0f * child->getX(), 2.0f * child->getY(), 2.0f * child->getWidth(), 2.0f * child->getHeight() },
                                                             { 2.0f * at.x, 2.0f * at.y });
                    add (layout + " title \"" + element->title + "\"", image, box.toNearestInt());
                }
                // Recurses into every child, whether or not it is a background element, so titles
                // nested in groups are measured too.
                addTitles (layout, image, *child, at);
            }
        }
    };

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
        ContrastReport contrast;
        for (const auto& size : sizes)
        {
            editor.setSize (size.width, size.height);
            const auto base = juce::String ("window-") + size.name;
            ok &= writePng (snapshot (editor, 1.0f), out.getChildFile (base + ".png"));
            ok &= writePng (snapshot (editor, 1.5f), out.getChildFile (base + "@1.5x.png"));
            const auto doubled = snapshot (editor, 2.0f);
            ok &= writePng (doubled, out.getChildFile (base + "@2x.png"));

            contrast.addTitles (size.name, doubled, editor.getContent(), editor.getContent().getPosition());
            const int w = 2 * size.width, h = 2 * size.height;
            // Measured regions use 2× pixel coordinates. For example, the version label sits at
            // the bottom-right 120 by 28 pixels of the doubled image.
            contrast.add (juce::String (size.name) + " version label", doubled, { w - 120, h - 28, 104, 28 });
            // These hand-placed regions match only the default layout, so they are measured only
            // at 1024 pixels wide.
            if (size.width == 1024)
            {
                contrast.add ("title \"ORVEL\"", doubled, { 40, 18, 260, 64 });
                contrast.add ("title \"ELECTRIC PIANO\"", doubled, { 300, 34, 260, 40 });
                contrast.add ("logo \"ORBANDALE\"", doubled, { 1710, 642, 200, 24 });
            }

            // Every control's value tooltip where a drag shows it, gathered into one picture.
            {
                auto gathered = doubled.createCopy();
                auto& tip = *editor.getTooltip();
                for (int index = 0; index < NumParameters; ++index)
                    if (auto* control = editor.controlFor (index); control != nullptr && index != WobbleAmplitude)
                    {
                        editor.presentTooltip (control, index);
                        tip.text = editor.getStringValue (index);
                        tip.stopTimer();
                        tip.setAlpha (1.0f);
                        const auto area = editor.getLocalArea (tip.getParentComponent(), tip.getBounds()) * 2;
                        juce::Graphics g (gathered);
                        // Each tooltip is cut from a fresh snapshot and pasted at the same place,
                        // so every value tooltip appears together in one picture.
                        g.drawImage (snapshot (editor, 2.0f).getClippedImage (area), area.toFloat());
                    }
                // Hidden again so the browser snapshots that follow do not show the last tooltip.
                tip.setAlpha (0.0f);
                ok &= writePng (gathered, out.getChildFile (base + "-tooltips@2x.png"));
            }

            view.revealButtonClicked();
            ok &= writePng (snapshot (editor, 1.0f), out.getChildFile (base + "-browser.png"));
            ok &= writePng (snapshot (editor, 2.0f), out.getChildFile (base + "-browser@2x.png"));
            // Closes the browser before the next window size, so that size's first snapshots show
            // the panel alone.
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
        // "Night Bells" is already a user preset, so this shows the dialog's overwrite state.
        view.saveAsDialog.textInput.setText ("Night Bells", false);
        view.saveAsDialog.validateTextAndSetStates();
        ok &= writePng (snapshot (editor, 2.0f), out.getChildFile ("saveas-overwrite.png"));
        view.saveAsCanceled();

        view.userRemovedListItem (1, 1);
        const auto question = snapshot (editor, 2.0f);
        ok &= writePng (question, out.getChildFile ("delete-confirm.png"));
        view.modalViewResponse (0, 0, -1, -1);
        // The confirmation is taken out of the view so that later snapshots do not show it.
        view.removeChildComponent (&view.deleteDialog);

        // The browser's texts: rows, captions, an empty list, the dialogs.
        const auto inWindow = [&editor] (juce::Component& c) { return (editor.getLocalArea (&c, c.getLocalBounds()) * 2); };
        view.userSelectedListItem (0, model.getUserCategoryIndex());
        auto browser = snapshot (editor, 2.0f);
        contrast.add ("browser category row", browser, inWindow (*view.categoryList.getRow (1)));
        contrast.add ("browser selected category row", browser, inWindow (*view.categoryList.getRow (model.getUserCategoryIndex())));
        contrast.add ("browser preset row", browser, inWindow (*view.presetList.getRow (0)));
        // The caption's region is given in window pixels and doubled: 58 below the view's top, 60
        // wide and 11 high.
        contrast.add ("browser caption \"CATEGORY\"", browser, inWindow (view).withTrimmedTop (2 * 58).withHeight (2 * 11).withWidth (2 * 60));
        for (auto* button : { &view.panel.saveAsButton, &view.panel.importButton, &view.panel.exportButton })
            contrast.add ("browser button", browser, inWindow (*button));
        // The category is looked up again on each pass, because every removal changes its preset
        // list. The loop ends when the list is empty.
        while (! model.getCategory (model.getUserCategoryIndex()).presets.isEmpty())
            model.removeUserPreset (model.getCategory (model.getUserCategoryIndex()).presets[0].file);
        view.updateCategory (model.getUserCategoryIndex());
        browser = snapshot (editor, 2.0f);
        ok &= writePng (browser, out.getChildFile ("browser-empty.png"));
        contrast.add ("browser \"[EMPTY]\"", browser, inWindow (view.presetViewport));

        view.panelSaveAsClicked();
        browser = snapshot (editor, 2.0f);
        contrast.add ("save-as field", browser, inWindow (view.saveAsDialog.textInput));
        contrast.add ("save-as caption \"PRESET NAME\"", browser, inWindow (view.saveAsDialog.textInput).translated (0, -2 * 12).withHeight (2 * 10).withWidth (2 * 60));
        view.saveAsCanceled();
        view.showNotice ("Export failed", "keys.orvelpreset: the disk is full.");
        browser = snapshot (editor, 2.0f);
        const auto box = inWindow (view.notice).withSizeKeepingCentre (2 * 250, 2 * 120);
        contrast.add ("notice heading", browser, box.withHeight (2 * 46).reduced (2 * 12, 0));
        contrast.add ("notice message", browser, box.withTrimmedTop (2 * 46).withHeight (2 * 40).reduced (2 * 12, 0));
        contrast.add ("notice \"Click to close\"", browser, box.withTrimmedTop (box.getHeight() - 2 * 22).reduced (2 * 12, 0));
        view.dismiss();

        std::cout << "contrast, worst " << juce::String (contrast.worst, 2) << ":1\n" << contrast.lines.joinIntoString ("\n") << std::endl;
        // A failure to write the report also makes the run's result fail.
        ok &= out.getChildFile ("contrast.txt").replaceWithText (contrast.lines.joinIntoString ("\n") + "\n");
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
    // Set before any component is built, so every text without its own font uses the browser's
    // regular face.
    OBGraphics::UseAsDefaultFace (BrowserAssets::regularFace());
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto out = cwd.getChildFile (argv[1]);
    OBAssetManager assets (cwd.getChildFile (argv[2]));
    // Without the archive, every image and font would be missing, so nothing is rendered.
    if (! assets.hasArchive())
    {
        std::cerr << "orvel-snapshots: no asset archive at " << argv[2] << std::endl;
        return 1;
    }

    bool ok = writePng (gallery (assets), out.getChildFile ("gallery.png"));
    // The windows are still rendered if the gallery failed, and the exit status reports either
    // failure.
    ok &= windows (out);
    return ok ? 0 : 1;
}
