// SPDX-License-Identifier: GPL-3.0-or-later
// The host state with the catalogue: the selected preset is remembered by name.
#include "TestDataFolders.h"
#include "ParameterTables.h"
#include "PluginProcessor.h"
#include "PresetTestFiles.h"
#include "PresetManagerModel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace
{
    // Each test gets fresh data folders. Factory presets live under the shared root and user
    // presets under the user root, and each test writes its files before it creates a processor.
    struct StateTest : ::testing::Test
    {
        TestDataFolders folders;
        juce::File factory = juce::File (juce::String (folders.shared.string())).getChildFile ("Factory Presets");
        juce::File user = juce::File (juce::String (folders.user.string())).getChildFile ("User Presets");

        // Writes one headered preset file holding the default parameter values, creating its
        // category folder first. Every preset here has the same content, so only its path and name
        // tell presets apart.
        void preset (const juce::File& file)
        {
            const auto block = headeredPresetFile (defaultParameterValues());
            file.getParentDirectory().createDirectory();
            file.replaceWithData (block.getData(), block.getSize());
        }

        // Reads a 32-bit word at a byte offset in native byte order. The memcpy avoids an
        // unaligned pointer read, and the caller must keep offset + 4 within the block.
        static juce::int32 wordAt (const juce::MemoryBlock& b, int offset)
        {
            juce::int32 w;
            std::memcpy (&w, static_cast<const char*> (b.getData()) + offset, 4);
            return w;
        }
    };
} // namespace

TEST_F (StateTest, WithoutInitTheStateIsFortyFourBytes)
{
    OrvelAudioProcessor processor;
    juce::MemoryBlock state;
    // With no factory INIT preset the selection is an invalid INIT, and the state holds only the
    // 44-byte payload with no title hashes.
    processor.getStateInformation (state);
    EXPECT_EQ (state.getSize(), 44u);
    EXPECT_EQ (processor.getPresetModel()->getSelectedPreset().title, "INIT");
}

TEST_F (StateTest, WithInitTheHostStateEndsWithTheTwoTitleHashes)
{
    preset (factory.getChildFile ("00_Factory Presets/00_INIT.orvelpreset"));
    OrvelAudioProcessor processor;

    juce::MemoryBlock host, presetPayload;
    processor.getStateInformation (host);
    // The true argument asks for the preset payload alone, which carries no hashes: 44 bytes
    // against 52 for the host state.
    processor.getStateInformation (presetPayload, true);
    ASSERT_EQ (host.getSize(), 52u);
    EXPECT_EQ (presetPayload.getSize(), 44u);
    // The host state appends two 32-bit hashes after the payload, 44 + 4 + 4 = 52: first the
    // category title, then the preset title.
    EXPECT_EQ (wordAt (host, 44), juce::String ("Factory Presets").hashCode());
    EXPECT_EQ (wordAt (host, 48), juce::String ("INIT").hashCode());
    // Pins String::hashCode to the base-31 polynomial over the characters. Saved hashes only match
    // again if the same titles hash the same way.
    EXPECT_EQ (juce::String ("INIT").hashCode(), ((('I' * 31 + 'N') * 31 + 'I') * 31 + 'T'));
}

TEST_F (StateTest, RestoreFindsThePresetByNameAndRoundTrips)
{
    preset (factory.getChildFile ("00_Factory Presets/00_INIT.orvelpreset"));
    preset (factory.getChildFile ("01_Classic/00_Stage.orvelpreset"));
    preset (factory.getChildFile ("01_Classic/01_Suitcase.orvelpreset"));

    juce::MemoryBlock saved;
    {
        OrvelAudioProcessor first;
        // Category 1 is Classic, after Factory Presets. Preset 1 within it is Suitcase, since
        // 00_Stage sorts first.
        ASSERT_TRUE (first.getPresetModel()->setSelectedPreset (1, 1));
        first.getParameters()[Air]->setValue (0.123f);
        first.getStateInformation (saved);
    }

    // The catalogue shifted meanwhile: a new preset sorts before the saved one.
    preset (factory.getChildFile ("01_Classic/00_Aaa.orvelpreset"));

    OrvelAudioProcessor second;
    second.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    const auto& selected = second.getPresetModel()->getSelectedPreset();
    EXPECT_TRUE (selected.valid);
    EXPECT_EQ (selected.title, "Suitcase");
    // Names now sort 00_Aaa, 00_Stage, 01_Suitcase, so the preset saved at index 1 is now at 2.
    // The restore matched the title hash, not the index.
    EXPECT_EQ (selected.presetIndex, 2);
    EXPECT_EQ (second.getParameters()[Air]->getValue(), 0.123f);

    juce::MemoryBlock again;
    second.getStateInformation (again);
    // Restoring and saving again gives identical bytes, parameters and hashes alike.
    EXPECT_EQ (again, saved);
}

