// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestDataFolders.h"
#include "OBAssetManager.h"
#include "OBGraphics.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
    // One archive member for archiveOf. The two overrides let a test write an offset or size into
    // the table that disagrees with the data actually stored, so bounds checks can be exercised.
    struct Entry
    {
        std::string name;
        juce::MemoryBlock data;
        juce::int32 offsetOverride = -1; // ≥ 0: write this offset instead of the real one
        juce::int32 sizeOverride = 0;    // ≠ 0: write this size instead of the real one
        // The flag exists because sizeOverride's own value cannot mean "use me" when it is zero.
        // When it is true, sizeOverride is written as it stands, including 0 or a negative such as
        // -4.
        bool overrideSize = false;
    };

    // Copies the text's characters without a terminating zero, so bytes ("") is an empty block and
    // bytes ("obar") is exactly four bytes.
    juce::MemoryBlock bytes (const std::string& text) { return juce::MemoryBlock (text.data(), text.size()); }

    // Builds an archive in the documented layout: header, names, offsets, sizes, then the data.
    juce::MemoryBlock archiveOf (const std::vector<Entry>& entries, juce::uint32 magic = OBAssetManager::magic, int countOverride = -1)
    {
        juce::MemoryBlock out;
        // With false, the stream starts writing at the beginning of out. JUCE's writeInt stores
        // each int32 little-endian.
        juce::MemoryOutputStream s (out, false);
        const auto n = static_cast<int> (entries.size());
        // The header is 32 bytes: magic, entry count, then 24 zero bytes. countOverride lets a
        // test claim more entries than it writes.
        s.writeInt (static_cast<int> (magic));
        s.writeInt (countOverride >= 0 ? countOverride : n);
        for (int i = 0; i < 24; ++i)
            s.writeByte (0);
        for (const auto& e : entries)
        {
            // Each name is padded with zeros to a 64-byte slot. A 64-byte name fills the slot with
            // no terminating zero, and longer names are cut to 64 bytes.
            char slot[64] = {};
            std::memcpy (slot, e.name.data(), std::min<size_t> (64, e.name.size()));
            s.write (slot, 64);
        }
        // Data begins after the header and 72 bytes per entry (64 for the name, 4 for the offset,
        // 4 for the size). For three entries that is 32 + 216 = 248, and each later offset adds
        // the previous entry's real size.
        juce::int32 position = 32 + 72 * n;
        for (const auto& e : entries)
        {
            // An overridden offset does not stop position from advancing, so the entries after it
            // keep their real offsets.
            s.writeInt (e.offsetOverride >= 0 ? e.offsetOverride : position);
            position += static_cast<juce::int32> (e.data.getSize());
        }
        for (const auto& e : entries)
            s.writeInt (e.overrideSize ? e.sizeOverride : static_cast<juce::int32> (e.data.getSize()));
        for (const auto& e : entries)
            s.write (e.data.getData(), e.data.getSize());
        // Flushes before returning so that out holds every byte written.
        s.flush();
        return out;
    }

    // Each test gets its own TestDataFolders. folders is declared before file, so it already
    // exists when file's initialiser reads its root.
    struct AssetTest : ::testing::Test
    {
        TestDataFolders folders;
        juce::File file = juce::File (juce::String (folders.root.string())).getChildFile ("Assets.oba");

        // Overwrites the archive file and builds a new manager over it, so each call sees only the
        // latest bytes.
        std::unique_ptr<OBAssetManager> open (const juce::MemoryBlock& archive)
        {
            file.replaceWithData (archive.getData(), archive.getSize());
            return std::make_unique<OBAssetManager> (file);
        }

        // Turns a result into a string, or "<null>" when nothing was found. The null branch also
        // expects the reported size to be 0, so every "<null>" assertion checks that part of the
        // contract as well.
        static std::string load (OBAssetManager& m, const char* name)
        {
            int size = -1;
            const auto* data = static_cast<const char*> (m.loadAsset (name, size));
            if (data == nullptr)
            {
                EXPECT_EQ (size, 0) << name;
                return "<null>";
            }
            return std::string (data, static_cast<size_t> (size));
        }
    };
} // namespace

TEST_F (AssetTest, FindsAssetsByExactName)
{
    // Holds a duplicate name so the test can expect the first entry to win. Lookups are expected
    // to be case-sensitive and exact: no prefix match and no match for an empty name.
    auto m = open (archiveOf ({ { "a.png", bytes ("first") }, { "orvel/bg.png", bytes ("second") }, { "a.png", bytes ("later duplicate") } }));
    EXPECT_TRUE (m->hasArchive());
    EXPECT_EQ (load (*m, "a.png"), "first");
    EXPECT_EQ (load (*m, "orvel/bg.png"), "second");
    EXPECT_EQ (load (*m, "A.png"), "<null>");
    EXPECT_EQ (load (*m, "orvel/bg"), "<null>");
    EXPECT_EQ (load (*m, ""), "<null>");
}

