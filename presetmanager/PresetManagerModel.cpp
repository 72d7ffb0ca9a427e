#include "PresetManagerModel.h"

#include <iostream>

PresetManagerModel::PresetManagerModel (const char* extension, const char* groupIdentifier, int headerlessSize,
                                        juce::String productName)
    : presetExtension (extension),
      appGroupIdentifier (groupIdentifier),
      headerlessPresetSize (headerlessSize),
      fileManager (std::move (productName), groupIdentifier)
{
    selectedPreset.valid = false;
    selectedPreset.title = "missing preset";

    const auto factoryRoot = fileManager.sharedFolder.getChildFile (factoryFolderName);
    if (factoryRoot.isDirectory())
    {
        for (const auto& folder : fileManager.getFileList (factoryRoot, juce::File::findDirectories, "*"))
        {
            Category category;
            category.isUserCategory = false;
            category.title = getTitle (folder.getFileName(), false);
            category.folderName = folder.getFileName();
            category.index = categories.size();
            categories.add (category);
            reloadCategory (category.index);
        }
    }

    Category user;
    user.isUserCategory = true;
    user.title = userFolderName;
    user.folderName = userFolderName;
    user.index = categories.size();
    categories.add (user);
    reloadCategory (user.index);
}

void PresetManagerModel::initialSelection()
{
    for (const auto& category : categories)
    {
        if (category.title != factoryFolderName)
            continue;

        for (const auto& preset : category.presets)
        {
            if (preset.title == "INIT")
            {
                selectedPreset = preset;
                return;
            }
        }
    }

    selectedPreset.valid = false;
    selectedPreset.title = "INIT";
}

juce::File PresetManagerModel::getCategoryFolder (const Category& category) const
{
    if (category.isUserCategory)
        return fileManager.userFolder.getChildFile (category.folderName);
    return fileManager.sharedFolder.getChildFile (factoryFolderName).getChildFile (category.folderName);
}

bool PresetManagerModel::reloadCategory (int categoryIndex)
{
    const bool inRange = categoryIndex >= 0 && categoryIndex < categories.size();
    const Category category = inRange ? categories.getReference (categoryIndex) : Category {};
    const auto folder = getCategoryFolder (category);
    if (! inRange || category.folderName.isEmpty() || ! folder.isDirectory())
        return false;

    auto& target = categories.getReference (categoryIndex);
    target.presets.clear();

    const auto pattern = juce::String ("*.") + presetExtension;
    for (const auto& file : fileManager.getFileList (folder, juce::File::findFiles, pattern))
    {
        if (! validateFile (file))
            continue;

        Preset preset;
        preset.valid = true;
        preset.title = getTitle (file.getFileName(), category.isUserCategory);
        preset.presetIndex = target.presets.size();
        preset.categoryIndex = categoryIndex;
        preset.isUserPreset = category.isUserCategory;
        preset.file = file;
        target.presets.add (preset);

        // Keep the selection on the same preset when positions shift.
        if (selectedPreset.valid && selectedPreset.categoryIndex == categoryIndex && selectedPreset.title == preset.title)
            selectedPreset = preset;
    }

    return true;
}

bool PresetManagerModel::setSelectedPreset (int categoryIndex, int presetIndex)
{
    if (categoryIndex < 0 || categoryIndex >= categories.size())
        return false;

    const auto& presets = categories.getReference (categoryIndex).presets;
    if (presetIndex < 0 || presetIndex >= presets.size())
        return false;

    selectedPreset = presets[presetIndex];
    return true;
}

juce::String PresetManagerModel::getFileNameForTitle (const juce::String& title) const
{
    // Every character a Linux file name may hold stays; only what would leave the folder is replaced.
    return title.replaceCharacter ('/', '-').replaceCharacter ('\0', '-') + "." + presetExtension;
}

void PresetManagerModel::addHeader (juce::MemoryBlock& payload) const
{
    juce::MemoryBlock file;
    {
        juce::MemoryOutputStream out (file, false);
        out.writeInt (static_cast<int> (fileTag));
        out.writeInt (static_cast<int> (productTag));
        out.writeInt (formatVersion);
        out.writeInt (static_cast<int> (payload.getSize()) + headerSize);
        out.write (payload.getData(), payload.getSize());
    }
    payload = std::move (file);
}

