// SPDX-License-Identifier: GPL-3.0-or-later
// Reads named images and fonts from the window's asset archive ("appdata/Assets.oba").
#pragma once

#include <juce_graphics/juce_graphics.h>

/** One editor's view of the asset archive: the index in memory, asset bytes loaded on demand. */
class OBAssetManager
{
public:
    /** One loaded asset. */
    struct Buffer
    {
        char* data = nullptr;
        juce::int32 size = 0;
    };

    /** The archive magic: "obar" as a little-endian 32-bit integer (bytes 72 61 62 6F). */
    static constexpr juce::uint32 magic = 0x6f626172;
    static constexpr int headerSize = 32;
    static constexpr int nameSlotSize = 64;
    static constexpr int bytesPerEntry = 72;

    /** Opens the archive; an empty path or an unusable file leaves a manager without archive. */
    explicit OBAssetManager (const juce::File& archive);
    ~OBAssetManager();

    OBAssetManager (const OBAssetManager&) = delete;
    OBAssetManager& operator= (const OBAssetManager&) = delete;

    /** The bytes of a named asset (valid until unloadAsset or destruction), or null with size 0. */
    const void* loadAsset (const char* name, int& size);

    /** Releases a loaded asset; nothing when it is not loaded. */
    void unloadAsset (const char* name);

    /** Whether an archive with a readable index was found. */
    bool hasArchive() const noexcept { return index != nullptr; }

    /** How many times the archive was read for asset bytes (for tests of the cache). */
    int getNumberOfReads() const noexcept { return reads; }

    /** The archive path of an editor: the shared data root of a product, then a relative path. */
    static juce::File archiveFileFor (const juce::String& productName, const juce::String& relativePath);

private:
    juce::HashMap<juce::String, Buffer> cache;
    std::unique_ptr<juce::FileInputStream> stream;
    std::unique_ptr<juce::MemoryBlock> index;
    juce::int64 fileSize = 0;
    int reads = 0;
};
