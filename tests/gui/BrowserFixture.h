// SPDX-License-Identifier: GPL-3.0-or-later
// A preset library on disk for the browser's tests, a provider backed by a real processor, and file dialogs
// that answer with a file chosen in advance.
#pragma once

#include "GuiTestHelpers.h"

#include "ParameterTables.h"
#include "PluginProcessor.h"
#include "PresetManagerController.h"
#include "PresetTestFiles.h"
#include "TestDataFolders.h"

#include <memory>

/** Answers every file dialog with the next prepared file (an empty file is a cancel) and counts the asks. */
class AnsweringDialogs : public PresetFileDialogs
{
public:
    void chooseFileToOpen (const juce::String& title, const juce::String& patterns, Answer answer) override { ask (title, patterns, answer); }
    void chooseFileToSave (const juce::String& title, const juce::String& patterns, Answer answer) override { ask (title, patterns, answer); }

    juce::File next;
    juce::String lastTitle, lastPatterns;
    int asks = 0;

private:
    void ask (const juce::String& title, const juce::String& patterns, const Answer& answer)
    {
        ++asks;
        lastTitle = title;
        lastPatterns = patterns;
        answer (next);
    }
};

/** The editor's side of the preset library, over a real processor. */
class ProcessorProvider : public PresetManagerController::PresetDataProvider
{
public:
    explicit ProcessorProvider (OrvelAudioProcessor& p) : processor (p) { window.setBounds (0, 0, 1024, 335); }

    juce::MemoryBlock* getCurrentPresetState() override
    {
        auto* block = new juce::MemoryBlock();
        processor.getStateInformation (*block, true);
        return block;
    }
    void setCurrentPresetState (const void* data, int size) override
    {
        ++applied;
        processor.setStateInformation (data, size, true);
    }
    juce::Component* getParentComponentForPresetButton() override { return &window; }
    juce::Component* getMainComponent() override { return &window; }

    OrvelAudioProcessor& processor;
    juce::Component window;
    int applied = 0;
};

/** Factory categories "Factory Presets" (INIT, Second), "Empty" (none) and "Keys" (A, B), and the user presets
    Mine and Other; a processor, and a controller whose view is laid out as the editor lays it out. */
struct BrowserFixture : ::testing::Test
{
    TestDataFolders folders;
    juce::File factory = juce::File (juce::String (folders.shared.string())).getChildFile ("Factory Presets");
    juce::File user = juce::File (juce::String (folders.user.string())).getChildFile ("User Presets");

    std::unique_ptr<OrvelAudioProcessor> processor;
    std::unique_ptr<ProcessorProvider> provider;
    AnsweringDialogs* dialogs = nullptr;
    std::unique_ptr<PresetManagerController> controller;

    static void write (const juce::File& file, float firstValue)
    {
        auto values = defaultParameterValues();
        values[0] = firstValue;
        const auto block = headeredPresetFile (values);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (block.getData(), block.getSize());
    }

    void SetUp() override
    {
        write (factory.getChildFile ("00_Factory Presets/00_INIT.orvelpreset"), 0.7f);
        write (factory.getChildFile ("00_Factory Presets/01_Second.orvelpreset"), 0.1f);
        factory.getChildFile ("01_Empty").createDirectory();
        write (factory.getChildFile ("02_Keys/00_A.orvelpreset"), 0.2f);
        write (factory.getChildFile ("02_Keys/01_B.orvelpreset"), 0.3f);
        write (user.getChildFile ("Mine.orvelpreset"), 0.4f);
        write (user.getChildFile ("Other.orvelpreset"), 0.5f);
        open();
    }

    /** A processor and a browser on the library as it is on disk now. */
    void open()
    {
        controller.reset();
        provider.reset();
        processor = std::make_unique<OrvelAudioProcessor>();
        provider = std::make_unique<ProcessorProvider> (*processor);
        auto answering = std::make_unique<AnsweringDialogs>();
        dialogs = answering.get();
        PMRevealButton::Settings settings;
        settings.textColours[0] = juce::Colour (0xff4a4a4a);
        settings.textColours[1] = juce::Colour (0xff804a4a);
        settings.arrowSize = { 40.0f, 40.0f };
        controller = std::make_unique<PresetManagerController> (provider.get(), processor->getPresetModel(), settings, std::move (answering));
        view().setBounds (702, 5, 322, 325);
        view().revealButton.setBounds (739, 0, 282, 32);
    }

    PresetManagerView& view() { return controller->getView(); }
    PresetManagerModel& model() { return *processor->getPresetModel(); }
    float volume() const { return processor->getParameters()[0]->getValue(); }

    /** A click on a component through its own handlers. */
    static void click (juce::Component& c)
    {
        c.mouseDown (mouseAt (c, 2, 2));
        c.mouseUp (mouseAt (c, 2, 2));
    }

    juce::StringArray rows (PMList& list)
    {
        juce::StringArray r;
        for (int i = 0; i < list.getNumRows(); ++i)
            r.add (list.getRow (i)->text + (list.getRow (i)->selected ? "*" : ""));
        return r;
    }
};
