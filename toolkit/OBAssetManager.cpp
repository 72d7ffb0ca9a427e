// SPDX-License-Identifier: GPL-3.0-or-later
#include "OBAssetManager.h"

#include "OBPlatformFolders.h"

#include <juce_graphics/juce_graphics.h>

#include <cstring>

OBAssetManager::OBAssetManager (const juce::File& archive)
{
    // In these cases the manager keeps no index, and every loadAsset returns null.
    if (archive.getFullPathName().isEmpty() || ! archive.existsAsFile())
        return;

    auto file = std::make_unique<juce::FileInputStream> (archive);
    if (file->failedToOpen())
        return;

    fileSize = file->getTotalLength();

    char head[8] = {};
    juce::int64 indexLength = 0;
    // Only a matching magic yields a length: the 32-byte header plus 72 bytes per entry, so 10
    // entries give 752; any other file leaves it at 0.
    if (file->read (head, 8) == 8 && juce::ByteOrder::littleEndianInt (head) == magic)
        indexLength = headerSize + static_cast<juce::int64> (bytesPerEntry) * juce::ByteOrder::littleEndianInt (head + 4);

    // An entry count whose index would run past the end of the file is not an archive.
    if (indexLength > fileSize)
        return;

    // With a length of 0 no read happens, and the empty block is later refused by loadAsset
    // because it is shorter than the header.
    auto block = std::make_unique<juce::MemoryBlock> (static_cast<size_t> (indexLength), true);
    // The index is read again from offset 0, so it includes the 8 bytes that were already checked.
    file->setPosition (0);
    if (indexLength > 0 && file->read (block->getData(), static_cast<int> (indexLength)) != static_cast<int> (indexLength))
        return;

    index = std::move (block);
    stream = std::move (file);
}

OBAssetManager::~OBAssetManager()
{
    // Every cached pointer came from a char array allocated in loadAsset and is owned by the
    // cache.
    for (juce::HashMap<juce::String, Buffer>::Iterator it (cache); it.next();)
        delete[] it.getValue().data;
    cache.clear();
}

const void* OBAssetManager::loadAsset (const char* name, int& size)
{
    // Cleared first, so every failing path leaves size at 0.
    size = 0;
    if (name == nullptr)
        return nullptr;

    const juce::String key = juce::String::fromUTF8 (name);
    // A cached asset returns the same pointer without touching the file, so the read counter does
    // not grow.
    if (cache.contains (key))
    {
        const auto buffer = cache[key];
        size = buffer.size;
        return buffer.data;
    }

    if (index == nullptr || index->getSize() < headerSize)
        return nullptr;

    const auto* bytes = static_cast<const char*> (index->getData());
    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return nullptr;

    const auto count = static_cast<juce::int64> (juce::ByteOrder::littleEndianInt (bytes + 4));
    const auto nameLength = std::strlen (name);
    // A name as long as a slot would leave no room for a terminator in the slot, so it cannot
    // match.
    if (count == 0 || nameLength >= static_cast<size_t> (nameSlotSize))
        return nullptr;

    for (juce::int64 i = 0; i < count; ++i)
    {
        // After the header come count 64-byte name slots, then count 4-byte offsets, then count
        // 4-byte lengths: 72 bytes per entry.
        const char* slot = bytes + headerSize + nameSlotSize * i;
        // Only a slot holding exactly the name matches, not one that merely begins with it.
        if (strncmp (slot, name, nameSlotSize) != 0 || slot[nameLength] != 0)
            continue;

        const auto offset = static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (bytes + headerSize + nameSlotSize * count + 4 * i));
        const auto length = static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (bytes + headerSize + (nameSlotSize + 4) * count + 4 * i));

        // Entries that point outside the file, or claim a negative size, are unusable.
        if (offset < 0 || length < 0 || static_cast<juce::int64> (offset) + length > fileSize)
            return nullptr;

        // One spare byte, zeroed by make_unique's value-initialisation, so the bytes always end
        // with a 0.
        auto data = std::make_unique<char[]> (static_cast<size_t> (length) + 1);
        // Counted before the read, so a failed read counts too.
        ++reads;
        if (! stream->setPosition (offset) || stream->read (data.get(), length) != length)
            return nullptr; // a short read gives nothing rather than a partly filled buffer

        // The cache keeps the raw pointer; after release only unloadAsset or the destructor frees
        // it.
        cache.set (key, { data.get(), length });
        size = length;
        return data.release();
    }

    return nullptr;
}

void OBAssetManager::unloadAsset (const char* name)
{
    if (name == nullptr)
        return;

    const juce::String key = juce::String::fromUTF8 (name);
    if (! cache.contains (key))
        return;

    // Freed and forgotten, so the next loadAsset of this name reads the file again.
    delete[] cache[key].data;
    cache.remove (key);
}

juce::File OBAssetManager::archiveFileFor (const juce::String& productName, const juce::String& relativePath)
{
    // Each '/'-separated segment is followed only through existing folders; a missing folder on
    // the way gives an empty File.
    auto file = OBPlatformFolders::sharedDataRoot (productName);
    for (const auto& part : juce::StringArray::fromTokens (relativePath, "/", {}))
    {
        if (! file.isDirectory())
            return {};
        file = file.getChildFile (part);
    }
    // The result is an empty File unless the final path is an existing file.
    return file.existsAsFile() ? file : juce::File();
}
