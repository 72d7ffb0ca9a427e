// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetFileDialogs.h"

void NativePresetFileDialogs::launch (const juce::String& title, const juce::String& patterns, int flags, Answer answer)
{
    if (chooser != nullptr)
        return;

    // The dialog is the operating system's own, opens at the default location and has no parent
    // component.
    chooser = std::make_unique<juce::FileChooser> (title, juce::File(), patterns, true, false, nullptr);
    chooser->launchAsync (flags, [this, answer = std::move (answer)] (const juce::FileChooser& fc) {
        // The result is read while the chooser still exists; the reset below destroys it.
        const auto file = fc.getResult();
        // Released before the answer runs, so an answer that starts another dialog is not turned
        // away by the check above.
        chooser.reset();
        answer (file);
    });
}

void NativePresetFileDialogs::chooseFileToOpen (const juce::String& title, const juce::String& patterns, Answer answer)
{
    launch (title, patterns, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, std::move (answer));
}

void NativePresetFileDialogs::chooseFileToSave (const juce::String& title, const juce::String& patterns, Answer answer)
{
    launch (title, patterns,
            juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles | juce::FileBrowserComponent::warnAboutOverwriting,
            std::move (answer));
}
