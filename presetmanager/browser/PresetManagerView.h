// SPDX-License-Identifier: GPL-3.0-or-later
// The preset browser: toolbar, category and preset columns, the name button with arrows, and its dialogs.
#pragma once

#include "PMList.h"
#include "PMModalDialogue.h"
#include "PMNotice.h"
#include "PMPanel.h"
#include "PMRevealButton.h"
#include "PMSaveAs.h"
#include "PMScrollableList.h"
#include "PresetManagerModel.h"

/** Told when the dimmed area around the browser is clicked. */
class BackgroundPlateDelegate
{
public:
    virtual ~BackgroundPlateDelegate() = default;
    virtual void backgroundClicked() = 0;
};

/** The browser over the right-hand part of the window. It reads the catalogue and asks its delegate (the
    controller) to apply, save, import, export and remove presets. */
class PresetManagerView : public juce::Component,
                          public PMRevealButton::Delegate,
                          public BackgroundPlateDelegate,
                          public PMList::Delegate,
                          public PMPanel::Delegate,
                          public PMSaveAs::Delegate,
                          public PMModalDialogue::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;

        /** Loads and applies a catalogue preset; false when it could not be. */
        virtual bool userSelectedPreset (int categoryIndex, int presetIndex) = 0;

        /** The state to save, in a new block the caller owns. */
        virtual juce::MemoryBlock* getStateForSave() = 0;

        virtual void importPreset() = 0;
        virtual void exportPreset() = 0;

        /** Deletes a user preset's file. */
        virtual void removePreset (int categoryIndex, int presetIndex) = 0;

        /** The user presets on disk changed (a save, save-as or delete made here). */
        virtual void userPresetsChanged() {}

        /** The user agreed to replace a file (asked with askToReplace). */
        virtual void replaceConfirmed (const juce::File&) {}
    };

    /** Dims the whole window behind the open browser; a click on it closes the browser. */
    class Background : public juce::Component
    {
    public:
        void mouseDown (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        BackgroundPlateDelegate* delegate = nullptr;
    };

    PresetManagerView (PresetManagerModel* model, juce::Component* parentComponent, Delegate* delegate, PMRevealButton::Settings& settings);
    ~PresetManagerView() override;

    /** Lists a category's presets (and highlights it in the category column). */
    void updateCategory (int categoryIndex);

    /** Shows a preset in the name button and refreshes the arrows and Save. */
    void newPresetWasSet (PresetManagerModel::Preset preset);

    /** Shows the catalogue's (uncatalogued) selection after an import; no preset row stays highlighted. */
    void presetWasImported();

    /** Asks whether a file may be replaced; a yes reaches the delegate's replaceConfirmed. */
    void askToReplace (const juce::File& file);

    /** Tells the user that something failed. */
    void showNotice (const juce::String& heading, const juce::String& message);

    /** Whether the browser is open in its parent. */
    bool isOpen() const { return getParentComponent() != nullptr; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    bool doesTitleExist (int categoryIndex, juce::String title) override;
    juce::Result checkSaveTitle (const juce::String& title) override;
    juce::String titleSavedAs (const juce::String& title) override;
    void saveAsCanceled() override;
    juce::Result saveAsSaveFile (int categoryIndex, juce::String title, juce::MemoryBlock* state) override;
    void panelSaveAsClicked() override;
    void panelSaveClicked() override;
    void panelImportClicked() override;
    void panelExportClicked() override;
    /** Closes the browser and any dialog in it. */
    void dismiss();
    void backgroundClicked() override;
    void revealButtonClicked() override;
    void nextPresetButtonClicked() override;
    void prevPresetButtonClicked() override;
    bool canSelectNextPreset() override;
    bool canSelectPrevPreset() override;
    void userSelectedListItem (int listId, int value) override;
    void userRemovedListItem (int listId, int value) override;
    void modalViewResponse (int dialogId, int response, int categoryIndex, int presetIndex) override;

    PMModalDialogue deleteDialog;
    PMSaveAs saveAsDialog;
    PMNotice notice;
    Delegate* delegate;
    PMRevealButton revealButton;
    Background background;
    PMScrollableList categoryViewport, presetViewport;
    PMList categoryList, presetList;
    PMPanel panel;
    int shownCategory = -1;
    PresetManagerModel* model;
    juce::Component* parentComponent;
    juce::Image categoryCaption, presetCaption;
    juce::Image frame[9]; // top-left, top, top-right, left, centre, right, bottom-left, bottom, bottom-right

    /** Whether a dialog (save-as, a question or a notice) is open: it takes every click until it closes. */
    bool isShowingDialog() const;

private:
    /** Steps to the next (+1) or previous (−1) preset; the selection moves only once the preset is applied. */
    void step (int direction);

    /** Highlights the preset row of the selection, and no other. */
    void highlightSelection();

    /** The save button is for a valid user preset only. */
    void updateSaveButton (const PresetManagerModel::Preset& preset);
};
