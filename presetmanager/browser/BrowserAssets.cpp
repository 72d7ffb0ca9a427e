// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrowserAssets.h"

#include "OBGraphics.h"
#include "OrvelBrowserAssets.h"

#include <juce_events/juce_events.h>

namespace BrowserAssets
{
    namespace
    {
        // The two faces live until JUCE shuts down (the last editor or app closes), not past it.
        class Faces : public juce::DeletedAtShutdown
        {
        public:
            // Both faces are made on the first getInstance() call and kept until DeletedAtShutdown
            // deletes the instance.
            Faces()
            {
                int size = 0;
                const auto* data = OrvelBrowserAssets::find ("temp12.ttf", size);
                regular = OBGraphics::CreateTypeface (data, static_cast<size_t> (size));
                data = OrvelBrowserAssets::find ("temp26.ttf", size);
                semiBold = OBGraphics::CreateTypeface (data, static_cast<size_t> (size));
            }
            // Clearing the singleton pointer on deletion lets a later getInstance() build a fresh
            // instance instead of returning a deleted one.
            ~Faces() override { clearSingletonInstance(); }

            juce::Typeface::Ptr regular, semiBold;

            JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (Faces)
        };

        JUCE_IMPLEMENT_SINGLETON (Faces)

        juce::Font at (juce::Typeface::Ptr face, float height)
        {
            // A face that could not be made falls back to JUCE's default font at the same height.
            return face != nullptr ? juce::Font (face).withHeight (height) : juce::Font (height);
        }
    } // namespace

    juce::Image picture (BrowserPicture which)
    {
        if (which == BrowserPicture::none)
            return {};
        int size = 0;
        // The asset name comes from the enum's integer value, so a value of 5 looks up
        // "temp5.png".
        const auto name = "temp" + juce::String (static_cast<int> (which)) + ".png";
        const auto* data = OrvelBrowserAssets::find (name.toRawUTF8(), size);
        // ImageCache keeps decoded images, so repeated calls for one picture do not decode it
        // again.
        return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
    }

    // The singleton is declared single-threaded, so its creation takes no lock.
    juce::Typeface::Ptr regularFace() { return Faces::getInstance()->regular; }
    juce::Typeface::Ptr semiBoldFace() { return Faces::getInstance()->semiBold; }
    juce::Font regular (float height) { return at (regularFace(), height); }
    juce::Font semiBold (float height) { return at (semiBoldFace(), height); }
} // namespace BrowserAssets
