// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetManagerView.h"

#include "BrowserAssets.h"

void PresetManagerView::Background::mouseDown (const juce::MouseEvent&)
{
    // Clicks on the dimmed plate go to the view, which closes the browser only when no dialog is
    // open.
    if (delegate != nullptr)
        delegate->backgroundClicked();
}

void PresetManagerView::Background::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x99000000));
}

//==============================================================================
PresetManagerView::PresetManagerView (PresetManagerModel* catalogue, juce::Component* parent, Delegate* receiver,
                                      PMRevealButton::Settings& settings)
    : deleteDialog (this, this),
      saveAsDialog (this),
      delegate (receiver),
      revealButton (settings),
      categoryList (this, 0),
      presetList (this, 1),
      model (catalogue),
      parentComponent (parent)
{
    // The name button and the plate report their clicks to this view.
    revealButton.delegate = this;
    background.delegate = this;

    panel.saveAsButton.setPictures (BrowserPicture::saveAsButton, BrowserPicture::saveAsButtonPressed, BrowserPicture::saveAsButton, 72.0f, 24.0f);
    panel.saveButton.setPictures (BrowserPicture::saveButton, BrowserPicture::saveButtonPressed, BrowserPicture::saveButtonDisabled, 53.0f, 24.0f);
    panel.importButton.setPictures (BrowserPicture::loadButton, BrowserPicture::loadButtonPressed, BrowserPicture::loadButton, 60.0f, 24.0f);
    panel.exportButton.setPictures (BrowserPicture::exportButton, BrowserPicture::exportButtonPressed, BrowserPicture::exportButton, 68.0f, 24.0f);
    panel.delegate = this;
    // Each toolbar button reports to the panel, and the panel reports to this view.
    for (auto* b : { &panel.saveAsButton, &panel.saveButton, &panel.importButton, &panel.exportButton })
    {
        b->delegate = &panel;
        panel.addAndMakeVisible (b);
    }

    // The category column gets one row per category, valued by its index, with the selection's
    // category already marked.
    const auto categories = model->getCategories();
    const auto selection = model->getSelectedPreset();
    for (const auto& c : categories)
        categoryList.addItem (c.title, c.index, false, c.index == selection.categoryIndex);

    categoryViewport.init (&categoryList);
    presetViewport.init (&presetList);
    addAndMakeVisible (categoryViewport);
    addAndMakeVisible (presetViewport);

    categoryCaption = BrowserAssets::picture (BrowserPicture::categoryCaption);
    presetCaption = BrowserAssets::picture (BrowserPicture::presetCaption);
    // The nine frame pieces are stored in row order, so paint finds piece (row, col) at row * 3 +
    // col.
    const BrowserPicture pieces[9] = { BrowserPicture::frameTopLeft,    BrowserPicture::frameTop,    BrowserPicture::frameTopRight,
                                       BrowserPicture::frameLeft,       BrowserPicture::frameCentre, BrowserPicture::frameRight,
                                       BrowserPicture::frameBottomLeft, BrowserPicture::frameBottom, BrowserPicture::frameBottomRight };
    for (int i = 0; i < 9; ++i)
        frame[i] = BrowserAssets::picture (pieces[i]);

    // -1 matches no category, so updateCategory below counts as a change, marks the row and resets
    // the scroll.
    shownCategory = -1;
    if (selection.valid)
        updateCategory (selection.categoryIndex);

    // Run even without a valid selection, so the name button, the arrows and Save start in step
    // with the catalogue.
    newPresetWasSet (model->getSelectedPreset());
    addAndMakeVisible (panel);
}

PresetManagerView::~PresetManagerView()
{
    // The plate and the name button may sit in other components; they are detached from whichever
    // holds them before they go away.
    if (auto* p = background.getParentComponent())
        p->removeChildComponent (&background);
    if (auto* p = revealButton.getParentComponent())
        p->removeChildComponent (&revealButton);
}