TEST_F (AssetTest, NamesUpToSixtyThreeBytes)
{
    const std::string name63 (63, 'n');
    const std::string name64 (64, 'n');
    // The 64-byte name fills its slot with no terminator, so neither its own 64 characters nor a
    // 65-character query may find it.
    auto m = open (archiveOf ({ { name63, bytes ("fits") }, { name64, bytes ("never") } }));
    EXPECT_EQ (load (*m, name63.c_str()), "fits");
    EXPECT_EQ (load (*m, name64.c_str()), "<null>");
    EXPECT_EQ (load (*m, (name64 + "x").c_str()), "<null>");
}

TEST_F (AssetTest, ArchivesWithoutEntriesOrMagicGiveNothing)
{
    // Covers four inputs: a valid header with zero entries, a wrong magic, four bytes (shorter
    // than the header) and an empty file.
    for (const auto& archive : { archiveOf ({}), archiveOf ({ { "a.png", bytes ("x") } }, 0x12345678), bytes ("obar"), bytes ("") })
    {
        auto m = open (archive);
        EXPECT_EQ (load (*m, "a.png"), "<null>");
    }

    // A default juce::File names no file. loadAsset must still reset size to 0, even though it
    // held 5 before the call.
    OBAssetManager none { juce::File() };
    EXPECT_FALSE (none.hasArchive());
    int size = 5;
    EXPECT_EQ (none.loadAsset ("a.png", size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST_F (AssetTest, SecondLoadComesFromTheCacheUntilUnloaded)
{
    auto m = open (archiveOf ({ { "a.png", bytes ("abc") } }));
    int s1 = 0, s2 = 0;
    // The second load must return the same pointer. getNumberOfReads is expected to stay at 1, so
    // the bytes came from the cache and not from the file.
    const void* p1 = m->loadAsset ("a.png", s1);
    const void* p2 = m->loadAsset ("a.png", s2);
    EXPECT_EQ (p1, p2);
    EXPECT_EQ (s1, 3);
    EXPECT_EQ (s2, 3);
    EXPECT_EQ (m->getNumberOfReads(), 1);

    // Unloading twice, or unloading a name never loaded, must be harmless. The next load must read
    // the file again, which raises the count to 2.
    m->unloadAsset ("a.png");
    m->unloadAsset ("a.png");         // already gone
    m->unloadAsset ("never-loaded"); // never there
    EXPECT_EQ (load (*m, "a.png"), "abc");
    EXPECT_EQ (m->getNumberOfReads(), 2);
}

TEST_F (AssetTest, EntriesPointingOutsideTheFileGiveNothing)
{
    // The file here is only a few hundred bytes, so offset 100000 lies past its end. huge starts
    // at 32 + 72·4 + 8 = 328, and 328 + 0x7fffffff exceeds the int32 range. fine must still load
    // beside these bad entries.
    Entry beyond { "beyond.png", bytes ("abcd"), 100000 };
    Entry negative { "negative.png", bytes ("abcd"), -1, -4, true };
    Entry huge { "huge.png", bytes ("abcd"), -1, 0x7fffffff, true };
    Entry fine { "fine.png", bytes ("ok") };
    auto m = open (archiveOf ({ beyond, negative, huge, fine }));
    EXPECT_EQ (load (*m, "beyond.png"), "<null>");
    EXPECT_EQ (load (*m, "negative.png"), "<null>");
    EXPECT_EQ (load (*m, "huge.png"), "<null>");
    EXPECT_EQ (load (*m, "fine.png"), "ok");
}

TEST_F (AssetTest, AnEntryCountBeyondTheFileIsNoArchive)
{
    // 0x40000000 entries would need 72 bytes each for names, offsets and sizes, far more than the
    // file holds, so the whole file is rejected rather than only its entries.
    auto m = open (archiveOf ({ { "a.png", bytes ("abc") } }, OBAssetManager::magic, 0x40000000));
    EXPECT_FALSE (m->hasArchive());
    EXPECT_EQ (load (*m, "a.png"), "<null>");
}

TEST_F (AssetTest, ArchiveFileIsFoundUnderTheSharedRootOrNotAtAll)
{
    // Expects an empty juce::File when nothing exists under the shared root, and the real path
    // once the file has been created there.
    EXPECT_EQ (OBAssetManager::archiveFileFor ("Orvel", "appdata/Assets.oba"), juce::File()) << "no appdata folder";

    const auto target = juce::File (juce::String (folders.shared.string())).getChildFile ("appdata/Assets.oba");
    target.getParentDirectory().createDirectory();
    const auto archive = archiveOf ({ { "a.png", bytes ("abc") } });
    target.replaceWithData (archive.getData(), archive.getSize());
    EXPECT_EQ (OBAssetManager::archiveFileFor ("Orvel", "appdata/Assets.oba"), target);
}

TEST_F (AssetTest, FontsFallBackToTheDefaultAndStayCached)
{
    // A missing font must come back as a default juce::Font with the same typeface name and
    // height. The undecodable one, requested twice, must read the archive only once.
    auto m = open (archiveOf ({ { "fonts/broken.ttf", bytes ("not a font") } }));
    const auto missing = OBGraphics::GetFont (*m, "fonts/none.ttf");
    EXPECT_EQ (missing.getTypefaceName(), juce::Font().getTypefaceName());
    EXPECT_EQ (missing.getHeight(), juce::Font().getHeight());

    OBGraphics::GetFont (*m, "fonts/broken.ttf");
    OBGraphics::GetFont (*m, "fonts/broken.ttf");
    EXPECT_EQ (m->getNumberOfReads(), 1) << "the font's bytes stay cached";
}

TEST_F (AssetTest, RandomAndMutatedArchivesAreReadSafely)
{
    // The seed includes a zero-length entry "c" so that an empty asset is exercised too.
    const auto seed = archiveOf ({ { "a.png", bytes ("hello") }, { "fonts/b.ttf", bytes ("world!") }, { "c", bytes ("") } });
    std::mt19937 rng (5);
    for (int round = 0; round < 400; ++round)
    {
        juce::MemoryBlock data = seed;
        // On every fourth round the block is resized to a random length between 0 and the seed's
        // size + 9; growing zero-fills the new bytes.
        if (round % 4 == 0)
            data.setSize (rng() % (seed.getSize() + 10), true);
        for (int k = 0; k < 1 + static_cast<int> (rng() % 6); ++k)
            data[rng() % data.getSize()] = static_cast<char> (rng());

        auto m = open (data);
        for (const char* name : { "a.png", "fonts/b.ttf", "c", "x" })
        {
            int size = -1;
            const void* p = m->loadAsset (name, size);
            // The invariant under corruption: either null with size 0, or a pointer whose size is
            // non-negative and no larger than the file.
            ASSERT_TRUE ((p == nullptr && size == 0) || (p != nullptr && size >= 0 && size <= static_cast<int> (data.getSize())));
        }
    }
}

TEST (BuiltArchiveTest, HoldsEveryAssetTheWindowLoadsAndEachDecodes)
{
    // Opens the archive at the path given by ORVEL_BUILT_ARCHIVE instead of one written by the
    // test.
    OBAssetManager m { juce::File (ORVEL_BUILT_ARCHIVE) };
    ASSERT_TRUE (m.hasArchive()) << ORVEL_BUILT_ARCHIVE;

    juce::StringArray images { "fader_handle_horizontal.png", "fader_handle_vertical.png", "led_green.png", "led_yellow.png",
                               "led_red.png", "led_off.png", "scale9_panel.png", "scale9_tooltip_box.png", "scale9_tooltip_arrow.png",
                               "xy_active.png", "xy_default.png", "preset_bg_upper-right.png", "orvel/bg.png", "orvel/title.png",
                               "orvel/eq_lines.png", "orband.png" };
    // Adds six preset-button images: two sides times three states.
    for (const char* side : { "left", "right" })
        for (const char* state : { "default", "mousedown", "disabled" })
            images.add (juce::String ("btn_presets_") + side + "_" + state + ".png");
    // Each knob size adds one front image and six variant images, 28 in all.
    for (const char* size : { "XS", "S", "M", "L" })
    {
        images.add (juce::String ("knob_") + size + "_front.png");
        for (const char* marks : { "marks_grid", "marks_range-top-grid", "marks_range-top", "marks_range", "marks_top", "shadow" })
            images.add (juce::String ("knob_") + size + "_" + marks + ".png");
    }

    for (const auto& name : images)
    {
        int size = 0;
        const void* data = m.loadAsset (name.toRawUTF8(), size);
        ASSERT_NE (data, nullptr) << name;
        const auto image = juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
        // Unloads each image after decoding so that the cache does not keep every image at once.
        m.unloadAsset (name.toRawUTF8());
        EXPECT_TRUE (image.isValid()) << name;
        EXPECT_EQ (image.getWidth() % 2, 0) << name << " is drawn at half its size";
    }

    // Knob sizes grow from XS to L, and the large one fits the 335-pixel panel at y 179.
    int previous = 0;
    for (const char* size : { "XS", "S", "M", "L" })
    {
        int bytes = 0;
        const auto name = juce::String ("knob_") + size + "_front.png";
        const void* data = m.loadAsset (name.toRawUTF8(), bytes);
        const auto image = juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (bytes));
        EXPECT_GT (image.getWidth(), previous);
        previous = image.getWidth();
    }
    // Half the largest knob's width, added to y 179, must stay within 335. A width of 300, for
    // example, gives 329.
    EXPECT_LE (179 + previous / 2, 335);

    // Each font must decode to an Overpass typeface and not fall back to the default font.
    for (const char* font : { "fonts/overpass-regular.ttf", "fonts/overpass-semibold.ttf", "fonts/overpass-mono-semibold.ttf" })
    {
        const auto f = OBGraphics::GetFont (m, font);
        EXPECT_TRUE (f.getTypefaceName().containsIgnoreCase ("Overpass")) << font << ": " << f.getTypefaceName();
    }
}
