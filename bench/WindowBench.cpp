// SPDX-License-Identifier: GPL-3.0-or-later
// Window benchmarks: painting each control family's moving part at double resolution, composing the
// background of a layout, and repainting the window where one knob is (µs per paint).
#include "BrowserAssets.h"
#include "OBAssetManager.h"
#include "OBGraphics.h"
#include "OBMeters.h"
#include "OBTooltip.h"
#include "ParameterTables.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
    /** JUCE, the default face, a processor and its window (with the built archive), made once. */
    struct Window
    {
        Window()
        {
            OBGraphics::UseAsDefaultFace (BrowserAssets::regularFace());
            editor.reset (static_cast<OrvelAudioProcessorEditor*> (processor.createEditor()));
        }

        static Window& get()
        {
            static Window w;
            return w;
        }

        juce::ScopedJuceInitialiser_GUI juce;
        OrvelAudioProcessor processor;
        std::unique_ptr<OrvelAudioProcessorEditor> editor;
    };

    // One paint of a component's own moving part into a double-resolution image.
    void paintAtDoubleResolution (benchmark::State& state, juce::Component& c, bool changeValue)
    {
        juce::Image image (juce::Image::ARGB, 2 * juce::jmax (1, c.getWidth()), 2 * juce::jmax (1, c.getHeight()), true);
        auto* control = dynamic_cast<OBParameterComponent*> (&c);
        float v = 0.0f;
        for (auto _ : state)
        {
            if (changeValue && control != nullptr)
                control->setValue (v = v > 0.99f ? 0.0f : v + 0.01f, false);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (2.0f));
            c.paint (g);
        }
        state.SetItemsProcessed (state.iterations());
    }
} // namespace

static void BM_PaintKnobLarge (benchmark::State& state) { paintAtDoubleResolution (state, Window::get().editor->volumeKnob, true); }
static void BM_PaintKnobSmall (benchmark::State& state) { paintAtDoubleResolution (state, Window::get().editor->airKnob, true); }
static void BM_PaintFaderVertical (benchmark::State& state) { paintAtDoubleResolution (state, Window::get().editor->decaySlider, true); }
static void BM_PaintFaderHorizontal (benchmark::State& state) { paintAtDoubleResolution (state, Window::get().editor->phaseSlider, true); }
static void BM_PaintXYPad (benchmark::State& state) { paintAtDoubleResolution (state, Window::get().editor->wobblePad, false); }
static void BM_PaintMeter (benchmark::State& state)
{
    auto& meter = Window::get().editor->getMeters().left;
    meter.levelDb = -6.0f;
    paintAtDoubleResolution (state, meter, false);
}
static void BM_PaintTooltip (benchmark::State& state)
{
    auto& editor = *Window::get().editor;
    auto& tooltip = *editor.getTooltip();
    editor.presentTooltip (&editor.volumeKnob, MainVolume);
    tooltip.text = "-12.5 dB";
    paintAtDoubleResolution (state, tooltip, false);
}
BENCHMARK (BM_PaintKnobLarge)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PaintKnobSmall)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PaintFaderVertical)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PaintFaderHorizontal)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PaintXYPad)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PaintMeter)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PaintTooltip)->Unit (benchmark::kMicrosecond);

// What a knob drag costs the window: everything JUCE paints where the knob is (the composed background under
// it, blitted, and the knob), at double resolution.
static void BM_RepaintWindowUnderKnob (benchmark::State& state)
{
    auto& editor = *Window::get().editor;
    const auto area = editor.volumeKnob.getBounds() + editor.getContent().getPosition();
    juce::Image image (juce::Image::ARGB, 2 * area.getWidth(), 2 * area.getHeight(), true);
    float v = 0.0f;
    for (auto _ : state)
    {
        editor.volumeKnob.setValue (v = v > 0.99f ? 0.0f : v + 0.01f, false);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::translation (static_cast<float> (-area.getX()), static_cast<float> (-area.getY())).scaled (2.0f));
        editor.paintEntireComponent (g, false);
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_RepaintWindowUnderKnob)->Unit (benchmark::kMicrosecond);

// The whole window at double resolution, for comparison.
static void BM_RepaintWholeWindow (benchmark::State& state)
{
    auto& editor = *Window::get().editor;
    juce::Image image (juce::Image::ARGB, 2 * editor.getWidth(), 2 * editor.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        editor.paintEntireComponent (g, false);
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_RepaintWholeWindow)->Unit (benchmark::kMicrosecond);

// Composing a layout's static artwork (once per layout switch or resize).
static void BM_ComposeBackground (benchmark::State& state)
{
    auto& editor = *Window::get().editor;
    for (auto _ : state)
        editor.resized();
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_ComposeBackground)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
