// SPDX-License-Identifier: GPL-3.0-or-later
// orvel-draw-artwork: draws every picture of Orvel's window with juce::Graphics at double resolution and
// writes them as PNG files: the asset archive's images (knobs, faders, LEDs, panels, tooltip, XY pad handles,
// preset arrows, backdrop, title, logo) and the preset browser's built-in pictures with the enumeration that
// names them, plus a contact sheet showing all of them at their drawn size.
#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <iostream>

namespace
{
    using juce::Colour;
    using juce::Graphics;
    using juce::Image;

    // The palette: a light blue-grey instrument panel, dark grey type, and a dark preset browser.
    const Colour panel (0xffd3e6f2);
    const Colour ink (0xff4a4a4a);
    const Colour inkSoft (0xff505c66); // the lightest blue-grey that reads at 4.5:1 on the panel's darkest part
    const Colour browserDark (0xff202020);
    const Colour browserText (0xffd8d8d8);

    juce::Typeface::Ptr regularFace, semiboldFace, monoFace;

    juce::Font font (juce::Typeface::Ptr face, float height)
    {
        return face != nullptr ? juce::Font (face).withHeight (height) : juce::Font (height);
    }

    Image canvas (int w, int h)
    {
        return Image (Image::ARGB, w, h, true);
    }

    struct Artwork
    {
        juce::String name; // path below the output folder
        Image image;
    };

    std::vector<Artwork> archive, browser;
    std::vector<std::pair<juce::String, int>> browserNames; // by name, the number of each browser picture

    //==============================================================================
    // Knobs. Angles are measured clockwise from the top; the value range spans −135° … +135°.
    constexpr float rangeAngle = juce::MathConstants<float>::pi * 0.75f;

    juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
    {
        return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    }

    Image knobFront (int px)
    {
        auto img = canvas (px, px);
        Graphics g (img);
        const float s = static_cast<float> (px);
        const auto c = juce::Point<float> (s / 2, s / 2);
        const float r = s / 2 - s * 0.04f;

        // Soft contact shadow, then the skirt, then the cap.
        g.setColour (Colour (0x33000000));
        g.fillEllipse (c.x - r, c.y - r + s * 0.02f, 2 * r, 2 * r);

        juce::ColourGradient skirt (Colour (0xff6b7379), c.x, c.y - r, Colour (0xff2f3438), c.x, c.y + r, false);
        g.setGradientFill (skirt);
        g.fillEllipse (c.x - r, c.y - r, 2 * r, 2 * r);

        const float capR = r * 0.82f;
        juce::ColourGradient cap (Colour (0xfff4f7f9), c.x - capR * 0.4f, c.y - capR, Colour (0xffa9b3ba), c.x + capR * 0.3f, c.y + capR, true);
        g.setGradientFill (cap);
        g.fillEllipse (c.x - capR, c.y - capR, 2 * capR, 2 * capR);
        g.setColour (Colour (0x40000000));
        g.drawEllipse (c.x - capR, c.y - capR, 2 * capR, 2 * capR, juce::jmax (1.0f, s / 80));

        // The pointer: a dark line from near the centre to the rim, straight up at the mid value.
        const float w = juce::jmax (2.0f, s * 0.055f);
        g.setColour (ink);
        g.drawLine (c.x, c.y - capR * 0.25f, c.x, c.y - r + s * 0.02f, w);
        g.setColour (Colour (0xffe8553f));
        g.fillEllipse (c.x - w * 0.6f, c.y - r + s * 0.02f - w * 0.6f, w * 1.2f, w * 1.2f);
        return img;
    }

