// SPDX-License-Identifier: GPL-3.0-or-later
// The preset library's folders: where they are, their sorted listings and whole-file reads.
#pragma once

#include <juce_core/juce_core.h>

/** Resolves the product's data folders once and lists and reads files in them. */
class OBFilemanager
{
public:
    /** Stores both and resolves the folders at once. */
    OBFilemanager (juce::String productName, const char* appGroupIdentifier);

    /** Folder resolution: the per-user root (created when missing) and the all-users root (never created). */
    void initFolders();

    /** The direct children of a folder of one kind whose names match the wildcard, sorted by full path
        ignoring case; empty when the folder is missing or not a folder. */
    juce::Array<juce::File> getFileList (juce::File folder, juce::File::TypesOfFileToFind whatToFind, juce::String wildcard) const;

    /** The whole file (a path relative to the user root, or absolute) in a new block the caller owns; null when
        it is missing, a folder, unreadable or read short. */
    juce::MemoryBlock* loadFileSync (juce::String path) const;

    const char* appGroupIdentifier;
    juce::File resourcesFolder;
    juce::File userFolder;
    juce::File sharedFolder;
    juce::String productName;
};
