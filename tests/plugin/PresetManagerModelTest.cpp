// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestDataFolders.h"
#include "TinyDisk.h"
#include "PresetManagerModel.h"
#include "PresetTestFiles.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <sys/stat.h>

namespace
{
    // The extension passed to every model here; files with another extension are not listed.
    const char* const extension = "orvelpreset";

    // Bytes of a preset file: a 16-byte header and a 44-byte payload, or variations of it.
    juce::MemoryBlock presetBytes (int payloadSize = 44, bool header = true, int sizeFieldDelta = 0, juce::uint32 product = 0x4f72766c)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        if (header)
        {
            // Each header field goes out through writeInt, little-endian. The fourth field is the
            // total file size, so 44 payload bytes give 60, and sizeFieldDelta makes it disagree
            // with the real size.
            out.writeInt (0x4f726261);
            out.writeInt (static_cast<int> (product));
            out.writeInt (16777216);
            out.writeInt (16 + payloadSize + sizeFieldDelta);
        }
        // Payload byte i holds the value i, so an extracted payload can be checked by position.
        for (int i = 0; i < payloadSize; ++i)
            out.writeByte (static_cast<char> (i));
        // Flushing trims the caller-owned block to the bytes written before it is returned.
        out.flush();
        return block;
    }

    void write (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        file.getParentDirectory().createDirectory();
        // An ASSERT inside a void helper only leaves the helper, so the test goes on after a
        // failed write.
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    juce::File dir (const std::filesystem::path& p) { return juce::File (juce::String (p.string())); }

    struct ModelTest : ::testing::Test
    {
        TestDataFolders folders;
        juce::File factory = dir (folders.shared).getChildFile ("Factory Presets");
        juce::File user = dir (folders.user).getChildFile ("User Presets");

        std::unique_ptr<PresetManagerModel> model()
        {
            auto m = std::make_unique<PresetManagerModel> (extension, "group.com.orbandale.orvel", 36, "Orvel");
            // initialSelection runs before any test sees the model. The selection starts on INIT
            // if a factory category holds it, and on an invalid INIT otherwise.
            m->initialSelection();
            return m;
        }

        void factoryPreset (const juce::String& category, const juce::String& name, juce::MemoryBlock bytes = presetBytes())
        {
            write (factory.getChildFile (category).getChildFile (name), bytes);
        }

        void userPreset (const juce::String& name, juce::MemoryBlock bytes = presetBytes())
        {
            write (user.getChildFile (name), bytes);
        }

        static juce::StringArray titles (const PresetManagerModel::Category& c)
        {
            juce::StringArray t;
            for (const auto& p : c.presets)
                t.add (p.title);
            return t;
        }
    };
} // namespace