    Image knobMarks (int front, int px, int kind)
    {
        auto img = canvas (px, px);
        Graphics g (img);
        const float s = static_cast<float> (px);
        const auto c = juce::Point<float> (s / 2, s / 2);
        const float knobR = front / 2.0f;
        const float ring = knobR + (s / 2 - knobR) * 0.45f;
        const float stroke = juce::jmax (1.5f, front / 40.0f);

        // Under every knob: a faint well that seats it in the panel.
        g.setColour (Colour (0x1a000000));
        g.fillEllipse (c.x - knobR * 1.02f, c.y - knobR * 0.98f, knobR * 2.04f, knobR * 2.08f);

        const bool grid = kind == 0 || kind == 1;
        const bool range = kind == 1 || kind == 2 || kind == 3;
        const bool top = kind == 1 || kind == 2 || kind == 4;

        if (kind == 5)
        {
            // A soft drop shadow only.
            for (int i = 6; i > 0; --i)
            {
                const float spread = knobR + i * (s / 2 - knobR) / 7.0f;
                g.setColour (Colour (0x08000000));
                g.fillEllipse (c.x - spread, c.y - spread + i, 2 * spread, 2 * spread);
            }
            return img;
        }

        g.setColour (inkSoft);
        if (range)
        {
            juce::Path arc;
            arc.addCentredArc (c.x, c.y, ring, ring, 0.0f, -rangeAngle, rangeAngle, true);
            g.strokePath (arc, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            for (float a : { -rangeAngle, rangeAngle })
                g.drawLine (juce::Line<float> (polar (c, ring, a), polar (c, s / 2 - stroke, a)), stroke);
        }
        if (grid)
        {
            for (int i = 0; i <= 10; ++i)
            {
                const float a = -rangeAngle + 2 * rangeAngle * static_cast<float> (i) / 10.0f;
                const float inner = range ? ring + stroke * 1.5f : ring;
                g.drawLine (juce::Line<float> (polar (c, inner, a), polar (c, s / 2 - stroke, a)), stroke * (i % 5 == 0 ? 1.3f : 0.8f));
            }
        }
        if (top)
        {
            g.setColour (ink);
            g.drawLine (juce::Line<float> (polar (c, knobR + stroke, 0.0f), polar (c, s / 2 - stroke * 0.5f, 0.0f)), stroke * 1.6f);
        }
        return img;
    }

    //==============================================================================
    // A fader cap, drawn inside the handle's image with room around it: the handle is drawn larger than the
    // fader across its track and clipped to the fader, so the cap itself stays within the fader's 32 pixels.
    Image faderHandle (int w, int h, bool horizontalSlider)
    {
        auto img = canvas (w, h);
        Graphics g (img);
        const auto whole = juce::Rectangle<float> (0, 0, static_cast<float> (w), static_cast<float> (h));
        const auto r = horizontalSlider ? whole.withSizeKeepingCentre (w - 4.0f, h * 0.52f) : whole.withSizeKeepingCentre (w * 0.76f, h - 4.0f);
        const float corner = juce::jmin (r.getWidth(), r.getHeight()) * 0.25f;
        g.setColour (Colour (0x40000000));
        g.fillRoundedRectangle (r.translated (0, 2), corner);
        juce::ColourGradient body (Colour (0xfffafcfd), r.getX(), r.getY(), Colour (0xffb4bec6), r.getX(), r.getBottom(), false);
        g.setGradientFill (body);
        g.fillRoundedRectangle (r, corner);
        g.setColour (Colour (0xff8a949c));
        g.drawRoundedRectangle (r, corner, 1.5f);
        g.setColour (ink);
        if (horizontalSlider)
            g.drawLine (r.getCentreX(), r.getY() + 6, r.getCentreX(), r.getBottom() - 6, 3.0f);
        else
            g.drawLine (r.getX() + 6, r.getCentreY(), r.getRight() - 6, r.getCentreY(), 3.0f);
        return img;
    }

    Image led (Colour colour, bool lit)
    {
        auto img = canvas (16, 16);
        Graphics g (img);
        const auto r = juce::Rectangle<float> (1, 1, 14, 14);
        if (lit)
        {
            juce::ColourGradient glow (colour.brighter (0.6f), 8, 6, colour.darker (0.2f), 8, 15, true);
            g.setGradientFill (glow);
        }
        else
        {
            g.setColour (Colour (0xff9aa5ad));
        }
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (Colour (0x30000000));
        g.drawRoundedRectangle (r, 3.0f, 1.0f);
        return img;
    }

    // A nine-slice source: rounded box whose centre pixel is its fill.
    Image nineSlice (int px, Colour fill, Colour border, float corner, bool insetShadow)
    {
        auto img = canvas (px, px);
        Graphics g (img);
        const auto r = juce::Rectangle<float> (0, 0, static_cast<float> (px), static_cast<float> (px)).reduced (1.5f);
        g.setColour (fill);
        g.fillRoundedRectangle (r, corner);
        if (insetShadow)
        {
            g.setColour (Colour (0x22000000));
            g.drawRoundedRectangle (r.translated (0, 1.0f).reduced (0.5f), corner, 2.0f);
        }
        g.setColour (border);
        g.drawRoundedRectangle (r, corner, 1.5f);
        return img;
    }

    // The tooltip's pointer: a small notch in the box's border colour at the middle of its lower edge.
    Image tooltipArrow()
    {
        auto img = canvas (24, 16);
        Graphics g (img);
        juce::Path p;
        p.addTriangle (2, 0, 22, 0, 12, 10);
        g.setColour (Colour (0xff8fa6b6));
        g.fillPath (p);
        return img;
    }

    Image xyHandle (bool active)
    {
        auto img = canvas (40, 40);
        Graphics g (img);
        const auto r = juce::Rectangle<float> (4, 4, 32, 32);
        g.setColour (Colour (0x33000000));
        g.fillEllipse (r.translated (0, 2));
        g.setColour (active ? Colour (0xff3f8fd2) : Colour (0xfff4f7f9));
        g.fillEllipse (r);
        g.setColour (active ? Colour (0xff1d5d94) : ink);
        g.drawEllipse (r, 3.0f);
        g.fillEllipse (r.withSizeKeepingCentre (8, 8));
        return img;
    }

    // Preset arrows: 80 × 80 pixels drawn at 40 × 40 inside a 32-pixel button, so the chevron stays central.
    Image presetArrow (bool right, int state)
    {
        auto img = canvas (80, 80);
        Graphics g (img);
        if (state == 1)
        {
            g.setColour (Colour (0x264a4a4a));
            g.fillEllipse (12, 12, 56, 56);
        }
        juce::Path chevron;
        chevron.startNewSubPath (46, 24);
        chevron.lineTo (30, 40);
        chevron.lineTo (46, 56);
        if (right)
            chevron.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi, 40, 40));
        g.setColour (state == 2 ? Colour (0xffaab6bf) : state == 1 ? ink.darker (0.4f) : ink);
        g.strokePath (chevron, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return img;
    }

