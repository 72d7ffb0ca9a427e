// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopScale.h"

#include <cstdlib>

#if defined(__linux__)
    #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
    #include <juce_gui_basics/juce_gui_basics.h>

    #include <dlfcn.h>
#endif

namespace
{
    // The resource database of the display JUCE talks to (the RESOURCE_MANAGER text, where Xft.dpi lives).
    juce::String xResources()
    {
#if defined(__linux__)
        // Windows are about to open on this display, so JUCE's connection to it is made now if it is not yet.
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        if (display == nullptr)
            return {};
        void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (x11 == nullptr)
            return {};
        juce::String text;
        using ResourceManagerString = char* (*) (Display*);
        if (auto get = reinterpret_cast<ResourceManagerString> (dlsym (x11, "XResourceManagerString")))
            if (const char* resources = get (display))
                text = juce::String::fromUTF8 (resources);
        dlclose (x11);
        return text;
#else
        return {};
#endif
    }
} // namespace

DesktopScale DesktopScale::from (const char* gdkScale, const juce::String& resources)
{
    DesktopScale scale;
    const auto gdk = juce::String (gdkScale != nullptr ? gdkScale : "").trim();
    if (gdk.isNotEmpty() && gdk.containsOnly ("0123456789") && gdk.getIntValue() > 0)
    {
        scale.toolkit = juce::jlimit (1.0f, 4.0f, static_cast<float> (gdk.getIntValue()));
        return scale;
    }

    for (const auto& line : juce::StringArray::fromLines (resources))
        if (line.trimStart().startsWith ("Xft.dpi:"))
        {
            const auto dpi = line.fromFirstOccurrenceOf (":", false, false).trim().getFloatValue();
            if (dpi > 0.0f)
                scale.content = juce::jlimit (1.0f, 4.0f, dpi / 96.0f);
        }
    return scale;
}

DesktopScale DesktopScale::read()
{
    return from (std::getenv ("GDK_SCALE"), xResources());
}