//==============================================================================
void PresetManagerView::resized()
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    if (parentComponent != nullptr)
        background.setBounds (parentComponent->getLocalBounds());
    panel.setBounds (23, 20, static_cast<int> (w - 45), 24);
    // The two columns share the width minus 32 at 40 : 60; e.g. w = 432 gives a 168-wide category
    // column at x 19 and a 214-wide preset column at x 196, both h - 91 high from y 71.
    categoryViewport.setBounds (19, 71, static_cast<int> ((w - 32) * 0.4f + 8), static_cast<int> (h - 91));
    presetViewport.setBounds (static_cast<int> ((w - 32) * 0.4f + 36), 71, static_cast<int> ((w - 32) * 0.6f - 26), static_cast<int> (h - 91));
    // A dialog covers the whole browser, so no click reaches what lies beneath it.
    for (auto* d : { (juce::Component*) &saveAsDialog, (juce::Component*) &deleteDialog, (juce::Component*) &notice })
        d->setBounds (getLocalBounds());
}

bool PresetManagerView::isShowingDialog() const
{
    for (auto* d : { (const juce::Component*) &saveAsDialog, (const juce::Component*) &deleteDialog, (const juce::Component*) &notice })
        if (d->getParentComponent() == this && d->isVisible())
            return true;
    return false;
}

void PresetManagerView::backgroundClicked()
{
    // While a dialog is open a click outside does not close the browser, so the open dialog is not
    // thrown away with it.
    if (! isShowingDialog())
        dismiss();
}

void PresetManagerView::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    // A nine-slice frame: 16-pixel corners at fixed size, edges and centre stretched to fill the
    // rest.
    const float cx[3] = { 0.0f, 16.0f, w - 16 }, cw[3] = { 16.0f, w - 32, 16.0f };
    const float cy[3] = { 0.0f, 16.0f, h - 16 }, ch[3] = { 16.0f, h - 32, 16.0f };
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            if (frame[row * 3 + col].isValid() && cw[col] > 0 && ch[row] > 0)
                g.drawImage (frame[row * 3 + col], { cx[col], cy[row], cw[col], ch[row] });

    juce::Path header;
    // Only the two top corners are rounded, with a radius of at most 2 and never more than half
    // the width.
    header.addRoundedRectangle (12.0f, 12.0f, w - 24, 40.0f, juce::jmin (2.0f, (w - 24) / 2), juce::jmin (2.0f, (w - 24) / 2), true, true, false, false);
    g.setColour (juce::Colour (0xff141414));
    g.fillPath (header);

    if (categoryCaption.isValid())
        g.drawImage (categoryCaption, { 19.0f, 60.0f, 41.0f, 7.0f });
    if (presetCaption.isValid())
        g.drawImage (presetCaption, { (w - 32) * 0.4f + 36, 60.0f, 30.0f, 7.0f });

    g.setColour (juce::Colour (0xff2b2b2b));
    // The column backgrounds start 1 pixel higher and are 2 wider than the viewports placed on
    // them in resized.
    g.fillRoundedRectangle (19.0f, 70.0f, (w - 32) * 0.4f + 10, h - 91, 2.0f);
    g.fillRoundedRectangle ((w - 32) * 0.4f + 36, 70.0f, (w - 32) * 0.6f - 24, h - 91, 2.0f);
}

//==============================================================================
void PresetManagerView::revealButtonClicked()
{
    if (parentComponent == nullptr)
        return;

    // Presets saved by other processes since the window opened show up when the browser opens.
    const int user = model->getUserCategoryIndex();
    if (model->reloadCategory (user) && shownCategory == user)
        updateCategory (user);

    background.setBounds (parentComponent->getLocalBounds());
    // The plate is added first so the browser, added after it, sits above it; toFront(false)
    // raises it without taking focus.
    parentComponent->addAndMakeVisible (background);
    parentComponent->addAndMakeVisible (this);
    toFront (false);
}

void PresetManagerView::dismiss()
{
    // The save-as dialog drops the state it holds before it is removed.
    saveAsDialog.discardPendingState();
    removeChildComponent (&saveAsDialog);
    removeChildComponent (&deleteDialog);
    removeChildComponent (&notice);
    if (parentComponent != nullptr)
    {
        parentComponent->removeChildComponent (this);
        parentComponent->removeChildComponent (&background);
    }
}

void PresetManagerView::updateCategory (int category)
{
    // Relisting the same category keeps the preset column's scroll; a new category starts at the
    // top.
    const bool changed = category != shownCategory;
    if (changed)
    {
        for (int i = 0; i < categoryList.getNumRows(); ++i)
            categoryList.getRow (i)->setSelected (categoryList.getRow (i)->value == category);
        shownCategory = category;
        categoryViewport.sizeList();
        categoryViewport.setViewPosition (0, 0);
    }

    const auto shown = model->getCategory (shownCategory);
    const auto selection = model->getSelectedPreset();
    const auto scroll = presetViewport.getViewPosition();
    presetList.clear();
    for (const auto& p : shown.presets)
        presetList.addItem (p.title, p.presetIndex, p.isUserPreset,
                            selection.valid && selection.categoryIndex == shown.index && selection.presetIndex == p.presetIndex);

    newPresetWasSet (selection);

    presetViewport.sizeList();
    presetViewport.setViewPosition (changed ? juce::Point<int>() : scroll);
    presetList.resized();
}

