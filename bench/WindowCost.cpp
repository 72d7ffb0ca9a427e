// SPDX-License-Identifier: GPL-3.0-or-later
// orvel-window-cost [SECONDS [--empty-window]]: the CPU time Orvel's window costs while nothing moves. The
// message loop runs for a while with the window open on the display, then as long without it; both figures come
// from the process's CPU time (what /proc/self/stat counts), in per cent of one core. --empty-window measures a
// window that only fills itself instead: JUCE's own share.
#include "BrowserAssets.h"
#include "OBGraphics.h"
#include "PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/resource.h>

#include <iostream>

#include "DesktopWindow.h"

namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
    double cpuSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return static_cast<double> (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    }

    // The message loop for a number of seconds, sleeping while there is nothing to do (a timer ends it);
    // returns the per cent of one core it took.
    double runFor (double seconds)
    {
        struct End : juce::Timer
        {
            void timerCallback() override { done = juce::Time::getMillisecondCounterHiRes() >= end; }
            double end = 0.0;
            bool done = false;
        } ending;
        ending.end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
        ending.startTimer (100);

        const double startCpu = cpuSeconds();
        while (! ending.done)
            juce::dispatchNextMessageOnSystemQueue (false);
        return 100.0 * (cpuSeconds() - startCpu) / seconds;
    }
} // namespace

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? juce::String (argv[1]).getDoubleValue() : 20.0;
    const bool emptyWindow = argc > 2 && juce::String (argv[2]) == "--empty-window";
    ignoreXErrors();
    const juce::ScopedJuceInitialiser_GUI juce;
    OrvelAudioProcessor processor;

    double open = 0.0;
    {
        // JUCE's own cost of a window, for comparison: an editor that only fills itself.
        struct Empty : juce::AudioProcessorEditor
        {
            explicit Empty (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) { setSize (1024, 335); }
            void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::grey); }
        };
        PluginWindow window (emptyWindow ? new Empty (processor) : processor.createEditor());
        runFor (1.0); // settle: the first paints
        open = runFor (seconds);
    }
    runFor (1.0);
    const double closed = runFor (seconds);

    std::cout << (emptyWindow ? "empty JUCE window open: " : "window open: ") << open << " % of a core, closed: " << closed << " % (" << seconds << " s each)" << std::endl;
    return 0;
}