    Image presetBackground()
    {
        auto img = canvas (600, 72);
        Graphics g (img);
        juce::Path tab;
        tab.addRoundedRectangle (12.0f, -20.0f, 600.0f, 86.0f, 16.0f);
        g.setColour (Colour (0x1f000000));
        g.fillPath (tab, juce::AffineTransform::translation (0, 3));
        g.setColour (Colour (0xffeef5fa));
        g.fillPath (tab);
        g.setColour (Colour (0xffb7c8d4));
        g.strokePath (tab, juce::PathStrokeType (2.0f));
        return img;
    }

    Image backdrop()
    {
        auto img = canvas (2048, 670);
        Graphics g (img);
        juce::ColourGradient wash (panel.brighter (0.08f), 0, 0, panel.darker (0.06f), 0, 670, false);
        g.setGradientFill (wash);
        g.fillAll();

        // Fine horizontal grain, as on a brushed front plate.
        juce::Random random (1234);
        for (int y = 0; y < 670; y += 2)
        {
            g.setColour (Colour::fromFloatRGBA (1, 1, 1, 0.025f + 0.03f * random.nextFloat()));
            g.drawHorizontalLine (y, 0, 2048);
        }

        // One divider before the output section, where it falls between the EQ and the output controls in
        // both layouts (the backdrop is stretched over either).
        g.setColour (Colour (0x1f4a4a4a));
        g.fillRect (1433.0f, 110.0f, 2.0f, 520.0f);
        g.setColour (Colour (0x40ffffff));
        g.fillRect (1435.0f, 110.0f, 2.0f, 520.0f);
        return img;
    }

    Image title()
    {
        auto img = canvas (560, 100);
        Graphics g (img);
        g.setColour (ink);
        g.setFont (font (semiboldFace, 64.0f).withExtraKerningFactor (0.12f));
        g.drawText ("ORVEL", 40, 18, 300, 64, juce::Justification::centredLeft);
        g.setColour (inkSoft);
        g.setFont (font (regularFace, 22.0f).withExtraKerningFactor (0.25f));
        g.drawText ("ELECTRIC PIANO", 300, 34, 260, 40, juce::Justification::centredLeft);
        return img;
    }

