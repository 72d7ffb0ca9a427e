// SPDX-License-Identifier: GPL-3.0-or-later
// The controller: applying catalogue presets, import and export through the file dialogs, messages from
// other browsers, and the notifier between two windows of one process.
#include "BrowserFixture.h"
#include "TinyDisk.h"

#include <sys/stat.h>

using ControllerTest = BrowserFixture;

TEST_F (ControllerTest, SelectingAPresetAppliesItAndFailsForMissingFiles)
{
    // The arguments are category and preset, and true means the preset was applied. Preset 1 of
    // category 2 sets the volume to 0.3.
    EXPECT_TRUE (controller->userSelectedPreset (2, 1));
    EXPECT_FLOAT_EQ (volume(), 0.3f);
    // With the file of preset 0 in Keys deleted, selecting that preset has to fail.
    factory.getChildFile ("02_Keys/00_A.orvelpreset").deleteFile();
    // The applied count is kept so the check below can show that no failing call applied anything.
    const int applied = provider->applied;
    EXPECT_FALSE (controller->userSelectedPreset (2, 0));
    // Each pair is out of range: a negative category or preset, preset 0 of the empty category 1,
    // category 4 past the last one, and preset 2 past the two factory presets.
    for (const auto& [c, p] : { std::pair { -1, 0 }, { 0, -1 }, { 1, 0 }, { 4, 0 }, { 0, 2 } })
        EXPECT_FALSE (controller->userSelectedPreset (c, p));
    EXPECT_EQ (provider->applied, applied);
}

TEST_F (ControllerTest, ExportThenImportRestoresTheState)
{
    // Every parameter gets its own value, from 0.05 up, so a mix-up between parameters would
    // change the state.
    for (int i = 0; i < NumParameters; ++i)
        processor->getParameterObject (i)->setValueNotifyingHost (0.05f * static_cast<float> (i + 1));
    juce::MemoryBlock before;
    processor->getStateInformation (before, true);

    // The chosen name lacks the extension: it is added, so the import dialog shows the file.
    const auto folder = juce::File (juce::String (folders.root.string()));
    // The dialog returns this file. The chosen name has no preset extension.
    dialogs->next = folder.getChildFile ("My.Sound");
    controller->exportPreset();
    EXPECT_EQ (dialogs->lastTitle, "Export Preset");
    EXPECT_EQ (dialogs->lastPatterns, "*.orvelpreset");
    const auto exported = folder.getChildFile ("My.Sound.orvelpreset");
    ASSERT_TRUE (exported.existsAsFile());
    // The 60 bytes are the state plus the header that export writes in front of it.
    EXPECT_EQ (exported.getSize(), 60);

    // Every value is overwritten, so the equality below can only hold if the import restored the
    // state.
    for (int i = 0; i < NumParameters; ++i)
        processor->getParameterObject (i)->setValueNotifyingHost (0.9f);
    dialogs->next = exported;
    controller->importPreset();
    EXPECT_EQ (dialogs->lastTitle, "Import Preset");
    juce::MemoryBlock after;
    processor->getStateInformation (after, true);
    EXPECT_EQ (after, before);
    // An imported preset is not a catalogue entry. Its title comes from the file name with the dot
    // dropped: "My.Sound" becomes "MySound".
    EXPECT_FALSE (model().getSelectedPreset().valid);
    EXPECT_EQ (model().getSelectedPreset().title, "MySound");
    EXPECT_EQ (view().revealButton.preset.title, "MySound");
    for (int i = 0; i < view().presetList.getNumRows(); ++i)
        EXPECT_FALSE (view().presetList.getRow (i)->selected);
}

TEST_F (ControllerTest, AnExtensionThatPointsAtAnExistingFileAsksFirst)
{
    const auto folder = juce::File (juce::String (folders.root.string()));
    const auto existing = folder.getChildFile ("Keep.orvelpreset");
    existing.replaceWithText ("precious");

    // The browser is opened so the confirmation dialog has a view to sit in.
    click (view().revealButton);
    // "Keep" plus the extension names a file that already exists, so the export asks before
    // writing.
    dialogs->next = folder.getChildFile ("Keep");
    controller->exportPreset();
    ASSERT_EQ (view().deleteDialog.getParentComponent(), &view());
    EXPECT_EQ (view().deleteDialog.titleLabel.getText(), "Replace file?");
    click (view().deleteDialog.cancelButton);
    EXPECT_EQ (existing.loadFileAsString(), "precious");

    // The same dialog answer is used again, and this time the overwrite is confirmed.
    controller->exportPreset();
    click (view().deleteDialog.deleteButton);
    EXPECT_EQ (existing.getSize(), 60);
}

