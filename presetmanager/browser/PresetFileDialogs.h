// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialogs of import and export, behind a small interface so tests can answer them.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Asks the user for a file; the answer (an empty file when cancelled) comes later on the message thread. */
class PresetFileDialogs
{
public:
    using Answer = std::function<void (const juce::File&)>;

    virtual ~PresetFileDialogs() = default;

    /** An existing file to open. */
    virtual void chooseFileToOpen (const juce::String& title, const juce::String& patterns, Answer answer) = 0;

    /** A file to save, with a warning before an existing file is overwritten. */
    virtual void chooseFileToSave (const juce::String& title, const juce::String& patterns, Answer answer) = 0;
};

/** JUCE's native file chooser, launched asynchronously. It lives as long as its owner (the window); a request
    while one is open is ignored. */
class NativePresetFileDialogs : public PresetFileDialogs
{
public:
    void chooseFileToOpen (const juce::String& title, const juce::String& patterns, Answer answer) override;
    void chooseFileToSave (const juce::String& title, const juce::String& patterns, Answer answer) override;

private:
    void launch (const juce::String& title, const juce::String& patterns, int flags, Answer answer);

    std::unique_ptr<juce::FileChooser> chooser;
};