    Image logo()
    {
        auto img = canvas (320, 24);
        Graphics g (img);
        g.setColour (inkSoft);
        g.setFont (font (semiboldFace, 20.0f).withExtraKerningFactor (0.35f));
        g.drawText ("ORBANDALE", 0, 0, 320, 24, juce::Justification::centredLeft);
        return img;
    }

    // The bracket under "EQ" joining the three drive knobs (at 56, 200 and 344 pixels of the 416-pixel plate).
    Image eqLines()
    {
        auto img = canvas (400, 40);
        Graphics g (img);
        g.setColour (inkSoft);
        const float ticks[] = { 48.0f, 192.0f, 336.0f };
        g.drawLine (ticks[0], 10, 160, 10, 2.0f);
        g.drawLine (232, 10, ticks[2], 10, 2.0f);
        for (float x : ticks)
            g.drawLine (x, 10, x, 28, 2.0f);
        return img;
    }

    // The standalone app's icon for desktop menus and its window: a knob on a rounded panel, drawn at each size.
    Image appIcon (int size)
    {
        auto img = canvas (size, size);
        Graphics g (img);
        g.addTransform (juce::AffineTransform::scale (static_cast<float> (size) / 256.0f));
        const auto box = juce::Rectangle<float> (8, 8, 240, 240);
        juce::ColourGradient wash (panel.brighter (0.15f), 0, 8, panel.darker (0.12f), 0, 248, false);
        g.setGradientFill (wash);
        g.fillRoundedRectangle (box, 48.0f);
        g.setColour (Colour (0xffa9bfcf));
        g.drawRoundedRectangle (box.reduced (1.5f), 47.0f, 3.0f);
        const auto knob = knobFront (176);
        g.drawImageAt (knob, 40, 36);
        g.setColour (ink);
        g.setFont (font (semiboldFace, 30.0f).withExtraKerningFactor (0.12f));
        g.drawText ("ORVEL", 0, 206, 256, 34, juce::Justification::centred);
        return img;
    }

    //==============================================================================
    // Preset browser pictures.
    enum class ButtonState
    {
        normal,
        pressed,
        disabled
    };

    enum class Icon
    {
        none,
        plus,
        tick
    };

