// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's confirmation dialog: a heading, one line, and a confirm and a cancel button over a dimmed view.
#pragma once

#include "PMSimpleButton.h"

/** Asks one question; answers 1 (confirm) or 0 (cancel) with what it was opened with, then removes itself. */
class PMModalDialogue : public juce::Component, public PMSimpleButton::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void modalViewResponse (int dialogId, int response, int categoryIndex, int presetIndex) = 0;
    };

    /** The questions it asks. */
    enum Question
    {
        deleteQuestion = 0,
        replaceQuestion = 1
    };

    PMModalDialogue (juce::Component* parentToShowIn, Delegate* receiver);

    /** Asks a question in the parent: the confirm button reads "Delete" or "Overwrite". */
    void ask (Question question, const juce::String& heading, const juce::String& message);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClick (PMSimpleButton* button) override;

    int categoryIndex = -1;
    int presetIndex = -1;
    int dialogId = deleteQuestion;
    juce::File file; // the file in question, carried to the answer
    juce::Label titleLabel, messageLabel;
    PMSimpleButton deleteButton, cancelButton;
    juce::Font font;
    juce::Component* parent;
    Delegate* delegate;
};