TEST_F (ModelTest, TitlesFromNames)
{
    auto m = model();
    struct Case
    {
        const char* name;
        bool keepWholeName;
        const char* title;
    };
    // Without keepWholeName, everything up to the first underscore is dropped, and a name with no
    // underscore gives Unknown name. The extension and any other dots go in both modes, so Mr.
    // Bells becomes Mr Bells.
    const Case cases[] = {
        { "Pad.orvelpreset", false, "Unknown name" },
        { "03_Warm_Keys.orvelpreset", false, "Warm_Keys" },
        { "03_Warm_Keys.orvelpreset", true, "03_Warm_Keys" },
        { "Mr. Bells.orvelpreset", true, "Mr Bells" },
        { "No dot at all", true, "No dot at all" },
        { "01_Classic", false, "Classic" },
        { "_lead.orvelpreset", false, "lead" },
        { "a__b.orvelpreset", false, "_b" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (m->getTitle (c.name, c.keepWholeName), c.title) << c.name;
}

TEST_F (ModelTest, OnlyValidFilesAreListed)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool listed;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Builds an old-style bare file: the 16-byte header is cut off and the rest trimmed to the 36
    // bytes a bare payload must have.
    const auto bare = [] (std::vector<float> values) {
        auto block = headeredPresetFile (values);
        block.removeSection (0, 16);
        block.setSize (36);
        return block;
    };
    // A headered file is accepted when its size field matches the real size and at least one
    // payload byte follows. A bare file is accepted only at exactly 36 bytes. Any non-finite value
    // refuses the file, while finite out-of-range values pass.
    const Case cases[] = {
        { "a.orvelpreset", presetBytes(), true },
        { "b.orvelpreset", presetBytes (44, true, +1), false }, // total size off by one
        { "c.orvelpreset", presetBytes (44, true, -1), false },
        { "d.orvelpreset", presetBytes (0, true), false },      // a valid header and nothing else
        { "e.orvelpreset", presetBytes (1, true), true },
        { "f.orvelpreset", presetBytes (36, false), true },     // old bare payload
        { "g.orvelpreset", presetBytes (35, false), false },
        { "h.orvelpreset", presetBytes (37, false), false },
        { "i.orvelpreset", presetBytes (44, true, 0, 0x4f72766d), false }, // another product
        { "j.orvelpreset", presetBytes (3, false), false },
        { "k.txt", presetBytes(), false },                      // wrong extension
        { "._l.orvelpreset", presetBytes (10, false), false },  // hidden companion file, invalid
        { ".m.orvelpreset", presetBytes(), true },              // hidden but valid
        // Values that are not numbers: the instrument would refuse them while the browser showed them loaded.
        { "n.orvelpreset", headeredPresetFile ({ 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, nan }), false },
        { "o.orvelpreset", headeredPresetFile ({ inf, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }), false },
        { "p.orvelpreset", bare ({ 0.5f, -inf, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }), false },
        { "q.orvelpreset", headeredPresetFile ({ 7.0f, -3.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }), true }, // clamped when applied
    };
    for (const auto& c : cases)
        userPreset (c.name, c.bytes);

    auto m = model();
    const auto listed = titles (m->getCategories().getLast());
    for (const auto& c : cases)
    {
        // Titles are looked up with keepWholeName so unnumbered names keep their text; the hidden
        // .m becomes m, its dot dropped like the others.
        const auto title = m->getTitle (c.name, true);
        EXPECT_EQ (listed.contains (title), c.listed) << c.name;
    }
}

TEST_F (ModelTest, ListingOrderIgnoresCaseAndIsNotNumeric)
{
    factoryPreset ("9_Bass", "1_x.orvelpreset");
    factoryPreset ("10_Bells", "1_y.orvelpreset");
    userPreset ("beta.orvelpreset");
    userPreset ("Alpha.orvelpreset");
    userPreset ("alpha.orvelpreset");

    auto m = model();
    // Folders sort as plain text, so 10_Bells comes before 9_Bass, and the user category comes
    // last.
    ASSERT_EQ (m->getNumCategories(), 3);
    EXPECT_EQ (m->getCategory (0).title, "Bells");
    EXPECT_EQ (m->getCategory (1).title, "Bass");
    EXPECT_EQ (m->getCategory (2).title, "User Presets");
    EXPECT_TRUE (m->getCategory (2).isUserCategory);

    const auto users = titles (m->getCategory (2));
    ASSERT_EQ (users.size(), 3);
    // Alpha and alpha differ only in case, so their order relative to each other is left open;
    // beta follows both.
    EXPECT_TRUE (users[0].equalsIgnoreCase ("alpha") && users[1].equalsIgnoreCase ("alpha"));
    EXPECT_EQ (users[2], "beta");

    // Each preset's indices and user flag must agree with its place in the listing.
    for (const auto& c : m->getCategories())
        for (int i = 0; i < c.presets.size(); ++i)
        {
            EXPECT_EQ (c.presets[i].presetIndex, i);
            EXPECT_EQ (c.presets[i].categoryIndex, c.index);
            EXPECT_EQ (c.presets[i].isUserPreset, c.isUserCategory);
        }
}

TEST_F (ModelTest, WithoutFactoryTreeOnlyTheUserCategoryAndAnInvalidInit)
{
    auto m = model();
    ASSERT_EQ (m->getNumCategories(), 1);
    EXPECT_EQ (m->getCategory (0).title, "User Presets");
    EXPECT_FALSE (m->getSelectedPreset().valid);
    EXPECT_EQ (m->getSelectedPreset().title, "INIT");
    EXPECT_EQ (m->getSelectedPreset().categoryIndex, -1);
    EXPECT_EQ (m->getSelectedPreset().presetIndex, -1);
    EXPECT_FALSE (m->canSelectNextPreset());
    EXPECT_TRUE (dir (folders.user).isDirectory()) << "the user root is created";
    EXPECT_FALSE (dir (folders.shared).exists()) << "the shared root never is";
}

TEST_F (ModelTest, InitComesFromTheFirstFactoryPresetsCategoryThatHasIt)
{
    factoryPreset ("00_Factory Presets", "01_Other.orvelpreset");
    factoryPreset ("01_Factory Presets", "00_INIT.orvelpreset");
    factoryPreset ("02_Factory Presets", "00_INIT.orvelpreset");

    auto m = model();
    ASSERT_TRUE (m->getSelectedPreset().valid);
    EXPECT_EQ (m->getSelectedPreset().title, "INIT");
    // 00_Factory Presets has no INIT, so the first category that holds one, index 1, wins over the
    // later 02.
    EXPECT_EQ (m->getSelectedPreset().categoryIndex, 1);
}

TEST_F (ModelTest, PlainFileNamedUserPresetsStopsTheSave)
{
    // A plain file stands where the user presets folder should be.
    write (dir (folders.user).getChildFile ("User Presets"), presetBytes());
    auto m = model();

    juce::MemoryBlock payload = presetBytes (44, false);
    std::ostringstream captured;
    // std::cout is redirected to catch the printed reason and restored before any assertion, so
    // test output is not swallowed.
    auto* old = std::cout.rdbuf (captured.rdbuf());
    const auto result = m->createPreset (&payload, "Keys", m->getNumCategories() - 1, false);
    std::cout.rdbuf (old);
    EXPECT_TRUE (result.failed());

    EXPECT_EQ (captured.str(), "Invalid path (pathname is file)\n");
    EXPECT_TRUE (dir (folders.user).getChildFile ("User Presets").existsAsFile());
    // Nothing besides that file was created.
    EXPECT_EQ (dir (folders.user).getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (ModelTest, SavingWritesAHeaderedFileAndSelectsIt)
{
    auto m = model();
    const int userIndex = m->getNumCategories() - 1;
    juce::MemoryBlock payload = presetBytes (44, false);
    m->createPreset (&payload, "Warm Keys", userIndex, false);

    // createPreset replaces the caller's 44-byte payload with the 16 + 44 = 60-byte file it wrote.
    EXPECT_EQ (payload.getSize(), 60u) << "the caller's block holds the headered file";
    const auto file = user.getChildFile ("Warm Keys.orvelpreset");
    ASSERT_TRUE (file.existsAsFile());
    juce::MemoryBlock onDisk;
    file.loadFileAsData (onDisk);
    EXPECT_EQ (onDisk, payload);
    // The first 16 bytes on disk must match this header exactly; its last field is the file size
    // 60.
    const unsigned char start[] = { 0x61, 0x62, 0x72, 0x4f, 0x6c, 0x76, 0x72, 0x4f, 0x00, 0x00, 0x00, 0x01, 60, 0, 0, 0 };
    EXPECT_EQ (std::memcmp (onDisk.getData(), start, 16), 0);

    ASSERT_TRUE (m->getSelectedPreset().valid);
    EXPECT_EQ (m->getSelectedPreset().title, "Warm Keys");
    EXPECT_TRUE (m->getSelectedPreset().isUserPreset);
}

TEST_F (ModelTest, SavingIntoAFactoryCategoryDoesNothing)
{
    factoryPreset ("00_Factory Presets", "00_INIT.orvelpreset");
    auto m = model();
    juce::MemoryBlock payload = presetBytes (44, false);
    // Category 0 is a factory category, so the block stays at 44 bytes and no user folder appears.
    m->createPreset (&payload, "Sneaky", 0, false);
    EXPECT_EQ (payload.getSize(), 44u);
    EXPECT_EQ (m->getCategory (0).presets.size(), 1);
    EXPECT_FALSE (user.exists());
}

TEST_F (ModelTest, ATitleWithADotIsSavedUnderTheTitleItShowsAndSelected)
{
    userPreset ("First.orvelpreset");
    auto m = model();
    const int userIndex = m->getNumCategories() - 1;
    ASSERT_TRUE (m->setSelectedPreset (userIndex, 0));

    juce::MemoryBlock payload = presetBytes (44, false);
    // Dots are dropped from the title, so both the file and the selection use Mr Bells.
    EXPECT_TRUE (m->createPreset (&payload, "Mr. Bells", userIndex, false).wasOk());
    EXPECT_TRUE (user.getChildFile ("Mr Bells.orvelpreset").existsAsFile());
    EXPECT_TRUE (titles (m->getCategory (userIndex)).contains ("Mr Bells"));
    EXPECT_EQ (m->getSelectedPreset().title, "Mr Bells");
    EXPECT_TRUE (m->getSelectedPreset().valid);
}

TEST_F (ModelTest, SavingSelectsTheFileItWroteNotACaseVariant)
{
    userPreset ("Warm Keys.orvelpreset", presetBytes (44, true));
    auto m = model();
    const int userIndex = m->getNumCategories() - 1;

    juce::MemoryBlock payload = presetBytes (8, false);
    // This disk keeps Warm Keys and warm keys as two files, and the selection follows the one just
    // written.
    ASSERT_TRUE (m->createPreset (&payload, "warm keys", userIndex, false).wasOk());
    EXPECT_EQ (m->getSelectedPreset().file, user.getChildFile ("warm keys.orvelpreset"));

    // The next save of the shown preset rewrites its own file; the other one is untouched.
    juce::MemoryBlock again = presetBytes (12, false);
    ASSERT_TRUE (m->createPreset (&again, m->getSelectedPreset().title, userIndex, false).wasOk());
    // The rewritten file is 16 + 12 = 28 bytes, while Warm Keys keeps its 16 + 44 = 60.
    EXPECT_EQ (user.getChildFile ("warm keys.orvelpreset").getSize(), 28);
    EXPECT_EQ (user.getChildFile ("Warm Keys.orvelpreset").getSize(), 60);
}

TEST_F (ModelTest, SaveReportsWhyItFailed)
{
    factoryPreset ("00_Factory Presets", "00_INIT.orvelpreset");
    auto m = model();
    const int userIndex = m->getNumCategories() - 1;

    struct Case
    {
        juce::String title;
        int category;
        bool saved;
    };
    // Titles are limited to 200 bytes of UTF-8, so 101 two-byte characters (202 bytes) fail where
    // 200 ASCII ones pass. Empty, blank, dot-only, slashed, leading-dot and control-character
    // titles are refused.
    const Case cases[] = {
        { "Fine", userIndex, true },
        { "Mr. Bells", userIndex, true },
        { juce::String::fromUTF8 ("K\xc3\xa4se"), userIndex, true },
        { juce::String::repeatedString ("a", 200), userIndex, true },
        { juce::String::repeatedString ("a", 201), userIndex, false },
        { juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa4"), 101), userIndex, false }, // 202 bytes
        { "", userIndex, false },
        { "   ", userIndex, false },
        { "..", userIndex, false },
        { "../x", userIndex, false },      // would be listed as "-x"
        { "a/b", userIndex, false },
        { " .hidden", userIndex, false },  // a hidden file, listed without its dot
        { "tab\there", userIndex, false },
        { "line\nbreak", userIndex, false },
        { "Fine", 0, false }, // a factory category
        { "Fine", 7, false },
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock payload = presetBytes (44, false);
        const auto result = m->createPreset (&payload, c.title, c.category, false);
        EXPECT_EQ (result.wasOk(), c.saved) << c.title;
        EXPECT_EQ (result.getErrorMessage().isNotEmpty(), ! c.saved) << c.title;
        // checkTitle judges the title alone, so the factory and out-of-range category cases still
        // pass it.
        EXPECT_EQ (m->checkTitle (c.title).wasOk(), c.saved || c.category != userIndex) << c.title;
    }
    // Fine, Mr Bells, Käse and the 200-character title make four files.
    EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFiles), 4);
}

TEST_F (ModelTest, ATitleExistsWhenItsFileNameDoes)
{
    userPreset ("Mr Bells.orvelpreset");
    userPreset ("Warm Keys.orvelpreset");
    auto m = model();
    const int userIndex = m->getNumCategories() - 1;

    struct Case
    {
        const char* title;
        bool exists;
    };
    // A title exists when the file name it would be saved under exists. Dots are dropped and
    // surrounding spaces trimmed, but case is kept.
    const Case cases[] = {
        { "Mr Bells", true },
        { "Mr. Bells", true },
        { "Mr Bells.", true },
        { " Mr Bells ", true },
        { "mr bells", false }, // another file on a case-sensitive disk
        { "Warm Keys", true },
        { "Warm", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (m->titleExists (userIndex, c.title), c.exists) << c.title;
    // Indices outside the category list never report a match.
    EXPECT_FALSE (m->titleExists (-1, "Mr Bells"));
    EXPECT_FALSE (m->titleExists (userIndex + 1, "Mr Bells"));
}

TEST_F (ModelTest, TitlesNeverLeaveTheUserPresetsFolder)
{
    auto m = model();
    const int userIndex = m->getNumCategories() - 1;
    // Only back\slash is accepted; on this disk a backslash is an ordinary file-name character.
    for (const char* title : { "../../escaped", "/tmp/absolute", "..", "sub/dir", "back\\slash" })
    {
        juce::MemoryBlock payload = presetBytes (44, false);
        EXPECT_EQ (m->createPreset (&payload, title, userIndex, false).wasOk(), juce::String (title) == "back\\slash") << title;
    }

    EXPECT_FALSE (dir (folders.root).getChildFile ("escaped.orvelpreset").exists());
    EXPECT_FALSE (dir (folders.user).getChildFile ("escaped.orvelpreset").exists());
    EXPECT_FALSE (juce::File ("/tmp/absolute.orvelpreset").exists());

    // Everything landed, flat, in the user presets folder.
    EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findDirectories), 0);
    EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFiles, "*.orvelpreset"), 1) << "a \"/\" or a leading dot is refused";
    EXPECT_TRUE (user.getChildFile ("back\\slash.orvelpreset").existsAsFile());
}

