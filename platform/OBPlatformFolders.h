// SPDX-License-Identifier: GPL-3.0-or-later
// Where the product's data lives on this platform: the per-user root and the all-users (shared) root.
#pragma once

#include <juce_core/juce_core.h>

/** The data folders of the maker's products on Linux (XDG), with environment overrides for tests and
    portable installs. */
namespace OBPlatformFolders
{
    /** The per-user data root: $ORVEL_USER_DATA_DIR, else $XDG_DATA_HOME/Orbandale/<product>
        (~/.local/share/Orbandale/<product>). Created when missing. */
    juce::File userDataRoot (const juce::String& productName);

    /** The all-users data root: $ORVEL_SHARED_DATA_DIR, else the first existing D/Orbandale/<product> for D in
        $XDG_DATA_DIRS (/usr/local/share:/usr/share), then under $XDG_DATA_HOME. Never created; when none exists,
        the first candidate is returned, so nothing is found there. */
    juce::File sharedDataRoot (const juce::String& productName);

    /** The maker's folder name. */
    inline const char* const makerName = "Orbandale";
} // namespace OBPlatformFolders