void PresetManagerModel::createPreset (juce::MemoryBlock* data, juce::String title, int categoryIndex, bool)
{
    if (data == nullptr || categoryIndex < 0 || categoryIndex >= categories.size()
        || ! categories.getReference (categoryIndex).isUserCategory)
        return;

    addHeader (*data);

    // Walk (and create) the user presets folder one component at a time.
    auto folder = fileManager.userFolder;
    bool pathIsUsable = true;
    for (const auto& component : juce::StringArray::fromTokens (userFolderName, "/", {}))
    {
        folder = folder.getChildFile (component);
        if (folder.existsAsFile())
        {
            std::cout << "Invalid path (pathname is file)" << std::endl;
            pathIsUsable = false;
            break;
        }
        if (! folder.isDirectory())
            folder.createDirectory();
    }

    if (pathIsUsable)
    {
        const auto target = folder.getChildFile (getFileNameForTitle (title));

        // Written beside the target first: an old preset of that name is replaced only by a complete file.
        if (target.getParentDirectory() == folder && ! target.isDirectory())
        {
            juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
            bool written = false;
            {
                juce::FileOutputStream out (temporary.getFile(), 8192);
                if (out.openedOk())
                {
                    written = out.write (data->getData(), data->getSize());
                    out.flush();
                    written = written && out.getStatus().wasOk();
                }
            }
            // A short write (a full disk) is not always reported by the stream: check what arrived.
            if (written && temporary.getFile().getSize() == static_cast<juce::int64> (data->getSize()))
                temporary.overwriteTargetFileWithTemporary();
        }
    }

    reloadCategory (categoryIndex);

    for (const auto& preset : categories.getReference (categoryIndex).presets)
    {
        if (preset.title.equalsIgnoreCase (title))
        {
            selectedPreset = preset;
            break;
        }
    }
}

bool PresetManagerModel::canSelectNextPreset() const
{
    if (! selectedPreset.valid)
        return false;

    const int last = categories.size() - 1;
    const int c = selectedPreset.categoryIndex;
    const int p = selectedPreset.presetIndex;

    if (c >= last)
        return p < categories.getReference (last).presets.size() - 1;

    if (c == last - 1 && p >= categories.getReference (c).presets.size() - 1)
        return ! categories.getReference (last).presets.isEmpty();

    return true;
}

juce::String PresetManagerModel::getTitle (juce::String name, bool keepWholeName) const
{
    juce::String title = name;

    if (! keepWholeName)
    {
        juce::StringArray pieces;
        pieces.addTokens (name, "_", {});
        if (pieces.size() < 2)
            return "Unknown name";
        pieces.remove (0);
        title = pieces.joinIntoString ("_");
    }

    juce::StringArray pieces;
    pieces.addTokens (title, ".", {});
    if (pieces.size() >= 2)
    {
        pieces.remove (pieces.size() - 1);
        title = pieces.joinIntoString ({});
    }

    return title;
}

PresetManagerModel::Kind PresetManagerModel::classify (const void* data, size_t size) const
{
    if (data == nullptr || size < 4)
        return Kind::none;

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) == fileTag)
    {
        if (size < 17)
            return Kind::none;
        return juce::ByteOrder::littleEndianInt (bytes + 4) == productTag && juce::ByteOrder::littleEndianInt (bytes + 12) == size
                   ? Kind::headered
                   : Kind::none;
    }

    return headerlessPresetSize == -1 || static_cast<size_t> (headerlessPresetSize) == size ? Kind::headerless : Kind::none;
}

bool PresetManagerModel::validateFile (juce::File file) const
{
    if (file.getSize() > maximumPresetFileSize)
        return false;

    std::unique_ptr<juce::MemoryBlock> bytes (fileManager.loadFileSync (file.getFullPathName()));
    return bytes != nullptr && classify (bytes->getData(), bytes->getSize()) != Kind::none;
}

juce::MemoryBlock* PresetManagerModel::getPresetData (const void* data, int size) const
{
    if (data == nullptr || size <= 0)
        return nullptr;

    auto block = std::make_unique<juce::MemoryBlock> (data, static_cast<size_t> (size));
    switch (classify (block->getData(), block->getSize()))
    {
        case Kind::headered:
            block->removeSection (0, headerSize);
            return block.release();
        case Kind::headerless:
            return block.release();
        case Kind::none:
            break;
    }
    return nullptr;
}