    Image browserButton (int w, int h, Colour colour, const juce::String& caption, ButtonState state, Icon icon = Icon::none)
    {
        auto img = canvas (w, h);
        Graphics g (img);
        const auto r = juce::Rectangle<float> (0, 0, static_cast<float> (w), static_cast<float> (h)).reduced (2.0f);
        auto fill = state == ButtonState::pressed ? colour.darker (0.45f) : colour;
        if (state == ButtonState::disabled)
            fill = Colour (0xff4a4a4a);
        juce::ColourGradient body (fill.brighter (0.15f), 0, r.getY(), fill.darker (0.15f), 0, r.getBottom(), false);
        g.setGradientFill (body);
        g.fillRoundedRectangle (r, 8.0f);
        g.setColour (fill.darker (0.5f));
        g.drawRoundedRectangle (r, 8.0f, 2.0f);

        auto text = r.reduced (10, 0);
        g.setColour (state == ButtonState::disabled ? Colour (0xff8a8a8a) : juce::Colours::white);
        if (icon != Icon::none)
        {
            const auto box = text.removeFromLeft (24.0f).withSizeKeepingCentre (18, 18);
            juce::Path p;
            if (icon == Icon::plus)
            {
                p.addRectangle (box.getCentreX() - 2, box.getY(), 4, box.getHeight());
                p.addRectangle (box.getX(), box.getCentreY() - 2, box.getWidth(), 4);
                g.fillPath (p);
            }
            else
            {
                p.startNewSubPath (box.getX(), box.getCentreY());
                p.lineTo (box.getX() + 7, box.getBottom() - 2);
                p.lineTo (box.getRight(), box.getY() + 2);
                g.strokePath (p, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }
        }
        g.setFont (font (semiboldFace, 24.0f));
        g.drawText (caption, text, icon == Icon::none ? juce::Justification::centred : juce::Justification::centredLeft, false);
        return img;
    }

    Image binIcon (bool pressed)
    {
        auto img = canvas (36, 36);
        Graphics g (img);
        g.setColour (pressed ? Colour (0xffff3b30) : Colour (0xff8b1a1a));
        g.fillRoundedRectangle (9, 11, 18, 20, 3.0f);
        g.fillRoundedRectangle (6, 6, 24, 4, 2.0f);
        g.fillRect (14, 3, 8, 4);
        g.setColour (pressed ? Colour (0xffffd0cc) : Colour (0xff3a0c0c));
        for (float x : { 13.0f, 17.5f, 22.0f })
            g.fillRect (x, 14.0f, 1.5f, 14.0f);
        return img;
    }

    Image caption (int w, int h, const juce::String& text)
    {
        auto img = canvas (w, h);
        Graphics g (img);
        g.setColour (Colour (0xffa3a3a3)); // 4.5:1 on the dialogs' #333333 as well as on the browser's #202020
        g.setFont (font (semiboldFace, 14.0f).withExtraKerningFactor (0.12f));
        g.drawText (text, 0, 0, w, h, juce::Justification::centredLeft, false);
        return img;
    }

    // Piece (col, row) of a 96 × 96 rounded dark frame with a soft shadow, cut into 32 × 32 squares.
    Image framePiece (int col, int row)
    {
        auto whole = canvas (96, 96);
        {
            Graphics g (whole);
            for (int i = 8; i > 0; --i)
            {
                g.setColour (Colour::fromFloatRGBA (0, 0, 0, 0.05f));
                g.fillRoundedRectangle (juce::Rectangle<float> (0, 0, 96, 96).reduced (static_cast<float> (8 - i)), 14.0f + static_cast<float> (i));
            }
            g.setColour (Colour (0xff3a3a3a));
            g.fillRoundedRectangle (8, 8, 80, 80, 12.0f);
            g.setColour (browserDark);
            g.fillRoundedRectangle (10, 10, 76, 76, 10.0f);
        }
        if (col == 1 && row == 1)
        {
            auto centre = canvas (32, 32);
            centre.clear (centre.getBounds(), browserDark);
            return centre;
        }
        return whole.getClippedImage ({ col * 32, row * 32, 32, 32 }).createCopy();
    }

    //==============================================================================
    void drawEverything()
    {
        // Knobs: four sizes (front / marking pixels); markings in six kinds.
        const char* sizes[] = { "XS", "S", "M", "L" };
        const int frontPx[] = { 48, 80, 112, 160 };
        const int marksPx[] = { 72, 104, 136, 200 };
        const char* marks[] = { "marks_grid", "marks_range-top-grid", "marks_range-top", "marks_range", "marks_top", "shadow" };
        for (int s = 0; s < 4; ++s)
        {
            archive.push_back ({ juce::String ("knob_") + sizes[s] + "_front.png", knobFront (frontPx[s]) });
            for (int k = 0; k < 6; ++k)
                archive.push_back ({ juce::String ("knob_") + sizes[s] + "_" + marks[k] + ".png", knobMarks (frontPx[s], marksPx[s], k) });
        }

        archive.push_back ({ "fader_handle_horizontal.png", faderHandle (28, 84, true) });
        archive.push_back ({ "fader_handle_vertical.png", faderHandle (76, 36, false) });
        archive.push_back ({ "led_green.png", led (Colour (0xff35c759), true) });
        archive.push_back ({ "led_yellow.png", led (Colour (0xffffcc00), true) });
        archive.push_back ({ "led_red.png", led (Colour (0xffff3b30), true) });
        archive.push_back ({ "led_off.png", led ({}, false) });
        archive.push_back ({ "scale9_panel.png", nineSlice (48, Colour (0xffc6dae8), Colour (0xffa9bfcf), 10.0f, true) });
        archive.push_back ({ "scale9_tooltip_box.png", nineSlice (36, Colour (0xfff8fbfd), Colour (0xff8fa6b6), 8.0f, false) });
        archive.push_back ({ "scale9_tooltip_arrow.png", tooltipArrow() });
        archive.push_back ({ "xy_active.png", xyHandle (true) });
        archive.push_back ({ "xy_default.png", xyHandle (false) });
        const char* arrowStates[] = { "default", "mousedown", "disabled" };
        for (int side = 0; side < 2; ++side)
            for (int st = 0; st < 3; ++st)
                archive.push_back ({ juce::String ("btn_presets_") + (side == 0 ? "left" : "right") + "_" + arrowStates[st] + ".png",
                                     presetArrow (side == 1, st) });
        archive.push_back ({ "preset_bg_upper-right.png", presetBackground() });
        archive.push_back ({ "orvel/bg.png", backdrop() });
        archive.push_back ({ "orvel/title.png", title() });
        archive.push_back ({ "orvel/eq_lines.png", eqLines() });
        archive.push_back ({ "orband.png", logo() });

        // The preset browser's built-in pictures: each drawn as file "tempN.png" and named in the enumeration
        // this tool writes beside them (BrowserPicture.h), which the browser's code uses.
        const Colour green (0xff2e9e4f), blue (0xff2f6fb3), red (0xffc0392b), olive (0xff8a8a2e), charcoal (0xff3c3c3c);
        auto add = [] (int symbol, const char* name, Image image) {
            browser.push_back ({ "temp" + juce::String (symbol) + ".png", std::move (image) });
            browserNames.push_back ({ name, symbol });
        };
        add (10, "saveAsButton", browserButton (144, 48, charcoal, "Save as...", ButtonState::normal, Icon::plus));
        add (3, "saveAsButtonPressed", browserButton (144, 48, charcoal, "Save as...", ButtonState::pressed, Icon::plus));
        add (34, "saveButton", browserButton (106, 48, charcoal, "Save", ButtonState::normal, Icon::tick));
        add (18, "saveButtonPressed", browserButton (106, 48, charcoal, "Save", ButtonState::pressed, Icon::tick));
        add (5, "saveButtonDisabled", browserButton (106, 48, charcoal, "Save", ButtonState::disabled, Icon::tick));
        add (2, "loadButton", browserButton (120, 48, blue, "Load...", ButtonState::normal));
        add (11, "loadButtonPressed", browserButton (120, 48, blue, "Load...", ButtonState::pressed));
        add (7, "exportButton", browserButton (136, 48, red, "Export...", ButtonState::normal));
        add (17, "exportButtonPressed", browserButton (136, 48, red, "Export...", ButtonState::pressed));
        add (13, "removeIcon", binIcon (false));
        add (27, "removeIconPressed", binIcon (true));
        add (19, "categoryCaption", caption (82, 14, "CATEGORY"));
        add (28, "presetCaption", caption (60, 14, "PRESET"));
        add (9, "presetNameCaption", caption (106, 14, "PRESET NAME"));
        const std::pair<int, const char*> pieces[3][3] = { { { 4, "frameTopLeft" }, { 15, "frameTop" }, { 8, "frameTopRight" } },
                                                           { { 22, "frameLeft" }, { 20, "frameCentre" }, { 25, "frameRight" } },
                                                           { { 21, "frameBottomLeft" }, { 23, "frameBottom" }, { 24, "frameBottomRight" } } };
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                add (pieces[row][col].first, pieces[row][col].second, framePiece (col, row));
        add (1, "deleteButton", browserButton (96, 48, green, "Delete", ButtonState::normal));
        add (32, "deleteButtonPressed", browserButton (96, 48, green, "Delete", ButtonState::pressed));
        add (14, "cancelButton", browserButton (96, 48, red, "Cancel", ButtonState::normal));
        add (6, "cancelButtonPressed", browserButton (96, 48, red, "Cancel", ButtonState::pressed));
        add (31, "dialogSaveButton", browserButton (112, 48, green, "Save", ButtonState::normal));
        add (29, "dialogSaveButtonPressed", browserButton (112, 48, green, "Save", ButtonState::pressed));
        add (16, "dialogSaveButtonDisabled", browserButton (112, 48, green, "Save", ButtonState::disabled));
        add (33, "overwriteButton", browserButton (112, 48, olive, "Overwrite", ButtonState::normal));
        add (30, "overwriteButtonPressed", browserButton (112, 48, olive, "Overwrite", ButtonState::pressed));
    }

    /** The browser pictures' names as a C++ enumeration, each equal to its file's number. */
    juce::String browserEnumeration()
    {
        juce::String text = "// Generated by orvel-draw-artwork from the pictures it draws; do not edit.\n"
                            "#pragma once\n\n"
                            "/** The preset browser's built-in pictures; each value is N of its file \"tempN.png\". */\n"
                            "enum class BrowserPicture : int\n{\n    none = 0,\n";
        for (const auto& [name, symbol] : browserNames)
            text << "    " << name << " = " << symbol << ",\n";
        return text + "};\n";
    }

    bool writePng (const Image& image, const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out) && out.getStatus().wasOk();
    }

