// The host state with the catalogue: the selected preset is remembered by name.
#include "../TestDataFolders.h"
#include "ParameterTables.h"
#include "PluginProcessor.h"
#include "PresetTestFiles.h"
#include "PresetManagerModel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    struct StateTest : ::testing::Test
    {
        TestDataFolders folders;
        juce::File factory = juce::File (juce::String (folders.shared.string())).getChildFile ("Factory Presets");
        juce::File user = juce::File (juce::String (folders.user.string())).getChildFile ("User Presets");

        void preset (const juce::File& file)
        {
            const auto block = headeredPresetFile ({ ParameterDefaultValues, ParameterDefaultValues + NumParameters });
            file.getParentDirectory().createDirectory();
            file.replaceWithData (block.getData(), block.getSize());
        }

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
    processor.getStateInformation (state);
    EXPECT_EQ (state.getSize(), 44u);
    EXPECT_EQ (processor.getPresetModel()->selectedPreset.title, "INIT");
}

TEST_F (StateTest, WithInitTheHostStateEndsWithTheTwoTitleHashes)
{
    preset (factory.getChildFile ("00_Factory Presets/00_INIT.orvelpreset"));
    OrvelAudioProcessor processor;

    juce::MemoryBlock host, presetPayload;
    processor.getStateInformation (host);
    processor.getStateInformation (presetPayload, true);
    ASSERT_EQ (host.getSize(), 52u);
    EXPECT_EQ (presetPayload.getSize(), 44u);
    EXPECT_EQ (wordAt (host, 44), juce::String ("Factory Presets").hashCode());
    EXPECT_EQ (wordAt (host, 48), juce::String ("INIT").hashCode());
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
        ASSERT_TRUE (first.getPresetModel()->setSelectedPreset (1, 1));
        first.getParameters()[Air]->setValue (0.123f);
        first.getStateInformation (saved);
    }

    // The catalogue shifted meanwhile: a new preset sorts before the saved one.
    preset (factory.getChildFile ("01_Classic/00_Aaa.orvelpreset"));

    OrvelAudioProcessor second;
    second.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    const auto& selected = second.getPresetModel()->selectedPreset;
    EXPECT_TRUE (selected.valid);
    EXPECT_EQ (selected.title, "Suitcase");
    EXPECT_EQ (selected.presetIndex, 2);
    EXPECT_EQ (second.getParameters()[Air]->getValue(), 0.123f);

    juce::MemoryBlock again;
    second.getStateInformation (again);
    EXPECT_EQ (again, saved);
}

TEST_F (StateTest, ARenamedPresetLeavesTheSelectionInvalidWithItsOldTitle)
{
    preset (factory.getChildFile ("00_Factory Presets/00_INIT.orvelpreset"));
    preset (user.getChildFile ("Gone.orvelpreset"));

    juce::MemoryBlock saved;
    {
        OrvelAudioProcessor first;
        ASSERT_TRUE (first.getPresetModel()->setSelectedPreset (1, 0));
        first.getStateInformation (saved);
    }
    user.getChildFile ("Gone.orvelpreset").moveFileTo (user.getChildFile ("Renamed.orvelpreset"));

    OrvelAudioProcessor second;
    second.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_FALSE (second.getPresetModel()->selectedPreset.valid);
    EXPECT_EQ (second.getPresetModel()->selectedPreset.title, "INIT");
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
    static_cast<juce::int32*> (foreign.getData())[12] = 12345; // a preset hash that matches nothing

    processor.setStateInformation (foreign.getData(), static_cast<int> (foreign.getSize()), true);
    EXPECT_TRUE (processor.getPresetModel()->selectedPreset.valid) << "preset payloads never touch the selection";

    processor.setStateInformation (foreign.getData(), 44);
    EXPECT_TRUE (processor.getPresetModel()->selectedPreset.valid) << "no hashes: the catalogue is left as it is";

    processor.setStateInformation (foreign.getData(), static_cast<int> (foreign.getSize()));
    EXPECT_FALSE (processor.getPresetModel()->selectedPreset.valid);
    EXPECT_EQ (processor.getPresetModel()->selectedPreset.title, "Mine");
}