TEST_F (ModelTest, AFailedWriteKeepsTheOldPreset)
{
    userPreset ("Keep Me.orvelpreset");
    auto m = model();
    const int userIndex = m->getNumCategories() - 1;
    juce::MemoryBlock before;
    user.getChildFile ("Keep Me.orvelpreset").loadFileAsData (before);

    // A disk that takes no more than 20 bytes per file: the new 76-byte file cannot be written.
    juce::MemoryBlock payload = presetBytes (60, false);
    // While full is in scope each file is limited to 20 bytes. The 16-byte header plus 60 payload
    // bytes make 76.
    juce::Result result = juce::Result::ok();
    {
        const TinyDisk full (20);
        result = m->createPreset (&payload, "Keep Me", userIndex, false);
    }

    juce::MemoryBlock after;
    user.getChildFile ("Keep Me.orvelpreset").loadFileAsData (after);
    // The old file is byte-for-byte unchanged.
    EXPECT_EQ (after, before);
    EXPECT_TRUE (result.failed()) << "a failed write is no success";
    EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles), 1);
    // Counting hidden files too shows that no hidden partial file is left over.
    EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFiles), 1) << "the partial file is removed";
}

TEST_F (ModelTest, SavingOverAPresetReplacesIt)
{
    userPreset ("Same.orvelpreset", presetBytes (44, true));
    auto m = model();
    const int userIndex = m->getNumCategories() - 1;
    juce::MemoryBlock payload = presetBytes (8, false);
    m->createPreset (&payload, "Same", userIndex, false);

    juce::MemoryBlock onDisk;
    user.getChildFile ("Same.orvelpreset").loadFileAsData (onDisk);
    // The rewritten file is 16 + 8 = 24 bytes.
    EXPECT_EQ (onDisk.getSize(), 24u);
    EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file is left behind";
}

