// SPDX-License-Identifier: GPL-3.0-or-later
// The browser view: stepping, list clicks, Save and Save As with their dialog, and removal, driven through
// the widgets' own handlers over real preset files.
#include "BrowserFixture.h"

using ViewTest = BrowserFixture;

TEST_F (ViewTest, OpensOnTheSelectionAndClosesFromTheDimmedArea)
{
    EXPECT_EQ (rows (view().categoryList), juce::StringArray ({ "Factory Presets*", "Empty", "Keys", "User Presets" }));
    EXPECT_EQ (rows (view().presetList), juce::StringArray ({ "INIT*", "Second" }));
    EXPECT_EQ (view().revealButton.preset.title, "INIT");
    EXPECT_FALSE (view().isOpen());

    click (view().revealButton);
    EXPECT_TRUE (view().isOpen());
    EXPECT_EQ (view().background.getParentComponent(), &provider->window);
    EXPECT_EQ (view().categoryViewport.getBounds(), juce::Rectangle<int> (19, 71, 124, 234));
    EXPECT_EQ (view().presetViewport.getBounds(), juce::Rectangle<int> (152, 71, 148, 234));

    view().background.mouseDown (mouseAt (view().background, 5, 5));
    EXPECT_FALSE (view().isOpen());
    EXPECT_EQ (view().background.getParentComponent(), nullptr);
}

TEST_F (ViewTest, SteppingAcrossCategoriesBothWays)
{
    struct Step
    {
        bool next;
        const char* title;   // the selection afterwards
        const char* listed;  // the category whose presets are listed
        float volume;        // the applied preset's first value
        bool prevEnabled, nextEnabled;
    };
    const Step steps[] = {
        { true, "Second", "Factory Presets", 0.1f, true, true },
        { true, "Second", "Factory Presets", 0.1f, true, true }, // into the empty category: nothing happens
        { false, "INIT", "Factory Presets", 0.7f, false, true },
    };
    for (const auto& s : steps)
    {
        click (s.next ? view().revealButton.nextButton : view().revealButton.prevButton);
        EXPECT_EQ (view().revealButton.preset.title, s.title);
        EXPECT_EQ (model().getSelectedPreset().title, s.title);
        EXPECT_EQ (model().getCategory (view().shownCategory).title, s.listed);
        EXPECT_FLOAT_EQ (volume(), s.volume);
        EXPECT_EQ (view().revealButton.prevButton.enabled, s.prevEnabled) << s.title;
        EXPECT_EQ (view().revealButton.nextButton.enabled, s.nextEnabled) << s.title;
    }

    // From the last Keys preset onward into the user category, which scrolls its column to the top.
    ASSERT_TRUE (model().setSelectedPreset (2, 1));
    view().updateCategory (2);
    view().presetViewport.setViewPosition (0, 10);
    click (view().revealButton.nextButton);
    EXPECT_EQ (model().getSelectedPreset().title, "Mine");
    EXPECT_EQ (view().shownCategory, 3);
    EXPECT_EQ (rows (view().presetList), juce::StringArray ({ "Mine*", "Other" }));
    EXPECT_EQ (view().presetViewport.getViewPosition().y, 0);
    EXPECT_TRUE (view().panel.saveButton.enabled);
    click (view().revealButton.nextButton);
    EXPECT_EQ (model().getSelectedPreset().title, "Other");
    EXPECT_FALSE (view().revealButton.nextButton.enabled) << "the last user preset";

    // Back from the first user preset to the last Keys preset.
    click (view().revealButton.prevButton);
    click (view().revealButton.prevButton);
    EXPECT_EQ (model().getSelectedPreset().title, "B");
    EXPECT_EQ (rows (view().presetList), juce::StringArray ({ "A", "B*" }));
    EXPECT_FALSE (view().panel.saveButton.enabled) << "a factory preset is not saved over";
}

