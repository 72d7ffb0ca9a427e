// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetManagerController.h"

#include "OBFileReplacement.h"

// A null fileDialogs falls back to the native dialogs; the view is built to open inside the
// provider's main component.
PresetManagerController::PresetManagerController (PresetDataProvider* provider, PresetManagerModel* catalogue,
                                                  PMRevealButton::Settings& settings, std::unique_ptr<PresetFileDialogs> fileDialogs)
    : dataProvider (provider),
      model (catalogue),
      view (catalogue, provider->getMainComponent(), this, settings),
      dialogs (fileDialogs != nullptr ? std::move (fileDialogs) : std::make_unique<NativePresetFileDialogs>())
{
}

PresetManagerController::~PresetManagerController()
{
    view.dismiss();
}

bool PresetManagerController::userSelectedPreset (int categoryIndex, int presetIndex)
{
    const auto category = model->getCategory (categoryIndex);
    // Either index out of range gives false, and the view then leaves its selection where it was.
    if (! juce::isPositiveAndBelow (categoryIndex, model->getNumCategories()) || ! juce::isPositiveAndBelow (presetIndex, category.presets.size()))
        return false;

    const auto& preset = category.presets.getReference (presetIndex);
    const auto payload = model->loadPresetPayload (preset.file);
    // A null payload means the file could not be read as a preset; false again keeps the selection
    // unmoved.
    if (payload == nullptr)
        return false;

    dataProvider->setCurrentPresetState (payload->getData(), static_cast<int> (payload->getSize()));
    dataProvider->presetWasSelected (static_cast<unsigned int> (category.title.hashCode()), static_cast<unsigned int> (preset.title.hashCode()));
    return true;
}

juce::MemoryBlock* PresetManagerController::getStateForSave()
{
    return dataProvider->getCurrentPresetState();
}

void PresetManagerController::importPreset()
{
    dialogs->chooseFileToOpen ("Import Preset", juce::String ("*.") + model->getPresetExtension(),
                               [this] (const juce::File& file) { importChosen (file); });
}

void PresetManagerController::importChosen (const juce::File& file)
{
    // An empty file is the dialogs' answer to a cancel.
    if (file == juce::File())
        return;

    // Only a regular file of a preset's size is read; anything else is not a preset and is ignored.
    const auto payload = model->loadPresetPayload (file);
    if (payload == nullptr)
        return;

    dataProvider->setCurrentPresetState (payload->getData(), static_cast<int> (payload->getSize()));
    // The imported sound is not in the catalogue, so the name button shows a title made from the
    // file name.
    model->showUncataloguedTitle (model->getTitle (file.getFileName(), true));
    view.presetWasImported();
}

void PresetManagerController::exportPreset()
{
    // The provider hands over a new block; the unique_ptr owns it from here.
    std::unique_ptr<juce::MemoryBlock> state (dataProvider->getCurrentPresetState());
    if (state == nullptr)
        return;
    // The header goes on now, so the block kept until the answer is already the file's full
    // content.
    model->addHeader (*state);
    pendingExport = std::move (state);

    dialogs->chooseFileToSave ("Export Preset", juce::String ("*.") + model->getPresetExtension(),
                               [this] (const juce::File& file) { exportChosen (file); });
}

void PresetManagerController::exportChosen (juce::File file)
{
    // A cancel, or an answer with nothing pending, drops the block so a later answer cannot write
    // it.
    if (file == juce::File() || pendingExport == nullptr)
    {
        pendingExport.reset();
        return;
    }

    // Without the extension the import dialog would not show the file; a name that only now points to an
    // existing file is replaced only when the user says so.
    const auto extension = juce::String (".") + model->getPresetExtension();
    if (! file.getFileName().endsWithIgnoreCase (extension))
    {
        // A name typed without the extension, e.g. "Pad", becomes "Pad" plus the extension beside
        // it; the dialog's overwrite warning covered only the name as typed.
        file = file.getSiblingFile (file.getFileName() + extension);
        if (file.exists())
        {
            view.askToReplace (file);
            // The block stays pending; replaceConfirmed writes it once the user says yes.
            return;
        }
    }
    // A name that already ended in the extension was covered by the dialog's own overwrite
    // warning.
    writeExport (file);
}

void PresetManagerController::replaceConfirmed (const juce::File& file)
{
    if (pendingExport != nullptr)
        writeExport (file);
}

void PresetManagerController::writeExport (const juce::File& file)
{
    // Moving the block out empties pendingExport, so each export writes at most once, even when
    // the write fails.
    const auto block = std::move (pendingExport);
    if (block == nullptr)
        return;

    // A full disk or a read-only folder leaves the old file as it was.
    const auto result = OBFileReplacement::replaceWithData (file, block->getData(), block->getSize());
    if (result.failed())
        view.showNotice ("Export failed", file.getFileName() + ": " + result.getErrorMessage() + ".");
}

void PresetManagerController::removePreset (int categoryIndex, int presetIndex)
{
    const auto category = model->getCategory (categoryIndex);
    // Only presets of a user category are removed; rows of any other category are ignored.
    if (! juce::isPositiveAndBelow (categoryIndex, model->getNumCategories()) || ! category.isUserCategory
        || ! juce::isPositiveAndBelow (presetIndex, category.presets.size()))
        return;

    const auto& preset = category.presets.getReference (presetIndex);
    const auto result = model->removeUserPreset (preset.file);
    if (result.failed())
    {
        view.showNotice ("Delete failed", preset.title + ": " + result.getErrorMessage());
        return;
    }
    view.updateCategory (categoryIndex);
    userPresetsChanged();
}

void PresetManagerController::userPresetsChanged()
{
    observer.announceUserPresetsChanged();
}

void PresetManagerController::presetChangeObserverCallback (const char*, const char* message)
{
    if (message == nullptr)
        return;

    const juce::String text (message);
    if (text == "r")
    {
        // "r" reloads the user category from disk and relists it.
        const int user = model->getUserCategoryIndex();
        model->reloadCategory (user);
        view.updateCategory (user);
        return;
    }

    // A shared preset as Base64: never more than a preset's largest size is decoded.
    const auto largest = static_cast<int> (PresetManagerModel::maximumPresetFileSize);
    // Base64 takes 4 characters per 3 bytes, so a 300-byte limit allows 300 / 3 * 4 + 4 = 404
    // characters; longer text is dropped undecoded.
    if (text.length() > largest / 3 * 4 + 4)
        return;
    juce::MemoryOutputStream decoded;
    if (! juce::Base64::convertFromBase64 (decoded, text))
        return;

    // A null result from the model means the bytes are not a preset, and nothing is applied.
    std::unique_ptr<juce::MemoryBlock> payload (model->getPresetData (decoded.getData(), static_cast<int> (decoded.getDataSize())));
    if (payload == nullptr)
        return;

    dataProvider->setCurrentPresetState (payload->getData(), static_cast<int> (payload->getSize()));
    model->showUncataloguedTitle (model->getTitle ("** Imported **", true));
    view.presetWasImported();
}

void PresetManagerController::presetWasChangedByHost()
{
    // The browser relists the selection's category, so its row is highlighted and the name button
    // matches.
    view.updateCategory (model->getSelectedPreset().categoryIndex);
}