TEST_F (StateTest, ARenamedPresetLeavesTheSelectionInvalidWithItsOldTitle)
{
    preset (factory.getChildFile ("00_Factory Presets/00_INIT.orvelpreset"));
    preset (user.getChildFile ("Gone.orvelpreset"));

    juce::MemoryBlock saved;
    {
        OrvelAudioProcessor first;
        // Category 1 is the user category here, since the single factory category is index 0.
        ASSERT_TRUE (first.getPresetModel()->setSelectedPreset (1, 0));
        first.getStateInformation (saved);
    }
    user.getChildFile ("Gone.orvelpreset").moveFileTo (user.getChildFile ("Renamed.orvelpreset"));

    OrvelAudioProcessor second;
    second.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    // After the rename the hash of Gone matches no preset. The selection is marked invalid but
    // keeps the INIT title this processor started with.
    EXPECT_FALSE (second.getPresetModel()->getSelectedPreset().valid);
    EXPECT_EQ (second.getPresetModel()->getSelectedPreset().title, "INIT");
}

TEST_F (StateTest, PresetModeAndShortHostStateLeaveTheSelectionAlone)
{
    preset (factory.getChildFile ("00_Factory Presets/00_INIT.orvelpreset"));
    preset (user.getChildFile ("Mine.orvelpreset"));
    OrvelAudioProcessor processor;
    ASSERT_TRUE (processor.getPresetModel()->setSelectedPreset (1, 0));

    juce::MemoryBlock hostState;
    processor.getStateInformation (hostState);
    juce::MemoryBlock foreign = hostState;
    // Word 12 is byte offset 48, the preset title hash; the category hash at offset 44 still
    // matches.
    static_cast<juce::int32*> (foreign.getData())[12] = 12345; // a preset hash that matches nothing

    processor.setStateInformation (foreign.getData(), static_cast<int> (foreign.getSize()), true);
    EXPECT_TRUE (processor.getPresetModel()->getSelectedPreset().valid) << "preset payloads never touch the selection";

    // Only the first 44 bytes are passed. With no hashes to compare, the selection is not touched.
    processor.setStateInformation (foreign.getData(), 44);
    EXPECT_TRUE (processor.getPresetModel()->getSelectedPreset().valid) << "no hashes: the catalogue is left as it is";

    // The full 52 bytes with the unmatched hash invalidate the selection, which keeps its title
    // Mine.
    processor.setStateInformation (foreign.getData(), static_cast<int> (foreign.getSize()));
    EXPECT_FALSE (processor.getPresetModel()->getSelectedPreset().valid);
    EXPECT_EQ (processor.getPresetModel()->getSelectedPreset().title, "Mine");
}

// A host may save and restore state on its own thread while the window saves and reloads user presets on the
// message thread. Run under the thread sanitizer build to see races; everywhere it checks the results.
TEST_F (StateTest, StateCallsAndPresetSavesOnTwoThreads)
{
    preset (factory.getChildFile ("00_Factory Presets/00_INIT.orvelpreset"));
    preset (user.getChildFile ("Mine.orvelpreset"));
    OrvelAudioProcessor processor;
    auto& model = *processor.getPresetModel();
    const int userIndex = model.getUserCategoryIndex();
    ASSERT_TRUE (model.setSelectedPreset (userIndex, 0));

    juce::MemoryBlock selected;
    processor.getStateInformation (selected);
    // A valid selection makes the host state 52 bytes.
    ASSERT_EQ (selected.getSize(), 52u);

    std::atomic<bool> stop { false };
    std::atomic<int> badStates { 0 };
    std::thread host ([&] {
        while (! stop.load())
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            // Every state read while the other thread saves and reloads must still be one of the
            // two sizes; any other size is counted.
            if (state.getSize() != 44u && state.getSize() != 52u)
                ++badStates;
            // Restoring the Mine selection on each pass repoints it, while each createPreset moves
            // it to the preset just saved.
            processor.setStateInformation (selected.getData(), static_cast<int> (selected.getSize()));
        }
    });

    for (int i = 0; i < 200; ++i)
    {
        juce::MemoryBlock payload;
        processor.getStateInformation (payload, true);
        // The names cycle from Saved 0 to Saved 6, so later saves overwrite earlier files.
        EXPECT_TRUE (model.createPreset (&payload, "Saved " + juce::String (i % 7), userIndex, false).wasOk());
        model.reloadCategory (userIndex);
        model.getCategories();
    }
    stop = true;
    host.join();

    EXPECT_EQ (badStates.load(), 0);
    // Seven distinct saved names plus Mine give 8 user presets.
    EXPECT_EQ (model.getCategory (userIndex).presets.size(), 8);
}