TEST_F (ControllerTest, AFailingExportKeepsTheOldFileAndSaysSo)
{
    const auto folder = juce::File (juce::String (folders.root.string()));
    const auto target = folder.getChildFile ("Old.orvelpreset");
    target.replaceWithText (juce::String::repeatedString ("x", 100));
    click (view().revealButton);

    // A disk that takes no more than 20 bytes per file.
    dialogs->next = target;
    {
        // The limit lasts only for this block. The export cannot finish within 20 bytes.
        const TinyDisk full (20);
        controller->exportPreset();
    }

    EXPECT_EQ (target.loadFileAsString(), juce::String::repeatedString ("x", 100));
    EXPECT_EQ (view().notice.getParentComponent(), &view());
    EXPECT_EQ (view().notice.heading, "Export failed");
    // Only the original Old.orvelpreset remains in the folder.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no partial file is left";

    // A read-only folder.
    const auto locked = folder.getChildFile ("locked");
    locked.createDirectory();
    // Mode 0500 lets the owner read and enter the folder but not write to it.
    chmod (locked.getFullPathName().toRawUTF8(), 0500);
    dialogs->next = locked.getChildFile ("x.orvelpreset");
    controller->exportPreset();
    // Write access is restored right away so the folder can be removed afterwards.
    chmod (locked.getFullPathName().toRawUTF8(), 0700);
    if (getuid() != 0) // root writes anywhere
    {
        EXPECT_FALSE (locked.getChildFile ("x.orvelpreset").exists());
    }

    // Cancelled: nothing written.
    dialogs->next = juce::File();
    controller->exportPreset();
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (ControllerTest, ImportTakesOnlyPresetFiles)
{
    const auto folder = juce::File (juce::String (folders.root.string())).getChildFile ("imports");
    folder.createDirectory();
    // mkfifo returns 0 when the FIFO is created.
    ASSERT_EQ (mkfifo (folder.getChildFile ("fifo.orvelpreset").getFullPathName().toRawUTF8(), 0600), 0);
    folder.getChildFile ("dir.orvelpreset").createDirectory();
    {
        juce::FileOutputStream sparse (folder.getChildFile ("huge.orvelpreset"));
        // Seeking to 1 << 30 and writing one byte makes a file of 1 GiB plus one byte while using
        // little disk.
        sparse.setPosition ((juce::int64) 1 << 30);
        sparse.writeByte (1);
    }
    // Bare parameter values with no header.
    std::vector<float> values (NumParameters, 0.125f);
    const auto bare = [&values] {
        juce::MemoryBlock b;
        juce::MemoryOutputStream out (b, false);
        for (float v : values)
            out.writeFloat (v);
        out.flush();
        return b;
    }();
    // At 4 bytes per float, 36 bytes means nine parameters.
    ASSERT_EQ (bare.getSize(), 36u);
    folder.getChildFile ("bare.orvelpreset").replaceWithData (bare.getData(), bare.getSize());

    // The cases are a FIFO, a directory, a file far over the size limit, and a file that does not
    // exist. None of them may be applied or change the selection.
    for (const char* refused : { "fifo.orvelpreset", "dir.orvelpreset", "huge.orvelpreset", "missing.orvelpreset" })
    {
        const int applied = provider->applied;
        dialogs->next = folder.getChildFile (refused);
        controller->importPreset(); // returns: a FIFO would otherwise hang here
        EXPECT_EQ (provider->applied, applied) << refused;
        EXPECT_EQ (model().getSelectedPreset().title, "INIT") << refused;
    }

    dialogs->next = folder.getChildFile ("bare.orvelpreset");
    controller->importPreset();
    // A headerless file of the right size is accepted, and its title is the file name.
    EXPECT_FLOAT_EQ (volume(), 0.125f);
    EXPECT_EQ (model().getSelectedPreset().title, "bare");
}

TEST_F (ControllerTest, MessagesFromOtherBrowsers)
{
    // "r" reloads the user presets.
    write (user.getChildFile ("Zed.orvelpreset"), 0.6f);
    // The message "r" makes the controller reload the user category and show it.
    controller->presetChangeObserverCallback ("x", "r");
    // The user category now holds Mine, Other and Zed.
    EXPECT_EQ (model().getCategory (3).presets.size(), 3);
    EXPECT_EQ (view().shownCategory, 3);

    // A Base64 preset is applied; bad text and oversized text are not.
    std::vector<float> values (NumParameters, 0.375f);
    const auto file = headeredPresetFile (values);
    // Any other message is taken as a Base64-encoded preset file.
    controller->presetChangeObserverCallback ("x", juce::Base64::toBase64 (file.getData(), file.getSize()).toRawUTF8());
    EXPECT_FLOAT_EQ (volume(), 0.375f);
    EXPECT_EQ (model().getSelectedPreset().title, "** Imported **");

    const int applied = provider->applied;
    controller->presetChangeObserverCallback ("x", "not base64 at all!");
    // This block is 100 bytes over the size limit, so it is refused even though it is valid
    // Base64.
    juce::MemoryBlock big (static_cast<size_t> (PresetManagerModel::maximumPresetFileSize) + 100, true);
    controller->presetChangeObserverCallback ("x", juce::Base64::toBase64 (big.getData(), big.getSize()).toRawUTF8());
    EXPECT_EQ (provider->applied, applied);
}

TEST_F (ControllerTest, ASaveInOneWindowShowsInTheOther)
{
    // A second instance with its own window in the same process.
    OrvelAudioProcessor otherProcessor;
    ProcessorProvider otherProvider (otherProcessor);
    PMRevealButton::Settings settings;
    // A second controller on its own processor. It lists the same user folder.
    PresetManagerController other (&otherProvider, otherProcessor.getPresetModel(), settings, std::make_unique<AnsweringDialogs>());
    other.getView().updateCategory (3);
    EXPECT_EQ (rows (other.getView().presetList), juce::StringArray ({ "Mine", "Other" }));

    click (view().revealButton);
    click (view().panel.saveAsButton);
    view().saveAsDialog.textInput.setText ("Shared", true);
    // Runs the queued message handling, so the dialog sees the new text before Save is clicked.
    runPendingMessages();
    click (view().saveAsDialog.saveButton);
    // Lets the notifier reach the other controller before its list is checked.
    runPendingMessages();
    EXPECT_EQ (rows (other.getView().presetList), juce::StringArray ({ "Mine", "Other", "Shared" }));

    // A delete shows up as well.
    view().updateCategory (3);
    // Removes row 0, Mine, in the first window.
    click (view().presetList.getRow (0)->removeButton);
    click (view().deleteDialog.deleteButton);
    runPendingMessages();
    EXPECT_EQ (rows (other.getView().presetList), juce::StringArray ({ "Other", "Shared" }));
}
