// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetManagerModel.h"

#include "OBFileReplacement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>

// Factory categories come first, one for each folder under the shared folder's factory root. The
// user category is always appended last, so getUserCategoryIndex(), overwritePreset(),
// removeUserPreset() and canSelectNextPreset() can treat the last index as the user category. Each
// category's index is its position in the list, and the setSelectedPreset() call in
// selectByHashes() relies on that.
PresetManagerModel::PresetManagerModel (const char* extension, const char* groupIdentifier, int headerlessSize,
                                        juce::String productName)
    : presetExtension (extension),
      appGroupIdentifier (groupIdentifier),
      headerlessPresetSize (headerlessSize),
      fileManager (std::move (productName), groupIdentifier)
{
    // The selection is not a catalogue entry until initialSelection() runs, so the
    // reloadCategory() calls below never move it while the list is built.
    selectedPreset.valid = false;
    selectedPreset.title = "missing preset";

    const auto factoryRoot = fileManager.sharedFolder.getChildFile (factoryFolderName);
    if (factoryRoot.isDirectory())
    {
        for (const auto& folder : fileManager.getFileList (factoryRoot, juce::File::findDirectories, "*"))
        {
            Category category;
            category.isUserCategory = false;
            // A factory folder's title drops everything up to its first underscore, so a folder
            // named "01_Strings" shows as "Strings". A folder name with no underscore shows as
            // "Unknown name".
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
    // If the user folder does not exist yet, reloadCategory() returns false and the user category
    // stays in the list with no presets.
    reloadCategory (user.index);
}

void PresetManagerModel::initialSelection()
{
    const juce::ScopedLock sl (lock);
    for (const auto& category : categories)
    {
        // This compares display titles, so the factory folder's name must read "Factory Presets"
        // after its first underscore, as in "01_Factory Presets". The user category's title is
        // "User Presets" and never matches.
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

    // The title still shows "INIT", but canSelectNextPreset() returns false and
    // getSelectionHashes() returns nothing while valid is false.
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
    const juce::ScopedLock sl (lock);
    const bool inRange = categoryIndex >= 0 && categoryIndex < categories.size();
    // An index out of range gives a default Category, whose empty folderName makes the check below
    // fail. Its folder lookup is harmless because the result is discarded.
    const Category category = inRange ? categories.getReference (categoryIndex) : Category {};
    const auto folder = getCategoryFolder (category);
    if (! inRange || category.folderName.isEmpty() || ! folder.isDirectory())
        return false;

    auto& target = categories.getReference (categoryIndex);
    // Old entries are dropped before the folder is listed again, so each presetIndex equals the
    // preset's new position.
    target.presets.clear();

    const auto pattern = juce::String ("*.") + presetExtension;
    for (const auto& file : fileManager.getFileList (folder, juce::File::findFiles, pattern))
    {
        // A file is left out if it cannot be read, is not a regular file, is over the size limit
        // or is rejected by classify(). Every listed preset therefore passed those checks when the
        // folder was read.
        if (! validateFile (file))
            continue;

        Preset preset;
        preset.valid = true;
        // A user preset keeps its whole file name except the part after the last dot, so "My
        // Pad.preset" shows as "My Pad". A factory preset also loses its prefix up to the first
        // underscore.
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

    // A folder with no presets still counts as reloaded.
    return true;
}

bool PresetManagerModel::setSelectedPreset (int categoryIndex, int presetIndex)
{
    // juce::CriticalSection is re-entrant, so selectByHashes() can call this while it already
    // holds the lock.
    const juce::ScopedLock sl (lock);
    if (categoryIndex < 0 || categoryIndex >= categories.size())
        return false;

    const auto& presets = categories.getReference (categoryIndex).presets;
    if (presetIndex < 0 || presetIndex >= presets.size())
        return false;

    // The selection is a copy. Later reloads update it only through the title match in
    // reloadCategory().
    selectedPreset = presets[presetIndex];
    return true;
}

juce::Array<PresetManagerModel::Category> PresetManagerModel::getCategories() const
{
    const juce::ScopedLock sl (lock);
    // The copy is taken under the lock, so it is consistent, but it does not follow later reloads.
    return categories;
}

PresetManagerModel::Category PresetManagerModel::getCategory (int categoryIndex) const
{
    const juce::ScopedLock sl (lock);
    return juce::isPositiveAndBelow (categoryIndex, categories.size()) ? categories.getReference (categoryIndex) : Category {};
}

int PresetManagerModel::getNumCategories() const
{
    const juce::ScopedLock sl (lock);
    return categories.size();
}

int PresetManagerModel::getUserCategoryIndex() const
{
    const juce::ScopedLock sl (lock);
    // This relies on the constructor appending the user category last; with no factory folders the
    // result is 0.
    return categories.size() - 1;
}

PresetManagerModel::Preset PresetManagerModel::getSelectedPreset() const
{
    const juce::ScopedLock sl (lock);
    return selectedPreset;
}

std::optional<PresetManagerModel::TitleHashes> PresetManagerModel::getSelectionHashes() const
{
    const juce::ScopedLock sl (lock);
    if (! selectedPreset.valid)
        return std::nullopt;

    // A category index outside the list hashes as the empty string.
    const auto categoryTitle = juce::isPositiveAndBelow (selectedPreset.categoryIndex, categories.size())
                                   ? categories.getReference (selectedPreset.categoryIndex).title
                                   : juce::String();
    // String::hashCode() gives 32-bit values, so two titles can hash alike. If they do,
    // selectByHashes() takes the first match in catalogue order.
    return TitleHashes { hashOf (categoryTitle), hashOf (selectedPreset.title) };
}

bool PresetManagerModel::selectByHashes (TitleHashes hashes)
{
    const juce::ScopedLock sl (lock);
    for (const auto& category : categories)
    {
        // Categories are matched by title hash, not by index, so a stored selection still resolves
        // after factory folders are added or reordered, as long as the titles are unchanged.
        if (hashOf (category.title) != hashes.category)
            continue;

        for (const auto& preset : category.presets)
            if (hashOf (preset.title) == hashes.preset)
            {
                // Selection goes through the stored index fields. If setSelectedPreset() refuses
                // them, the selection is invalidated just as when nothing matches.
                if (setSelectedPreset (category.index, preset.presetIndex))
                    return true;
                selectedPreset.valid = false;
                return false;
            }
    }

    // Renamed or deleted since: the selection keeps its old title but is no catalogue entry any more.
    selectedPreset.valid = false;
    return false;
}

void PresetManagerModel::invalidateSelection()
{
    const juce::ScopedLock sl (lock);
    selectedPreset.valid = false;
}

void PresetManagerModel::showUncataloguedTitle (const juce::String& title)
{
    const juce::ScopedLock sl (lock);
    // Only valid and title change; the file, the indices and isUserPreset keep their earlier
    // values.
    selectedPreset.valid = false;
    selectedPreset.title = title;
}

PresetManagerModel::Preset PresetManagerModel::findPresetByTitle (const juce::String& title) const
{
    const juce::ScopedLock sl (lock);
    // The match ignores case and the first one in catalogue order wins, so "init" finds "INIT".
    // With no match, the default Preset is returned: valid is false and both indices are -1.
    for (const auto& category : categories)
        for (const auto& preset : category.presets)
            if (preset.title.equalsIgnoreCase (title))
                return preset;
    return {};
}

std::unique_ptr<juce::MemoryBlock> PresetManagerModel::loadPresetPayload (const juce::File& file, juce::String* error) const
{
    // The lambda returns nullptr, which converts to an empty unique_ptr at each return. The reason
    // is written only when the caller passed an error pointer.
    const auto fail = [error] (const juce::String& why) {
        if (error != nullptr)
            *error = why;
        return nullptr;
    };

    const auto path = file.getFullPathName();
    bool notAPreset = false;
    std::unique_ptr<juce::MemoryBlock> bytes (readPresetFile (file, notAPreset));
    // A directory, a FIFO, a device or an oversized file is reported as not a preset. A missing or
    // unreadable file gives "cannot read" below.
    if (notAPreset)
        return fail (path + " is not an Orvel preset file");
    if (bytes == nullptr)
        return fail ("cannot read " + path);

    // The bytes are copied once more into the payload block. A headered file loses its 16 header
    // bytes, so a 116-byte file gives a 100-byte payload.
    std::unique_ptr<juce::MemoryBlock> payload (getPresetData (bytes->getData(), static_cast<int> (bytes->getSize())));
    if (payload == nullptr)
        return fail (path + " is not an Orvel preset file");
    return payload;
}

juce::File PresetManagerModel::getFactoryFolder() const
{
    return fileManager.sharedFolder.getChildFile (factoryFolderName);
}

// Worked example: " My.Pad/Dark " becomes "MyPad/Dark" after the dots are removed and the string
// is trimmed, then "MyPad-Dark" plus the dot and the preset extension.
juce::String PresetManagerModel::getFileNameForTitle (const juce::String& title) const
{
    // A title read back from a file name loses its dots, so they are left out here: the file then reads back
    // as the title it was saved under. Every other character a Linux file name may hold stays.
    return title.removeCharacters (".").trim().replaceCharacter ('/', '-').replaceCharacter ('\0', '-') + "." + presetExtension;
}

juce::Result PresetManagerModel::checkTitle (const juce::String& title) const
{
    // The checks run in this order and the first failure's reason is returned, so "   " is
    // reported as empty before any other rule is tried.
    if (title.trim().isEmpty())
        return juce::Result::fail ("The name is empty.");

    // Each code point is tested, so a tab, a newline or DEL anywhere in the title refuses it.
    for (auto c : title)
        if (c < 0x20 || c == 0x7f)
            return juce::Result::fail ("The name holds a control character.");

    // The limit counts UTF-8 bytes, not characters: 70 characters of three bytes each (210 bytes)
    // are refused.
    if (title.getNumBytesAsUTF8() > static_cast<size_t> (maximumTitleBytes))
        return juce::Result::fail ("The name is too long.");

    // A title made only of dots and spaces, such as ". .", would leave nothing before the
    // extension.
    if (title.removeCharacters (".").trim().isEmpty())
        return juce::Result::fail ("The name has no letters.");

    // A file name cannot hold these; the preset would be listed under another name than the one typed.
    if (title.containsChar ('/'))
        return juce::Result::fail ("The name cannot hold a \"/\".");
    // Leading spaces are trimmed first, so " .x" is refused as well.
    if (title.trimStart().startsWithChar ('.'))
        return juce::Result::fail ("The name cannot start with a dot.");

    return juce::Result::ok();
}

// This compares exact file names, not titles. "Keys" matches a listed "Keys.<ext>" but not
// "keys.<ext>", and "Key.s" also matches "Keys.<ext>" because the dot is dropped.
bool PresetManagerModel::titleExists (int categoryIndex, const juce::String& title) const
{
    const juce::ScopedLock sl (lock);
    if (! juce::isPositiveAndBelow (categoryIndex, categories.size()))
        return false;

    const auto fileName = getFileNameForTitle (title);
    for (const auto& preset : categories.getReference (categoryIndex).presets)
        if (preset.file.getFileName() == fileName)
            return true;
    return false;
}

// MemoryOutputStream::writeInt writes little-endian. The header is four 32-bit words: fileTag,
// productTag, formatVersion and the total file size. A 100-byte payload gives a size word of 116,
// which classify() compares with the file's length.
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

std::optional<juce::File> PresetManagerModel::makeUserPresetsFolder() const
{
    // Walk (and create) the user presets folder one component at a time.
    auto folder = fileManager.userFolder;
    // userFolderName holds no "/", so this walks one component. A file in the way fails the save
    // instead of being replaced.
    for (const auto& component : juce::StringArray::fromTokens (userFolderName, "/", {}))
    {
        folder = folder.getChildFile (component);
        if (folder.existsAsFile())
        {
            std::cout << "Invalid path (pathname is file)" << std::endl;
            return std::nullopt;
        }
        if (! folder.isDirectory())
            folder.createDirectory();
    }
    return folder;
}

juce::Result PresetManagerModel::writePresetFile (const juce::MemoryBlock& file, const juce::File& target) const
{
    // An old preset of that name is replaced only by a complete file.
    const auto result = OBFileReplacement::replaceWithData (target, file.getData(), file.getSize());
    // A failure's reason is wrapped into a sentence the caller can show as it is.
    return result.wasOk() ? result : juce::Result::fail ("The preset could not be saved: " + result.getErrorMessage() + ".");
}

juce::Result PresetManagerModel::createPreset (juce::MemoryBlock* data, juce::String title, int categoryIndex, bool)
{
    const juce::ScopedLock sl (lock);

    // A null payload gets the same refusal as a factory category.
    if (data == nullptr || categoryIndex < 0 || categoryIndex >= categories.size()
        || ! categories.getReference (categoryIndex).isUserCategory)
        return juce::Result::fail ("Presets are saved into the user category only.");

    const auto titleCheck = checkTitle (title);
    if (titleCheck.failed())
        return titleCheck;

    // The user folder is created on the first save if it is missing.
    const auto folder = makeUserPresetsFolder();
    if (! folder)
    {
        // The category is reloaded even on this failure, so the list matches what is on disk.
        reloadCategory (categoryIndex);
        return juce::Result::fail ("The user presets folder is a file.");
    }

    // The caller's block receives the header only when the file was written, so a retry writes it once.
    juce::MemoryBlock file (*data);
    // The header goes onto a copy; the caller's block is left untouched until the write succeeds.
    addHeader (file);
    const auto target = folder->getChildFile (getFileNameForTitle (title));
    // The parent check refuses any name that getChildFile() would resolve to somewhere other than
    // directly inside the user folder.
    const auto result = target.getParentDirectory() == *folder ? writePresetFile (file, target) : juce::Result::fail ("The name is not a file name.");

    // The reload runs before the result is examined, so the list shows the disk as it is now and
    // the loop below can find the new entry.
    reloadCategory (categoryIndex);
    if (result.failed())
        return result;

    *data = std::move (file);

    // The selection becomes the file just written (on Linux "Keys" and "keys" are two presets).
    for (const auto& preset : categories.getReference (categoryIndex).presets)
        if (preset.file == target)
        {
            selectedPreset = preset;
            break;
        }
    return result;
}

juce::Result PresetManagerModel::overwritePreset (juce::MemoryBlock* data, const juce::File& presetFile)
{
    const juce::ScopedLock sl (lock);

    // The user category is last, as the constructor built it.
    const int userIndex = categories.size() - 1;
    const auto& users = categories.getReference (userIndex).presets;
    // Only a file in the current user list can be written, so a stale path or a factory file is
    // refused before anything touches the disk.
    const bool listed = std::any_of (users.begin(), users.end(), [&] (const Preset& p) { return p.file == presetFile; });
    if (data == nullptr || ! listed)
        return juce::Result::fail ("Only a user preset can be saved over.");

    juce::MemoryBlock file (*data);
    addHeader (file);
    const auto result = writePresetFile (file, presetFile);
    // As in createPreset(), the caller's block gets the header only after a successful write.
    if (result.wasOk())
        *data = std::move (file);
    // The category is reloaded even when the write failed.
    reloadCategory (userIndex);
    return result;
}

juce::Result PresetManagerModel::removeUserPreset (const juce::File& presetFile)
{
    const juce::ScopedLock sl (lock);

    const int userIndex = categories.size() - 1;
    const auto& users = categories.getReference (userIndex).presets;
    const bool listed = std::any_of (users.begin(), users.end(), [&] (const Preset& p) { return p.file == presetFile; });
    if (! listed)
        return juce::Result::fail ("Only a listed user preset can be deleted.");

    // When the delete fails, folder write access is tested afterwards to pick the message shown.
    if (! presetFile.deleteFile())
        return juce::Result::fail (presetFile.getParentDirectory().hasWriteAccess() ? "The file could not be deleted."
                                                                                    : "The folder cannot be written to.");

    // Only now that the file is gone does the selection stop being a catalogue entry (its title stays).
    if (selectedPreset.file == presetFile)
        selectedPreset.valid = false;
    // The reload drops the deleted entry from the user list.
    reloadCategory (userIndex);
    return juce::Result::ok();
}

// Worked example: factory categories hold 3 and 2 presets and the user category is empty, so last
// is 2. A selection at category 1, preset 1 returns false, and one at category 0, preset 2 returns
// true.
bool PresetManagerModel::canSelectNextPreset() const
{
    const juce::ScopedLock sl (lock);
    if (! selectedPreset.valid)
        return false;

    const int last = categories.size() - 1;
    const int c = selectedPreset.categoryIndex;
    const int p = selectedPreset.presetIndex;

    // Inside the user category there is a next preset only before its last one: with 4 user
    // presets, index 2 gives true and index 3 gives false.
    if (c >= last)
        return p < categories.getReference (last).presets.size() - 1;

    // From the last preset of the category just before the user one, the step goes into the user
    // category, so the answer is whether that category holds any preset.
    if (c == last - 1 && p >= categories.getReference (c).presets.size() - 1)
        return ! categories.getReference (last).presets.isEmpty();

    // Every other position returns true without looking at the categories that follow.
    return true;
}

juce::String PresetManagerModel::getTitle (juce::String name, bool keepWholeName) const
{
    juce::String title = name;

    if (! keepWholeName)
    {
        juce::StringArray pieces;
        // Only the piece before the first underscore is dropped, so "01_a_b" becomes "a_b".
        pieces.addTokens (name, "_", {});
        if (pieces.size() < 2)
            return "Unknown name";
        pieces.remove (0);
        title = pieces.joinIntoString ("_");
    }

    juce::StringArray pieces;
    // Only the last dot-separated piece is dropped and the rest are joined with no dots, so
    // "A.B.preset" becomes "AB". getFileNameForTitle() leaves dots out for the same reason.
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
    Kind kind = Kind::none;
    // A first word equal to fileTag makes the bytes headered or nothing, never headerless.
    // Headered needs at least 17 bytes, productTag and a size word equal to the real length.
    if (juce::ByteOrder::littleEndianInt (bytes) == fileTag)
    {
        if (size >= 17 && juce::ByteOrder::littleEndianInt (bytes + 4) == productTag && juce::ByteOrder::littleEndianInt (bytes + 12) == size)
            kind = Kind::headered;
    }
    else if (headerlessPresetSize == -1 || static_cast<size_t> (headerlessPresetSize) == size)
    {
        kind = Kind::headerless;
    }

    // A payload opens with the parameter values (as many as a headerless file holds): one that is not a number
    // would be refused by the instrument while the browser showed the preset as loaded.
    const size_t start = kind == Kind::headered ? static_cast<size_t> (headerSize) : 0;
    // With headerlessPresetSize 400, a 416-byte headered file has its words checked at offsets 16
    // to 412, which is 100 floats. With -1 no values are checked at all.
    const size_t values = headerlessPresetSize > 0 ? static_cast<size_t> (headerlessPresetSize) : 0;
    for (size_t at = start; kind != Kind::none && at + 4 <= juce::jmin (size, start + values); at += 4)
    {
        float value;
        const auto word = juce::ByteOrder::littleEndianInt (bytes + at);
        // The little-endian word's bits are copied into a float unchanged, so a NaN or an infinity
        // rejects the bytes.
        std::memcpy (&value, &word, sizeof (value));
        if (! std::isfinite (value))
            kind = Kind::none;
    }
    return kind;
}

juce::MemoryBlock* PresetManagerModel::readPresetFile (const juce::File& file, bool& notAPreset) const
{
    // Only a regular file of a preset's size is opened: a FIFO, a device or a huge file would hang the reader.
    std::error_code error;
    const std::filesystem::path path (file.getFullPathName().toStdString());
    // std::filesystem::status follows symbolic links, so a link is judged by the file it points
    // to.
    const auto status = std::filesystem::status (path, error);
    // A missing file returns null with notAPreset still false, which callers report as unreadable.
    if (error || ! std::filesystem::exists (status))
        return nullptr;

    // file_size is asked only of regular files; everything else counts as size 0 and is refused
    // below.
    const auto size = std::filesystem::is_regular_file (status) ? std::filesystem::file_size (path, error) : 0;
    if (! std::filesystem::is_regular_file (status) || error || size > static_cast<std::uintmax_t> (maximumPresetFileSize))
    {
        notAPreset = true;
        return nullptr;
    }

    return fileManager.loadFileSync (file.getFullPathName());
}

bool PresetManagerModel::validateFile (juce::File file) const
{
    bool notAPreset = false;
    std::unique_ptr<juce::MemoryBlock> bytes (readPresetFile (file, notAPreset));
    // The whole file is read and classified every time a folder is listed.
    return bytes != nullptr && classify (bytes->getData(), bytes->getSize()) != Kind::none;
}

juce::MemoryBlock* PresetManagerModel::getPresetData (const void* data, int size) const
{
    if (data == nullptr || size <= 0)
        return nullptr;

    // Classifying and stripping a copy leaves the caller's buffer as it was.
    auto block = std::make_unique<juce::MemoryBlock> (data, static_cast<size_t> (size));
    switch (classify (block->getData(), block->getSize()))
    {
        case Kind::headered:
            // Removing the 16 header bytes leaves only the payload the instrument reads.
            block->removeSection (0, headerSize);
            return block.release();
        case Kind::headerless:
            return block.release();
        case Kind::none:
            break;
    }
    return nullptr;
}
