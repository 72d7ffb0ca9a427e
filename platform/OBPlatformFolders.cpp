// SPDX-License-Identifier: GPL-3.0-or-later
#include "OBPlatformFolders.h"

namespace OBPlatformFolders
{

namespace
{
    // An unset variable comes back as an empty string, which callers then reject as not an
    // absolute path.
    juce::String environment (const char* name)
    {
        return juce::SystemStats::getEnvironmentVariable (name, {});
    }

    juce::File userDataHome()
    {
        const auto xdg = environment ("XDG_DATA_HOME");
        // Only an absolute XDG_DATA_HOME counts; an empty or relative value falls back to
        // ~/.local/share.
        if (juce::File::isAbsolutePath (xdg))
            return juce::File (xdg);
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    }
} // namespace

juce::File userDataRoot (const juce::String& productName)
{
    const auto overridden = environment ("ORVEL_USER_DATA_DIR");
    // The override is used exactly as given, with no maker or product folders beneath it.
    const auto root = juce::File::isAbsolutePath (overridden) ? juce::File (overridden)
                                                              : userDataHome().getChildFile (makerName).getChildFile (productName);
    // The folder is created when missing and returned either way, so callers still get a path to
    // it.
    if (! root.isDirectory())
        root.createDirectory();
    return root;
}

juce::File sharedDataRoot (const juce::String& productName)
{
    const auto overridden = environment ("ORVEL_SHARED_DATA_DIR");
    // The override is returned without checking that it exists.
    if (juce::File::isAbsolutePath (overridden))
        return juce::File (overridden);

    auto dirs = environment ("XDG_DATA_DIRS");
    // A blank or whitespace-only list falls back to the standard pair.
    if (dirs.trim().isEmpty())
        dirs = "/usr/local/share:/usr/share";

    juce::Array<juce::File> candidates;
    // Empty and relative entries are skipped, so "/opt/share::rel" yields only
    // /opt/share/Orbandale/<product>.
    for (const auto& d : juce::StringArray::fromTokens (dirs, ":", {}))
        if (juce::File::isAbsolutePath (d))
            candidates.add (juce::File (d).getChildFile (makerName).getChildFile (productName));
    // The per-user folder is always the last candidate.
    candidates.add (userDataHome().getChildFile (makerName).getChildFile (productName));

    for (const auto& c : candidates)
        if (c.isDirectory())
            return c;

    // When no absolute entry was listed, this first candidate is the per-user folder.
    return candidates.getFirst();
}

} // namespace OBPlatformFolders