TEST_F (ViewTest, AFailedApplyLeavesSelectionTitleAndSaveAsTheyWere)
{
    ASSERT_TRUE (model().setSelectedPreset (3, 0));
    view().updateCategory (3);
    const float before = volume();
    user.getChildFile ("Other.orvelpreset").replaceWithText ("not a preset any more");

    click (view().revealButton.nextButton);
    EXPECT_EQ (model().getSelectedPreset().title, "Mine");
    EXPECT_EQ (view().revealButton.preset.title, "Mine");
    EXPECT_EQ (volume(), before);

    // A click on the broken row: nothing applied, and the highlight stays on what is loaded.
    auto& row = *view().presetList.getRow (1);
    row.mouseDown (mouseAt (row, 10, 10));
    row.mouseUp (mouseAt (row, 10, 10));
    EXPECT_EQ (rows (view().presetList), juce::StringArray ({ "Mine*", "Other" }));
    EXPECT_EQ (model().getSelectedPreset().title, "Mine");

    // Save then writes Mine's own file.
    processor->getParameterObject (0)->setValueNotifyingHost (0.9f);
    click (view().panel.saveButton);
    juce::MemoryBlock saved;
    user.getChildFile ("Mine.orvelpreset").loadFileAsData (saved);
    float first;
    std::memcpy (&first, static_cast<const char*> (saved.getData()) + 16, 4);
    EXPECT_FLOAT_EQ (first, 0.9f);
    EXPECT_EQ (user.getChildFile ("Other.orvelpreset").loadFileAsString(), "not a preset any more");
}

TEST_F (ViewTest, CategoryClicksListWithoutChangingTheSound)
{
    const float before = volume();
    auto& keys = *view().categoryList.getRow (2);
    keys.mouseDown (mouseAt (keys, 10, 10));
    keys.mouseUp (mouseAt (keys, 10, 10));
    EXPECT_EQ (rows (view().presetList), juce::StringArray ({ "A", "B" }));
    EXPECT_EQ (model().getSelectedPreset().title, "INIT");
    EXPECT_EQ (volume(), before);

    auto& b = *view().presetList.getRow (1);
    b.mouseDown (mouseAt (b, 10, 10));
    b.mouseUp (mouseAt (b, 10, 10));
    EXPECT_EQ (model().getSelectedPreset().title, "B");
    EXPECT_FLOAT_EQ (volume(), 0.3f);
}

TEST_F (ViewTest, SaveAsDialogTitles)
{
    click (view().revealButton);
    click (view().panel.saveAsButton);
    auto& dialog = view().saveAsDialog;
    ASSERT_EQ (dialog.getParentComponent(), &view());
    EXPECT_EQ (dialog.textInput.getText(), "INIT");

    struct Case
    {
        juce::String text;
        bool saveShown, saveEnabled, overwriteShown;
    };
    const Case cases[] = {
        { "", true, false, false },
        { "M", true, false, false },
        { "Mi", true, true, false },
        { juce::String::fromUTF8 ("\xc3\xa4"), true, false, false }, // one character, two bytes
        { "Mine", false, false, true },
        { "mine", true, true, false },      // another file on a case-sensitive disk
        { "Mi.ne", false, false, true },    // saved as "Mine": the same file
        { "New Sound", true, true, false },
    };
    for (const auto& c : cases)
    {
        dialog.textInput.setText (c.text, true);
        runPendingMessages();
        EXPECT_EQ (dialog.saveButton.isVisible(), c.saveShown) << c.text;
        EXPECT_EQ (dialog.saveButton.enabled, c.saveEnabled) << c.text;
        EXPECT_EQ (dialog.overwriteButton.isVisible(), c.overwriteShown) << c.text;
    }

    // Return never overwrites.
    dialog.textInput.setText ("Mine", true);
    runPendingMessages();
    dialog.textEditorReturnKeyPressed (dialog.textInput);
    EXPECT_EQ (dialog.getParentComponent(), &view());
    EXPECT_NE (dialog.pendingState, nullptr);

    // Return saves a new name: listed, selected, highlighted; the dialog closes and frees its state.
    dialog.textInput.setText ("New Sound", true);
    runPendingMessages();
    dialog.textEditorReturnKeyPressed (dialog.textInput);
    EXPECT_EQ (dialog.getParentComponent(), nullptr);
    EXPECT_EQ (dialog.pendingState, nullptr);
    EXPECT_TRUE (user.getChildFile ("New Sound.orvelpreset").existsAsFile());
    EXPECT_EQ (model().getSelectedPreset().title, "New Sound");
    EXPECT_EQ (rows (view().presetList), juce::StringArray ({ "Mine", "New Sound*", "Other" }));
    EXPECT_EQ (view().revealButton.preset.title, "New Sound");
}

