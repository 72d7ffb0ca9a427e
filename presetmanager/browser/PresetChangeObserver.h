// SPDX-License-Identifier: GPL-3.0-or-later
// Tells the open browsers of one process that the user presets changed on disk.
#pragma once

#include <juce_events/juce_events.h>

/** One browser's place in the process-wide list of open browsers. After a save, save-as or delete, a browser
    announces "r"; every other open browser of the process then reloads its user presets, later, on the
    message thread. Only "r" is ever sent, and nothing leaves the process. */
class PresetChangeObserver
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void presetChangeObserverCallback (const char* name, const char* message) = 0;
    };

    explicit PresetChangeObserver (Delegate* receiver);
    ~PresetChangeObserver();

    /** Tells every other open browser that the user presets changed. */
    void announceUserPresetsChanged();

private:
    Delegate* delegate;
    const juce::uint64 serial;

    JUCE_DECLARE_NON_COPYABLE (PresetChangeObserver)
};