TEST_F (ModelTest, ReloadRepointsTheSelectionByTitle)
{
    userPreset ("A.orvelpreset");
    userPreset ("B.orvelpreset");
    userPreset ("C.orvelpreset");
    auto m = model();
    const int userIndex = m->getNumCategories() - 1;
    ASSERT_TRUE (m->setSelectedPreset (userIndex, 2));

    user.getChildFile ("A.orvelpreset").deleteFile();
    EXPECT_TRUE (m->reloadCategory (userIndex));
    EXPECT_EQ (m->getSelectedPreset().title, "C");
    // With A gone, C moves from index 2 to index 1, and the selection follows it by title.
    EXPECT_EQ (m->getSelectedPreset().presetIndex, 1);

    // The folder gone: the reload fails and the old list stays.
    user.deleteRecursively();
    EXPECT_FALSE (m->reloadCategory (userIndex));
    // The failed reload keeps the two-entry list from before.
    EXPECT_EQ (m->getCategory (userIndex).presets.size(), 2);
    EXPECT_FALSE (m->reloadCategory (99));
}

TEST_F (ModelTest, SteppingRules)
{
    factoryPreset ("00_Factory Presets", "00_INIT.orvelpreset");
    factoryPreset ("00_Factory Presets", "01_Two.orvelpreset");
    factoryPreset ("01_Empty", "not-a-preset.txt", presetBytes());
    factoryPreset ("02_Last", "00_Only.orvelpreset");
    auto m = model();
    // 01_Empty is listed although it has no preset, since its only file has the wrong extension.
    ASSERT_EQ (m->getNumCategories(), 4); // Factory Presets, Empty, Last, User Presets

    struct Case
    {
        int category, preset;
        bool next;
    };
    // From 0/1, next is offered even though category 1 is empty. From 2/0 nothing follows, because
    // the user category is empty.
    const Case cases[] = {
        { 0, 0, true },
        { 0, 1, true },  // last of a category followed by an empty one: offered anyway
        { 2, 0, false }, // last of the last factory category, user category empty
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (m->setSelectedPreset (c.category, c.preset));
        EXPECT_EQ (m->canSelectNextPreset(), c.next) << c.category << "/" << c.preset;
    }

    // Stepping into the empty category fails and leaves the selection.
    ASSERT_TRUE (m->setSelectedPreset (0, 1));
    // Stepping into the empty category fails and the selection stays on Two; negative and
    // out-of-range indices fail the same way.
    EXPECT_FALSE (m->setSelectedPreset (1, 0));
    EXPECT_EQ (m->getSelectedPreset().title, "Two");
    EXPECT_FALSE (m->setSelectedPreset (-1, 0));
    EXPECT_FALSE (m->setSelectedPreset (0, -1));
    EXPECT_FALSE (m->setSelectedPreset (0, 2));
    EXPECT_EQ (m->getSelectedPreset().title, "Two");

    // With a user preset, next is offered from the last factory preset, and not from the last user one.
    userPreset ("Mine.orvelpreset");
    // Category 3 is reloaded so Mine appears. Next is then offered from the last factory preset
    // but not from the last user one, so stepping does not wrap around.
    m->reloadCategory (3);
    ASSERT_TRUE (m->setSelectedPreset (2, 0));
    EXPECT_TRUE (m->canSelectNextPreset());
    ASSERT_TRUE (m->setSelectedPreset (3, 0));
    EXPECT_FALSE (m->canSelectNextPreset());
}

