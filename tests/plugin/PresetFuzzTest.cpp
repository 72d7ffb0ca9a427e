// SPDX-License-Identifier: GPL-3.0-or-later
// Random and mutated bytes where files and hosts hand us data: preset files and state chunks. Meant to run
// under the sanitizer build as well, where an out-of-bounds read fails the test.
#include "TestDataFolders.h"
#include "ParameterTables.h"
#include "PluginProcessor.h"
#include "PresetTestFiles.h"
#include "PresetManagerModel.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
    juce::MemoryBlock validPresetFile()
    {
        // Nine distinct values make the headered seed that sample mutates.
        return headeredPresetFile ({ 0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f });
    }

    // Random bytes, or a valid file with a few bytes changed, cut or extended.
    juce::MemoryBlock sample (std::mt19937& rng, const juce::MemoryBlock& seed)
    {
        std::uniform_int_distribution<int> byte (0, 255);
        juce::MemoryBlock data;
        // One draw in three is pure noise of 0 to 119 bytes, the empty block included.
        if (rng() % 3 == 0)
        {
            data.setSize (rng() % 120, false);
            for (size_t i = 0; i < data.getSize(); ++i)
                data[i] = static_cast<char> (byte (rng));
            return data;
        }

        data = seed;
        // Otherwise 1 to 4 random bytes of the seed are overwritten. The seed must not be empty,
        // because the index is taken modulo its size.
        const int edits = 1 + static_cast<int> (rng() % 4);
        for (int e = 0; e < edits; ++e)
            data[rng() % data.getSize()] = static_cast<char> (byte (rng));
        // One in four of these is also resized to between 0 and size + 7 bytes; setSize with true
        // zero-fills any added tail.
        if (rng() % 4 == 0)
            data.setSize (rng() % (data.getSize() + 8), true);
        return data;
    }
} // namespace

TEST (PresetFuzzTest, PresetBytesAreEitherAPayloadOrRefused)
{
    const TestDataFolders folders;
    PresetManagerModel model ("orvelpreset", "group", 36, "Orvel");
    const auto seed = validPresetFile();
    // A fixed seed keeps every run reproducible.
    std::mt19937 rng (7);

    for (int i = 0; i < 20000; ++i)
    {
        const auto data = sample (rng, seed);
        std::unique_ptr<juce::MemoryBlock> payload (model.getPresetData (data.getData(), static_cast<int> (data.getSize())));
        if (payload != nullptr)
        {
            // An accepted block is either a 36-byte bare payload or a headered file whose payload
            // is the input minus its 16-byte header.
            ASSERT_TRUE (payload->getSize() == 36 || payload->getSize() + 16 == data.getSize());
        }
    }
}

TEST (PresetFuzzTest, FilesOnDiskAreValidatedSafely)
{
    const TestDataFolders folders;
    const auto folder = juce::File (juce::String (folders.user.string())).getChildFile ("User Presets");
    folder.createDirectory();
    const auto seed = validPresetFile();
    std::mt19937 rng (11);

    for (int i = 0; i < 300; ++i)
    {
        const auto data = sample (rng, seed);
        folder.getChildFile ("p" + juce::String (i) + ".orvelpreset").replaceWithData (data.getData(), data.getSize());
    }

    PresetManagerModel model ("orvelpreset", "group", 36, "Orvel");
    // The last category is the user one. Each file listed there must also load and parse, so
    // listing and getPresetData agree on what is valid.
    for (const auto& preset : model.getCategories().getLast().presets)
    {
        std::unique_ptr<juce::MemoryBlock> bytes (model.getFileManager().loadFileSync (preset.file.getFullPathName()));
        ASSERT_NE (bytes, nullptr);
        std::unique_ptr<juce::MemoryBlock> payload (model.getPresetData (bytes->getData(), static_cast<int> (bytes->getSize())));
        EXPECT_NE (payload, nullptr) << preset.file.getFileName();
    }
}

TEST (PresetFuzzTest, StateChunksNeverBreakTheProcessor)
{
    const TestDataFolders folders;
    OrvelAudioProcessor processor;
    juce::MemoryBlock seed;
    processor.getStateInformation (seed);
    std::mt19937 rng (13);

    for (int i = 0; i < 5000; ++i)
    {
        const auto data = sample (rng, seed);
        processor.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
        // Each chunk goes through both the host path and the preset path (true).
        processor.setStateInformation (data.getData(), static_cast<int> (data.getSize()), true);
        for (auto* p : processor.getParameters())
            ASSERT_TRUE (p->getValue() >= 0.0f && p->getValue() <= 1.0f);
    }

    // A null pointer with a nonzero size and a negative size must both be tolerated. Afterwards
    // the processor still writes a 44- or 52-byte state.
    processor.setStateInformation (nullptr, 52);
    processor.setStateInformation (seed.getData(), -5);
    juce::MemoryBlock out;
    processor.getStateInformation (out);
    EXPECT_TRUE (out.getSize() == 44 || out.getSize() == 52);
}
