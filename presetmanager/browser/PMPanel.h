// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's toolbar: save, save as, import and export.
#pragma once

#include "PMSimpleButton.h"

/** Four picture buttons: save and save as at the left, import and export at the right. */
class PMPanel : public juce::Component, public PMSimpleButton::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void panelSaveAsClicked() = 0;
        virtual void panelSaveClicked() = 0;
        virtual void panelImportClicked() = 0;
        virtual void panelExportClicked() = 0;
    };

    void paint (juce::Graphics&) override {}
    void resized() override;
    void buttonClick (PMSimpleButton* button) override;

    PMSimpleButton saveAsButton, saveButton, importButton, exportButton;
    Delegate* delegate = nullptr;
};