TEST_F (ModelTest, PayloadExtraction)
{
    auto m = model();
    const auto headered = presetBytes (44, true);
    std::unique_ptr<juce::MemoryBlock> payload (m->getPresetData (headered.getData(), static_cast<int> (headered.getSize())));
    ASSERT_NE (payload, nullptr);
    EXPECT_EQ (payload->getSize(), 44u);
    // With the header stripped, payload byte 5 holds 5, as presetBytes wrote it.
    EXPECT_EQ (static_cast<const char*> (payload->getData())[5], 5);

    const auto bare = presetBytes (36, false);
    payload.reset (m->getPresetData (bare.getData(), 36));
    ASSERT_NE (payload, nullptr);
    // A bare 36-byte file is returned whole.
    EXPECT_EQ (*payload, bare);

    // A zero size, a null pointer and a size field that disagrees with the data all give nullptr.
    EXPECT_EQ (m->getPresetData (bare.getData(), 0), nullptr);
    EXPECT_EQ (m->getPresetData (nullptr, 60), nullptr);
    const auto wrong = presetBytes (44, true, 1);
    EXPECT_EQ (m->getPresetData (wrong.getData(), static_cast<int> (wrong.getSize())), nullptr);
}

TEST_F (ModelTest, OversizedFilesAreNeverReadWhileListing)
{
    // A file one byte over the limit, even with a matching size field, is left out of the listing.
    juce::MemoryBlock huge (static_cast<size_t> (PresetManagerModel::maximumPresetFileSize + 1), true);
    const juce::uint32 header[4] = { 0x4f726261, 0x4f72766c, 16777216, static_cast<juce::uint32> (huge.getSize()) };
    std::memcpy (huge.getData(), header, 16);
    userPreset ("Huge.orvelpreset", huge);
    auto m = model();
    EXPECT_TRUE (m->getCategories().getLast().presets.isEmpty());
}

