// SPDX-License-Identifier: GPL-3.0-or-later
// The save-as dialog: a name field, Save (or Overwrite when the name is taken) and Cancel, and why a save
// failed.
#pragma once

#include "PMSimpleButton.h"
#include "PresetManagerModel.h"

#include <memory>

/** The name field: one line, dark text on the dialog's light field. */
class PMTextInput : public juce::TextEditor
{
public:
    PMTextInput();
};

/** Asks for a preset name; the state to save was taken when it opened and is released exactly once. */
class PMSaveAs : public juce::Component, public PMSimpleButton::Delegate, public juce::TextEditor::Listener
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual bool doesTitleExist (int categoryIndex, juce::String title) = 0;

        /** Whether a title can be saved at all; a failure carries the reason. */
        virtual juce::Result checkSaveTitle (const juce::String& title) = 0;

        /** The title a preset saved under this one is listed with. */
        virtual juce::String titleSavedAs (const juce::String& title) = 0;
        virtual void saveAsCanceled() = 0;

        /** Saves the state under the title; a failure keeps the dialog open with the reason. */
        virtual juce::Result saveAsSaveFile (int categoryIndex, juce::String title, juce::MemoryBlock* state) = 0;
    };

    explicit PMSaveAs (Delegate* receiver);

    /** Shows which action button a name allows: Save (enabled from two characters) or Overwrite; a name that
        cannot be saved disables Save and says why, one that is listed differently says how. */
    void validateTextAndSetStates();

    /** Opens in the parent with the state to save and a name to start from; the field takes the keys. */
    void open (juce::Component* parent, std::unique_ptr<juce::MemoryBlock> state, const juce::String& name);

    /** Releases the state to save (when the browser closes under the dialog). */
    void discardPendingState() { pendingState.reset(); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void buttonClick (PMSimpleButton* button) override;

    juce::Image captionImage;
    PMTextInput textInput;
    Delegate* delegate;
    PresetManagerModel::Preset sourcePreset;
    std::unique_ptr<juce::MemoryBlock> pendingState;
    PMSimpleButton cancelButton, saveButton, overwriteButton;
    int categoryIndex = -1;
    juce::String failure; // why the name cannot be saved or the last save failed, shown under the field
    juce::String hint;    // the title the name is listed under, when that differs from what was typed
};
