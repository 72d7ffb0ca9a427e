// SPDX-License-Identifier: GPL-3.0-or-later
// The preset catalogue: factory and user categories with their presets, the selection, saving and stepping.
#pragma once

#include "OBFilemanager.h"

#include <memory>
#include <optional>

/** One instance's catalogue of presets. Only its own methods change it; each takes the catalogue's lock, so
    the window and a host's state thread may use it at once (never the audio thread). */
class PresetManagerModel
{
public:
    /** One catalogue entry, or (valid false) no entry but a title to show. */
    struct Preset
    {
        bool valid = false;
        juce::String title;
        int presetIndex = -1;
        int categoryIndex = -1;
        bool isUserPreset = false;
        juce::File file;
    };

    /** One folder of presets. */
    struct Category
    {
        bool isUserCategory = false;
        juce::String title;
        juce::String folderName;
        int index = 0;
        juce::Array<Preset> presets;
    };

    /** A preset named across sessions: the hash codes of its category's title and of its own title. */
    struct TitleHashes
    {
        juce::int32 category = 0;
        juce::int32 preset = 0;
    };

    /** The tags that head every preset file, and the header size. */
    static constexpr juce::uint32 fileTag = 0x4f726261;    // 'Orba'
    static constexpr juce::uint32 productTag = 0x4f72766c; // 'Orvl'
    static constexpr int headerSize = 16;

    /** Larger files are never presets and are never read. */
    static constexpr juce::int64 maximumPresetFileSize = 1 << 20;

    /** Longest title in UTF-8 bytes that is saved as a file name. */
    static constexpr int maximumTitleBytes = 200;

    /** Builds the category list from the folders on disk (the processor runs initialSelection() later). */
    PresetManagerModel (const char* extension, const char* groupIdentifier, int headerlessSize, juce::String productName);

    /** Selects the first "INIT" of a "Factory Presets" category, else leaves an invalid "INIT". */
    void initialSelection();

    //==============================================================================
    /** A full copy of the category list. */
    juce::Array<Category> getCategories() const;

    /** A copy of one category (an empty one for an index out of range). */
    Category getCategory (int categoryIndex) const;

    int getNumCategories() const;

    /** A copy of the selection. */
    Preset getSelectedPreset() const;

    /** The selection's title hashes, when it is a catalogue entry. */
    std::optional<TitleHashes> getSelectionHashes() const;

    /** The first preset (catalogue order) whose title equals this one ignoring case, or an invalid preset. */
    Preset findPresetByTitle (const juce::String& title) const;

    /** The index of the user category (the last one). */
    int getUserCategoryIndex() const;

    //==============================================================================
    /** Re-reads one category from disk; false (list untouched) when its folder does not exist. */
    bool reloadCategory (int categoryIndex);

    /** Makes a catalogue entry the selection; false (nothing changed) for an index out of range. */
    bool setSelectedPreset (int categoryIndex, int presetIndex);

    /** Selects the first preset whose category title and own title hash to these values; when none does, the
        selection stops being a catalogue entry and keeps its title. Returns whether one was found. */
    bool selectByHashes (TitleHashes hashes);

    /** The selection stops being a catalogue entry; its title stays on show. */
    void invalidateSelection();

    /** Shows a title that is no catalogue entry (an imported preset): the selection's other fields stay. */
    void showUncataloguedTitle (const juce::String& title);

    /** Saves a payload as a preset of the user category under a title and selects the file it wrote. The block
        receives the header when the file was written. An existing preset of that file name is replaced only once the new file
        is complete. Fails, with a reason to show, for a factory category, a refused title or a failed write. */
    juce::Result createPreset (juce::MemoryBlock* data, juce::String title, int categoryIndex, bool unused);

    /** Saves a payload over a listed user preset's own file (the browser's Save), whatever its title; the block
        receives the header when the file was written. */
    juce::Result overwritePreset (juce::MemoryBlock* data, const juce::File& presetFile);

    /** Deletes a listed user preset's file; only once it is gone does a selection of it stop being a catalogue
        entry (its title stays on show). The user category is reloaded. */
    juce::Result removeUserPreset (const juce::File& presetFile);

    /** Whether a title can be a preset's file name; a failure carries the reason. */
    juce::Result checkTitle (const juce::String& title) const;

    /** Whether saving a title into a category would replace a preset file there (same file name). */
    bool titleExists (int categoryIndex, const juce::String& title) const;

    //==============================================================================
    /** Whether stepping forward from the selection lands on a preset. */
    bool canSelectNextPreset() const;

    /** The display title of a file or folder name. */
    juce::String getTitle (juce::String name, bool keepWholeName) const;

    /** Whether a file is a valid preset. */
    bool validateFile (juce::File file) const;

    /** The payload of preset file bytes in a new block the caller owns, or null when they are no preset. */
    juce::MemoryBlock* getPresetData (const void* data, int size) const;

    /** The payload of a preset file, or null with the reason in `error` (when given). Reads only regular files
        no larger than a preset can be. */
    std::unique_ptr<juce::MemoryBlock> loadPresetPayload (const juce::File& file, juce::String* error = nullptr) const;

    /** The folder of a category (user categories under the user root, factory ones under the shared root). */
    juce::File getCategoryFolder (const Category& category) const;

    /** Where the factory categories are looked for. */
    juce::File getFactoryFolder() const;

    /** The file name a title is saved under: without dots (a title never shows them), with separators and
        NUL as "-", so it stays in its folder and reads back as the same title. */
    juce::String getFileNameForTitle (const juce::String& title) const;

    /** Prepends the 16-byte header to a payload, in place. */
    void addHeader (juce::MemoryBlock& payload) const;

    const char* getPresetExtension() const noexcept { return presetExtension; }
    int getHeaderlessPresetSize() const noexcept { return headerlessPresetSize; }
    int getFormatVersion() const noexcept { return formatVersion; }
    const OBFilemanager& getFileManager() const noexcept { return fileManager; }

private:
    /** Why a byte sequence is or is not a preset. */
    enum class Kind
    {
        none,
        headered,
        headerless
    };
    Kind classify (const void* data, size_t size) const;

    /** The bytes of a file that may be a preset, in a new block; null when it cannot be read, with notAPreset
        set when it is no regular file or too large to be one (such files are never opened). */
    juce::MemoryBlock* readPresetFile (const juce::File& file, bool& notAPreset) const;

    /** Writes a headered preset file beside its target and then replaces the target with it. */
    juce::Result writePresetFile (const juce::MemoryBlock& file, const juce::File& target) const;

    /** The user presets folder, created a component at a time; none when a component is a file. */
    std::optional<juce::File> makeUserPresetsFolder() const;

    static juce::int32 hashOf (const juce::String& text) { return text.hashCode(); }

    juce::CriticalSection lock;

    const int formatVersion = 16777216;
    const char* const presetExtension;
    const char* const appGroupIdentifier;
    const int headerlessPresetSize;
    Preset selectedPreset;
    juce::Array<Category> categories;
    const OBFilemanager fileManager;
    const juce::String factoryFolderName{"Factory Presets"};
    const juce::String userFolderName{"User Presets"};

    JUCE_DECLARE_NON_COPYABLE (PresetManagerModel)
};