    // Every picture at its drawn (half) size with its name, on a neutral background.
    Image contactSheet()
    {
        std::vector<const Artwork*> all;
        for (const auto& a : archive)
            all.push_back (&a);
        for (const auto& b : browser)
            all.push_back (&b);

        const int width = 1400, margin = 16, labelHeight = 16;
        auto layout = [&] (Graphics* g) {
            int x = margin, y = margin, rowHeight = 0;
            for (const auto* a : all)
            {
                const int w = juce::jmax (1, a->image.getWidth() / 2), h = juce::jmax (1, a->image.getHeight() / 2);
                const int cellW = juce::jmax (w, 150);
                if (x + cellW > width - margin)
                {
                    x = margin;
                    y += rowHeight + labelHeight + margin;
                    rowHeight = 0;
                }
                if (g != nullptr)
                {
                    g->setColour (Colour (0xffbfbfbf));
                    g->drawRect (x - 1, y - 1, w + 2, h + 2);
                    g->drawImage (a->image, juce::Rectangle<float> (static_cast<float> (x), static_cast<float> (y), static_cast<float> (w), static_cast<float> (h)));
                    g->setColour (Colour (0xff303030));
                    g->setFont (font (regularFace, 11.0f));
                    g->drawText (a->name, x, y + h + 2, cellW, labelHeight - 2, juce::Justification::topLeft, true);
                }
                x += cellW + margin;
                rowHeight = juce::jmax (rowHeight, h);
            }
            return y + rowHeight + labelHeight + margin;
        };

        auto sheet = Image (Image::RGB, width, layout (nullptr), true);
        Graphics g (sheet);
        g.fillAll (Colour (0xffe6e6e6));
        layout (&g);
        return sheet;
    }
} // namespace

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        std::cerr << "usage: orvel-draw-artwork ARCHIVE_FOLDER BROWSER_FOLDER FONTS_FOLDER [CONTACT_SHEET.png [ICON.png]]" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File archiveFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File browserFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    const juce::File fonts (juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));

    auto face = [&] (const char* name) -> juce::Typeface::Ptr {
        juce::MemoryBlock data;
        if (! fonts.getChildFile (name).loadFileAsData (data))
            return nullptr;
        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    };
    regularFace = face ("overpass-regular.ttf");
    semiboldFace = face ("overpass-semibold.ttf");
    monoFace = face ("overpass-mono-semibold.ttf");
    if (regularFace == nullptr || semiboldFace == nullptr)
    {
        std::cerr << "orvel-draw-artwork: the Overpass fonts are missing from " << fonts.getFullPathName() << " (run scripts/deps)" << std::endl;
        return 1;
    }

    drawEverything();

    for (const auto& a : archive)
        if (! writePng (a.image, archiveFolder.getChildFile (a.name)))
            return 1;
    for (const auto& b : browser)
        if (! writePng (b.image, browserFolder.getChildFile (b.name)))
            return 1;
    // Rewritten only when it changes, so the browser's code is not rebuilt for nothing.
    const auto enumeration = browserFolder.getChildFile ("BrowserPicture.h");
    if (enumeration.loadFileAsString() != browserEnumeration() && ! enumeration.replaceWithText (browserEnumeration()))
        return 1;

    if (argc > 4 && ! writePng (contactSheet(), juce::File::getCurrentWorkingDirectory().getChildFile (argv[4])))
        return 1;
    if (argc > 5)
        for (int size : { 48, 128, 256 })
            if (! writePng (appIcon (size), juce::File::getCurrentWorkingDirectory().getChildFile (argv[5]).getChildFile ("orvel-" + juce::String (size) + ".png")))
                return 1;

    std::cout << "drew " << archive.size() << " archive images and " << browser.size() << " browser pictures" << std::endl;
    return 0;
}
