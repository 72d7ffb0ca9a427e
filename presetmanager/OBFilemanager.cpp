// SPDX-License-Identifier: GPL-3.0-or-later
#include "OBFilemanager.h"

#include "OBPlatformFolders.h"

OBFilemanager::OBFilemanager (juce::String product, const char* groupIdentifier)
    : appGroupIdentifier (groupIdentifier), productName (std::move (product))
{
    initFolders();
}

void OBFilemanager::initFolders()
{
    // The resources folder is the directory that contains the running application file.
    resourcesFolder = juce::File::getSpecialLocation (juce::File::currentApplicationFile).getParentDirectory();
    userFolder = OBPlatformFolders::userDataRoot (productName);
    sharedFolder = OBPlatformFolders::sharedDataRoot (productName);
}

juce::Array<juce::File> OBFilemanager::getFileList (juce::File folder, juce::File::TypesOfFileToFind whatToFind,
                                                    juce::String wildcard) const
{
    juce::Array<juce::File> result;
    // An empty path is rejected before isDirectory is asked.
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return result;

    // Hidden entries are listed too; as presets they still have to pass validation.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, wildcard, whatToFind))
        result.add (entry.getFile());

    struct IgnoringCase
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            return a.getFullPathName().compareIgnoreCase (b.getFullPathName());
        }
    };
    IgnoringCase order;
    // Ascending order by full path ignoring case, so "/p/A.x" comes before "/p/b.x".
    result.sort (order, true);
    return result;
}

juce::MemoryBlock* OBFilemanager::loadFileSync (juce::String path) const
{
    // A relative path resolves under the user folder, so "Bank/x" becomes userFolder/Bank/x.
    const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : userFolder.getChildFile (path);
    if (! file.existsAsFile())
        return nullptr;

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return nullptr;

    auto block = std::make_unique<juce::MemoryBlock>();
    const auto expected = file.getSize();
    const auto read = stream.readIntoMemoryBlock (*block);
    // A read whose size differs from the file's size counts as failure, and the unique_ptr frees
    // the block.
    if (static_cast<juce::int64> (read) != expected)
        return nullptr;

    // release() hands ownership of the block to the caller.
    return block.release();
}
