// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetChangeObserver.h"

#include <atomic>
#include <map>

namespace
{
    // Open browsers by serial number, so a message for a browser closed in the meantime finds nobody.
    struct Registry
    {
        // The lock guards the map, which observers change as they are created and destroyed and
        // the queued callbacks read.
        juce::CriticalSection lock;
        std::map<juce::uint64, PresetChangeObserver::Delegate*> browsers;
    };

    Registry& registry()
    {
        // The registry is created on first use, whichever observer comes first.
        static Registry r;
        return r;
    }

    // Serials start at 1 and are never reused, so a stale id can never match a newer browser.
    std::atomic<juce::uint64> nextSerial { 1 };
} // namespace

PresetChangeObserver::PresetChangeObserver (Delegate* receiver) : delegate (receiver), serial (nextSerial++)
{
    const juce::ScopedLock sl (registry().lock);
    // Registration happens at construction, so a browser can be found as soon as its observer
    // exists.
    registry().browsers[serial] = delegate;
}

PresetChangeObserver::~PresetChangeObserver()
{
    const juce::ScopedLock sl (registry().lock);
    // Once erased, any message still queued for this serial finds nothing and does nothing.
    registry().browsers.erase (serial);
}

void PresetChangeObserver::announceUserPresetsChanged()
{
    // Every other serial is collected under the lock, and this observer's own serial is left out,
    // so the announcer is not called back.
    juce::Array<juce::uint64> others;
    {
        const juce::ScopedLock sl (registry().lock);
        for (const auto& [id, browser] : registry().browsers)
            if (id != serial)
                others.add (id);
    }

    // Each queued call captures only the serial and looks it up again on the message thread. The
    // lock is released before the delegate is called.
    for (const auto id : others)
        juce::MessageManager::callAsync ([id] {
            PresetChangeObserver::Delegate* browser = nullptr;
            {
                const juce::ScopedLock sl (registry().lock);
                const auto it = registry().browsers.find (id);
                if (it != registry().browsers.end())
                    browser = it->second;
            }
            if (browser != nullptr)
                browser->presetChangeObserverCallback ("Orvel", "r");
        });
}