void PresetManagerView::newPresetWasSet (PresetManagerModel::Preset preset)
{
    revealButton.preset = preset;
    revealButton.prevButton.setButtonEnabled (canSelectPrevPreset());
    revealButton.nextButton.setButtonEnabled (canSelectNextPreset());
    revealButton.repaint();
    updateSaveButton (preset);
}

void PresetManagerView::updateSaveButton (const PresetManagerModel::Preset& preset)
{
    panel.saveButton.setButtonEnabled (preset.valid && preset.isUserPreset);
}

void PresetManagerView::presetWasImported()
{
    newPresetWasSet (model->getSelectedPreset());
    // An import leaves no catalogue preset applied, so no preset row may look chosen.
    for (int i = 0; i < presetList.getNumRows(); ++i)
        presetList.getRow (i)->setSelected (false);
}

void PresetManagerView::highlightSelection()
{
    const auto selection = model->getSelectedPreset();
    for (int i = 0; i < presetList.getNumRows(); ++i)
        presetList.getRow (i)->setSelected (selection.valid && selection.categoryIndex == shownCategory
                                            && selection.presetIndex == presetList.getRow (i)->value);
}

bool PresetManagerView::canSelectNextPreset()
{
    return model->canSelectNextPreset();
}

bool PresetManagerView::canSelectPrevPreset()
{
    const auto s = model->getSelectedPreset();
    // Back is possible from anywhere but the first preset of the first category; e.g. (0, 3) can
    // go back, (0, 0) cannot.
    return s.valid && (s.categoryIndex > 0 || s.presetIndex > 0);
}

void PresetManagerView::nextPresetButtonClicked()
{
    if (canSelectNextPreset())
        step (+1);
}

void PresetManagerView::prevPresetButtonClicked()
{
    if (canSelectPrevPreset())
        step (-1);
}

void PresetManagerView::step (int direction)
{
    if (isShowingDialog())
        return;
    const auto s = model->getSelectedPreset();
    // Forward from a category's last preset moves to the next category's first; e.g. 5 presets in
    // category 2 at index 4 step to (3, 0), and back from (3, 0) goes to category 2's index 4.
    int category = s.categoryIndex, index = s.presetIndex;
    if (direction > 0)
    {
        if (index >= model->getCategory (category).presets.size() - 1)
            ++category, index = 0;
        else
            ++index;
    }
    else if (index > 0)
    {
        --index;
    }
    else
    {
        --category;
        index = model->getCategory (category).presets.size() - 1;
    }

    // An empty category on the way: nothing to step to (and the sound on show is left alone).
    const auto target = model->getCategory (category);
    if (! juce::isPositiveAndBelow (index, target.presets.size()))
        return;

    // The selection moves only once the preset was applied, so Save never writes over one not loaded.
    if (! delegate->userSelectedPreset (category, index) || ! model->setSelectedPreset (category, index))
        return;

    // Crossing into another category relists it; within the shown one only the highlight moves.
    if (category != shownCategory)
        updateCategory (category);
    else
        highlightSelection();
    newPresetWasSet (model->getSelectedPreset());
}

void PresetManagerView::userSelectedListItem (int listId, int value)
{
    // While a dialog is open, clicks in the lists do nothing.
    if (isShowingDialog())
        return;
    // List 1 is the preset column and list 0 the category column, as numbered in the constructor.
    if (listId == 1)
    {
        if (! delegate->userSelectedPreset (shownCategory, value) || ! model->setSelectedPreset (shownCategory, value))
        {
            highlightSelection(); // the row the list moved to is not what is loaded
            return;
        }
        newPresetWasSet (model->getSelectedPreset());
    }
    else if (listId == 0)
    {
        // updateCategory scrolls the category column to the top when the category changes; the
        // scroll is put back so the clicked row stays in view.
        const auto scroll = categoryViewport.getViewPosition();
        updateCategory (value);
        categoryViewport.setViewPosition (scroll);
    }
}