TEST_F (ViewTest, SaveAsFailuresKeepTheDialogAndCancelFreesTheStateOnce)
{
    click (view().revealButton);
    auto& dialog = view().saveAsDialog;

    // A name that is no file name: the dialog stays, with the reason, and still holds the state.
    click (view().panel.saveAsButton);
    dialog.textInput.setText ("tab\there", true);
    runPendingMessages();
    click (dialog.saveButton);
    EXPECT_EQ (dialog.getParentComponent(), &view());
    EXPECT_TRUE (dialog.failure.isNotEmpty());
    ASSERT_NE (dialog.pendingState, nullptr);
    EXPECT_EQ (dialog.pendingState->getSize(), 44u) << "no header was added to the state on the failed try";

    // Escape cancels; the sanitizer build would report a second release.
    dialog.textEditorEscapeKeyPressed (dialog.textInput);
    EXPECT_EQ (dialog.pendingState, nullptr);
    EXPECT_EQ (dialog.getParentComponent(), nullptr);
    click (dialog.cancelButton);

    // Dismissing the browser under an open dialog frees the state too.
    click (view().panel.saveAsButton);
    view().dismiss();
    EXPECT_EQ (dialog.pendingState, nullptr);
    EXPECT_EQ (dialog.getParentComponent(), nullptr);
}

TEST_F (ViewTest, RemovalAsksAndDeletesExactlyThatFile)
{
    ASSERT_TRUE (model().setSelectedPreset (3, 1)); // Other
    view().updateCategory (3);

    // A preset listed before the selected one: the selection stays on Other.
    click (view().presetList.getRow (0)->removeButton);
    ASSERT_EQ (view().deleteDialog.getParentComponent(), &view());
    EXPECT_EQ (view().deleteDialog.messageLabel.getText(), "Mine");
    click (view().deleteDialog.deleteButton);
    EXPECT_FALSE (user.getChildFile ("Mine.orvelpreset").exists());
    EXPECT_EQ (model().getSelectedPreset().title, "Other");
    EXPECT_TRUE (model().getSelectedPreset().valid);
    EXPECT_EQ (rows (view().presetList), juce::StringArray ({ "Other*" }));

    // The selected preset: the name stays, shown as no catalogue entry.
    click (view().presetList.getRow (0)->removeButton);
    click (view().deleteDialog.cancelButton);
    EXPECT_TRUE (user.getChildFile ("Other.orvelpreset").exists()) << "cancel deletes nothing";
    click (view().presetList.getRow (0)->removeButton);
    click (view().deleteDialog.deleteButton);
    EXPECT_FALSE (user.getChildFile ("Other.orvelpreset").exists());
    EXPECT_FALSE (model().getSelectedPreset().valid);
    EXPECT_EQ (view().revealButton.preset.title, "Other");
    EXPECT_EQ (view().presetList.getNumRows(), 0);
}

TEST_F (ViewTest, AReloadBetweenAskingAndConfirmingDeletesTheAskedFile)
{
    view().updateCategory (3);
    click (view().presetList.getRow (1)->removeButton); // Other
    write (user.getChildFile ("Aaa.orvelpreset"), 0.6f); // another window saved one that lists first
    model().reloadCategory (3);
    view().updateCategory (3);

    click (view().deleteDialog.deleteButton);
    EXPECT_FALSE (user.getChildFile ("Other.orvelpreset").exists());
    EXPECT_TRUE (user.getChildFile ("Aaa.orvelpreset").exists());
    EXPECT_TRUE (user.getChildFile ("Mine.orvelpreset").exists());

    // Out-of-range and factory removals change nothing.
    for (const auto& [c, p] : { std::pair { 3, -1 }, { 3, 2 }, { 3, 99 }, { 0, 0 }, { -1, 0 }, { 9, 0 } })
        controller->removePreset (c, p);
    EXPECT_EQ (model().getCategory (3).presets.size(), 2);
    EXPECT_TRUE (factory.getChildFile ("00_Factory Presets/00_INIT.orvelpreset").exists());
}

