// SPDX-License-Identifier: GPL-3.0-or-later
#include "PMPanel.h"

void PMPanel::resized()
{
    // Widths come from each button's picture size, so setPictures must run before layout, and
    // every button takes the full height. For example, with width 400 and both import and export
    // 60 wide, export sits at 340 and import at 272.
    const int sw = static_cast<int> (saveAsButton.imageSize.x), s2 = static_cast<int> (saveButton.imageSize.x);
    const int iw = static_cast<int> (importButton.imageSize.x), ew = static_cast<int> (exportButton.imageSize.x);
    const int w = getWidth(), h = getHeight();
    saveButton.setBounds (0, 0, s2, h);
    saveAsButton.setBounds (s2 + 8, 0, sw, h);
    exportButton.setBounds (w - ew, 0, ew, h);
    importButton.setBounds (w - ew - iw - 8, 0, iw, h);
}

void PMPanel::buttonClick (PMSimpleButton* button)
{
    // Without a delegate every click is ignored.
    if (delegate == nullptr)
        return;
    if (button == &saveAsButton)
        delegate->panelSaveAsClicked();
    else if (button == &saveButton)
        delegate->panelSaveClicked();
    else if (button == &importButton)
        delegate->panelImportClicked();
    else if (button == &exportButton)
        delegate->panelExportClicked();
}