void PresetManagerView::userRemovedListItem (int listId, int value)
{
    if (isShowingDialog())
        return;
    if (listId != 1)
        return;

    const auto shown = model->getCategory (shownCategory);
    const auto preset = juce::isPositiveAndBelow (value, shown.presets.size()) ? shown.presets[value] : PresetManagerModel::Preset {};
    deleteDialog.categoryIndex = shownCategory;
    deleteDialog.presetIndex = value;
    // The file is stored for modalViewResponse, which finds the preset again by it.
    deleteDialog.file = preset.file;
    deleteDialog.ask (PMModalDialogue::deleteQuestion, "Delete preset?", preset.title);
}

void PresetManagerView::askToReplace (const juce::File& file)
{
    // Indices of -1 tie this question to no preset; the dialog id tells modalViewResponse which
    // question it was.
    deleteDialog.categoryIndex = deleteDialog.presetIndex = -1;
    deleteDialog.file = file;
    deleteDialog.ask (PMModalDialogue::replaceQuestion, "Replace file?", file.getFileName());
}

void PresetManagerView::showNotice (const juce::String& heading, const juce::String& message)
{
    notice.show (this, heading, message);
}

void PresetManagerView::modalViewResponse (int dialogId, int response, int categoryIndex, int)
{
    if (response != 1)
        return;

    if (dialogId == PMModalDialogue::replaceQuestion)
    {
        delegate->replaceConfirmed (deleteDialog.file);
        return;
    }

    // The preset the user was asked about, wherever a reload since has put it; gone means nothing to do.
    const auto category = model->getCategory (categoryIndex);
    for (const auto& p : category.presets)
        if (p.file == deleteDialog.file)
        {
            delegate->removePreset (categoryIndex, p.presetIndex);
            return;
        }
}

//==============================================================================
void PresetManagerView::panelSaveClicked()
{
    if (isShowingDialog())
        return;
    const auto selection = model->getSelectedPreset();
    // Only a valid user preset is overwritten, matching when the Save button is enabled.
    if (! selection.valid || ! selection.isUserPreset)
        return;

    // The delegate hands over a new block; the unique_ptr frees it after the write.
    std::unique_ptr<juce::MemoryBlock> state (delegate->getStateForSave());
    const auto result = model->overwritePreset (state.get(), selection.file);
    if (result.failed())
        showNotice ("Save failed", result.getErrorMessage());
    else
        delegate->userPresetsChanged();
}

void PresetManagerView::panelSaveAsClicked()
{
    if (isShowingDialog())
        return;
    const auto selection = model->getSelectedPreset();
    saveAsDialog.sourcePreset = selection;
    // Save-as always writes to the user category, whatever category the selection came from.
    saveAsDialog.categoryIndex = model->getUserCategoryIndex();
    // The dialog takes ownership of the state block and starts with the current preset's title.
    saveAsDialog.open (this, std::unique_ptr<juce::MemoryBlock> (delegate->getStateForSave()), selection.title);
}

void PresetManagerView::panelImportClicked()
{
    if (isShowingDialog())
        return;
    delegate->importPreset();
}

void PresetManagerView::panelExportClicked()
{
    if (isShowingDialog())
        return;
    delegate->exportPreset();
}

bool PresetManagerView::doesTitleExist (int categoryIndex, juce::String title)
{
    return model->titleExists (categoryIndex, title);
}

juce::Result PresetManagerView::checkSaveTitle (const juce::String& title)
{
    return model->checkTitle (title);
}

juce::String PresetManagerView::titleSavedAs (const juce::String& title)
{
    // The title goes through the file name it would be saved under, so the dialog can show the
    // title the saved file will actually have.
    return model->getTitle (model->getFileNameForTitle (title), true);
}

juce::Result PresetManagerView::saveAsSaveFile (int categoryIndex, juce::String title, juce::MemoryBlock* state)
{
    const auto result = model->createPreset (state, title, categoryIndex, false);
    // On failure the dialog stays open and gets the result back.
    if (result.failed())
        return result;

    // Success closes the dialog, relists the user category and reports the change.
    removeChildComponent (&saveAsDialog);
    updateCategory (categoryIndex);
    delegate->userPresetsChanged();
    return result;
}

void PresetManagerView::saveAsCanceled()
{
    removeChildComponent (&saveAsDialog);
}