TEST_F (ModelTest, LoadingAPayloadReadsOnlyRegularPresetSizedFiles)
{
    const auto folder = dir (folders.root).getChildFile ("loose");
    folder.createDirectory();
    write (folder.getChildFile ("good.orvelpreset"), presetBytes (44, true));
    write (folder.getChildFile ("bare.orvelpreset"), presetBytes (36, false));
    write (folder.getChildFile ("short.orvelpreset"), presetBytes (20, false));
    // mkfifo creates a named pipe. Opening it for reading blocks until a writer appears, so it has
    // to be refused by its type rather than read.
    ASSERT_EQ (mkfifo (folder.getChildFile ("fifo.orvelpreset").getFullPathName().toRawUTF8(), 0600), 0);
    folder.getChildFile ("folder.orvelpreset").createDirectory();
    {
        // A 1 GiB file that takes no room: its size alone says it is no preset.
        juce::FileOutputStream sparse (folder.getChildFile ("huge.orvelpreset"));
        ASSERT_TRUE (sparse.openedOk());
        // Seeking to 1 << 30 and writing one byte gives a file size of 1 GiB + 1 while using
        // almost no disk space.
        sparse.setPosition ((juce::int64) 1 << 30);
        sparse.writeByte (1);
    }

    auto m = model();
    struct Case
    {
        const char* name;
        size_t payloadSize; // 0: refused
        const char* error;
    };
    const Case cases[] = {
        { "good.orvelpreset", 44, "" },
        { "bare.orvelpreset", 36, "" },
        { "short.orvelpreset", 0, "is not an Orvel preset file" },
        { "fifo.orvelpreset", 0, "is not an Orvel preset file" },
        { "folder.orvelpreset", 0, "is not an Orvel preset file" },
        { "huge.orvelpreset", 0, "is not an Orvel preset file" },
        { "missing.orvelpreset", 0, "cannot read" },
    };
    for (const auto& c : cases)
    {
        juce::String error;
        // Each refused file is reported as no preset file, while a missing one reports that it
        // cannot be read.
        const auto payload = m->loadPresetPayload (folder.getChildFile (c.name), &error);
        EXPECT_EQ (payload != nullptr ? payload->getSize() : 0u, c.payloadSize) << c.name;
        EXPECT_TRUE (error.contains (c.error)) << c.name << ": " << error;
    }

    // A FIFO among the presets does not stall the listing either.
    user.createDirectory();
    ASSERT_EQ (mkfifo (user.getChildFile ("pipe.orvelpreset").getFullPathName().toRawUTF8(), 0600), 0);
    userPreset ("Real.orvelpreset");
    // The pipe in the user folder is skipped without blocking, leaving only Real.
    EXPECT_EQ (titles (model()->getCategories().getLast()), juce::StringArray ("Real"));
}
