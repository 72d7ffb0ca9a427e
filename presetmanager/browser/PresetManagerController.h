// SPDX-License-Identifier: GPL-3.0-or-later
// Connects the preset catalogue and its browser to the instrument's state: apply, save, import, export, remove.
#pragma once

#include "PresetChangeObserver.h"
#include "PresetFileDialogs.h"
#include "PresetManagerView.h"

#include <memory>

/** One per open window; it owns the browser view and reaches the instrument only through its provider. */
class PresetManagerController : public PresetManagerView::Delegate, public PresetChangeObserver::Delegate
{
public:
    /** How the preset library reads and writes the instrument's state (the editor implements it). */
    class PresetDataProvider
    {
    public:
        virtual ~PresetDataProvider() = default;

        /** The state captured in preset mode, in a new block the caller owns. */
        virtual juce::MemoryBlock* getCurrentPresetState() = 0;

        /** Restores the instrument from a preset payload. */
        virtual void setCurrentPresetState (const void* data, int size) = 0;

        virtual juce::Component* getParentComponentForPresetButton() = 0;

        /** The component the browser opens in. */
        virtual juce::Component* getMainComponent() = 0;

        /** Told after a catalogue preset was applied, with its title hashes. */
        virtual void presetWasSelected (unsigned int, unsigned int) {}

        virtual bool isGlobalPresetManager() { return true; }
    };

    /** The file dialogs default to JUCE's native ones. */
    PresetManagerController (PresetDataProvider* provider, PresetManagerModel* catalogue, PMRevealButton::Settings& settings,
                             std::unique_ptr<PresetFileDialogs> fileDialogs = nullptr);
    ~PresetManagerController() override;

    bool userSelectedPreset (int categoryIndex, int presetIndex) override;
    juce::MemoryBlock* getStateForSave() override;
    void importPreset() override;
    void exportPreset() override;
    void removePreset (int categoryIndex, int presetIndex) override;
    void userPresetsChanged() override;
    void replaceConfirmed (const juce::File& file) override;
    void presetChangeObserverCallback (const char* name, const char* message) override;

    /** The processor restored or changed its state: the browser follows the selection. */
    void presetWasChangedByHost();

    PresetManagerView& getView() noexcept { return view; }

private:
    /** Import and export, once the user chose a file. */
    void importChosen (const juce::File& file);
    void exportChosen (juce::File file);
    void writeExport (const juce::File& file);

    PresetDataProvider* dataProvider;
    PresetManagerModel* model;
    PresetManagerView view;
    std::unique_ptr<PresetFileDialogs> dialogs;
    std::unique_ptr<juce::MemoryBlock> pendingExport; // the headered file, from the export click to the answer
    PresetChangeObserver observer { this };
};
