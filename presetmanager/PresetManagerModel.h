// The preset catalogue: factory and user categories with their presets, the selection, saving and stepping.
#pragma once

#include "OBFilemanager.h"

/** One instance's catalogue of presets (message thread only). */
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

    /** The tags that head every preset file, and the header size. */
    static constexpr juce::uint32 fileTag = 0x4f726261;    // 'Orba'
    static constexpr juce::uint32 productTag = 0x4f72766c; // 'Orvl'
    static constexpr int headerSize = 16;

    /** Builds the category list from the folders on disk (the processor runs initialSelection() later). */
    PresetManagerModel (const char* extension, const char* groupIdentifier, int headerlessSize, juce::String productName);

    /** Selects the first "INIT" of a "Factory Presets" category, else leaves an invalid "INIT". */
    void initialSelection();

    /** Re-reads one category from disk; false (list untouched) when its folder does not exist. */
    bool reloadCategory (int categoryIndex);

    /** Makes a catalogue entry the selection; false (nothing changed) for an index out of range. */
    bool setSelectedPreset (int categoryIndex, int presetIndex);

    /** A full copy of the category list. */
    juce::Array<Category> getCategories() const { return categories; }

    /** Saves a payload as a preset of the user category under a title, and selects it. The block receives
        the header in place. An existing preset of that name is replaced only once the new file is written. */
    void createPreset (juce::MemoryBlock* data, juce::String title, int categoryIndex, bool unused);

    /** Whether stepping forward from the selection lands on a preset. */
    bool canSelectNextPreset() const;

    /** The display title of a file or folder name. */
    juce::String getTitle (juce::String name, bool keepWholeName) const;

    /** Whether a file is a valid preset. */
    bool validateFile (juce::File file) const;

    /** The payload of preset file bytes in a new block the caller owns, or null when they are no preset. */
    juce::MemoryBlock* getPresetData (const void* data, int size) const;

    /** The folder of a category (user categories under the user root, factory ones under the shared root). */
    juce::File getCategoryFolder (const Category& category) const;

    /** The file name a title is saved under: separators and NUL become "-", so it stays in its folder. */
    juce::String getFileNameForTitle (const juce::String& title) const;

    /** Prepends the 16-byte header to a payload, in place. */
    void addHeader (juce::MemoryBlock& payload) const;

    int formatVersion = 16777216;
    const char* presetExtension;
    const char* appGroupIdentifier;
    int headerlessPresetSize;
    Preset selectedPreset;
    juce::Array<Category> categories;
    OBFilemanager fileManager;
    juce::String factoryFolderName { "Factory Presets" };
    juce::String userFolderName { "User Presets" };

    /** Larger files are never presets and are not read while listing. */
    static constexpr juce::int64 maximumPresetFileSize = 1 << 20;

private:
    /** Why a byte sequence is or is not a preset. */
    enum class Kind
    {
        none,
        headered,
        headerless
    };
    Kind classify (const void* data, size_t size) const;
};
