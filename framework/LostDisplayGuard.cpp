// SPDX-License-Identifier: GPL-3.0-or-later
#include "LostDisplayGuard.h"

#if defined(__linux__)
    #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
    #include <juce_gui_basics/juce_gui_basics.h>

    #include <dlfcn.h>

namespace
{
    using IOErrorHandler = int (*) (Display*);
    using SetIOErrorHandler = IOErrorHandler (*) (IOErrorHandler);
    using ExitHandler = void (*) (Display*, void*);
    using SetExitHandler = void (*) (Display*, ExitHandler, void*);

    using UnlockDisplay = int (*) (Display*);

    Display* guarded = nullptr;
    IOErrorHandler previous = nullptr;
    UnlockDisplay unlockDisplay = nullptr;

    // For JUCE's connection the error is noted and the process goes on; any other connection (the host's own)
    // gets the handler it had before.
    int ioError (Display* display)
    {
        if (display == guarded)
            return 0;
        return previous != nullptr ? previous (display) : 0;
    }

    // After the error handler returned, Xlib calls this instead of ending the process: JUCE stops listening to
    // the dead connection, and the display's user lock, which Xlib takes for good before this call, is given
    // back so that JUCE can still close the display at shutdown.
    void displayLost (Display* display, void*)
    {
        juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (display));
        if (unlockDisplay != nullptr)
            unlockDisplay (display);
    }

    /** libX11, loaded by JUCE; its error handler goes back to what it was when this library is unloaded. */
    struct X11
    {
        X11() : library (dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD)) {}
        ~X11()
        {
            if (installed)
                if (auto set = symbol<SetIOErrorHandler> ("XSetIOErrorHandler"))
                    if (auto current = set (previous); current != &ioError)
                        set (current); // someone replaced ours since: theirs stays
            if (library != nullptr)
                dlclose (library);
        }

        template <typename Function>
        Function symbol (const char* name) const
        {
            return library != nullptr ? reinterpret_cast<Function> (dlsym (library, name)) : nullptr;
        }

        void* library;
        bool installed = false;
    };
} // namespace

void LostDisplayGuard::install()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr || display == guarded)
        return;

    // Both calls need libX11 1.7 or later (the per-connection exit handler).
    static X11 x11;
    auto setExit = x11.symbol<SetExitHandler> ("XSetIOErrorExitHandler");
    auto setError = x11.symbol<SetIOErrorHandler> ("XSetIOErrorHandler");
    if (setExit == nullptr || setError == nullptr)
        return;

    unlockDisplay = x11.symbol<UnlockDisplay> ("XUnlockDisplay");
    guarded = display;
    setExit (display, &displayLost, nullptr);
    if (! x11.installed)
    {
        previous = setError (&ioError);
        x11.installed = true;
    }
}
#else
void LostDisplayGuard::install() {}
#endif