TEST_F (ViewTest, SaveAsRefusesNamesListedOtherwiseAndShowsHowOthersAreListed)
{
    click (view().revealButton);
    click (view().panel.saveAsButton);
    auto& dialog = view().saveAsDialog;

    struct Case
    {
        const char* text;
        bool saveEnabled;
        const char* shown; // the refusal or the listed title under the field
    };
    const Case cases[] = {
        { "../x", false, "The name cannot hold a \"/\"." }, // used to be saved and listed as "-x"
        { "a/b", false, "The name cannot hold a \"/\"." },
        { ".hidden", false, "The name cannot start with a dot." },
        { "Mr. Bells", true, "Saved as \"Mr Bells\"" },
        { "Warm Keys", true, "" },
    };
    for (const auto& c : cases)
    {
        dialog.textInput.setText (c.text, true);
        runPendingMessages();
        EXPECT_EQ (dialog.saveButton.enabled, c.saveEnabled) << c.text;
        EXPECT_EQ (dialog.failure.isNotEmpty() ? dialog.failure : dialog.hint, c.shown) << c.text;

        // Return and a click on the disabled button save nothing and keep the dialog.
        dialog.textEditorReturnKeyPressed (dialog.textInput);
        if (! c.saveEnabled)
        {
            click (dialog.saveButton);
            EXPECT_EQ (dialog.getParentComponent(), &view()) << c.text;
            EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFiles), 2) << c.text;
        }
        else
        {
            EXPECT_EQ (dialog.getParentComponent(), nullptr) << c.text;
            click (view().panel.saveAsButton);
        }
    }
    EXPECT_EQ (model().getCategory (3).presets.size(), 4);
    EXPECT_TRUE (user.getChildFile ("Mr Bells.orvelpreset").existsAsFile());
}

TEST_F (ViewTest, ADeleteThatFailsSaysSo)
{
    view().updateCategory (3);
    click (view().revealButton);
    click (view().presetList.getRow (0)->removeButton); // Mine
    // The file turns into a folder with something in it (even root cannot delete that as a file).
    const auto mine = user.getChildFile ("Mine.orvelpreset");
    mine.deleteFile();
    mine.getChildFile ("inside").create();
    click (view().deleteDialog.deleteButton);

    EXPECT_EQ (view().notice.getParentComponent(), &view());
    EXPECT_EQ (view().notice.heading, "Delete failed");
    EXPECT_TRUE (view().notice.message.startsWith ("Mine: ")) << view().notice.message;
    mine.deleteRecursively();
}

// While a dialog is open, a click anywhere but on its own buttons and field changes nothing: no row is chosen,
// no preset applied, the browser and the dialog stay.
TEST_F (ViewTest, DialogsSwallowEveryClickOutsideTheirButtons)
{
    view().updateCategory (3);
    click (view().revealButton);

    const auto clickEverywhere = [this] (juce::Component& dialog, std::initializer_list<juce::Component*> ownControls) {
        const auto selection = model().getSelectedPreset().title;
        const float before = volume();
        int clicks = 0;
        for (int y = 0; y < view().getHeight(); y += 7)
            for (int x = 0; x < view().getWidth(); x += 7)
            {
                auto* target = view().getComponentAt (x, y);
                ASSERT_NE (target, nullptr);
                if (std::any_of (ownControls.begin(), ownControls.end(), [target] (auto* c) { return c == target || c->isParentOf (target); }))
                    continue;
                const auto at = target->getLocalPoint (&view(), juce::Point<int> (x, y)).toFloat();
                target->mouseDown (mouseAt (*target, at.x, at.y));
                target->mouseUp (mouseAt (*target, at.x, at.y));
                ++clicks;
                ASSERT_EQ (dialog.getParentComponent(), &view()) << x << ", " << y;
            }
        EXPECT_GT (clicks, 1000);
        view().background.mouseDown (mouseAt (view().background, 2, 2));
        EXPECT_TRUE (view().isOpen());
        EXPECT_EQ (dialog.getParentComponent(), &view());
        EXPECT_EQ (model().getSelectedPreset().title, selection);
        EXPECT_EQ (volume(), before);
    };

    click (view().panel.saveAsButton);
    auto& saveAs = view().saveAsDialog;
    clickEverywhere (saveAs, { &saveAs.textInput, &saveAs.saveButton, &saveAs.overwriteButton, &saveAs.cancelButton });
    click (saveAs.cancelButton);

    click (view().presetList.getRow (0)->removeButton);
    auto& question = view().deleteDialog;
    clickEverywhere (question, { &question.deleteButton, &question.cancelButton });
    click (question.cancelButton);
    EXPECT_TRUE (user.getChildFile ("Mine.orvelpreset").existsAsFile());
}
