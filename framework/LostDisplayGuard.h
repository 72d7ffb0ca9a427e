// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the host alive when the X display that JUCE's plug-in message thread connected to goes away.
#pragma once

/** JUCE's Linux plug-in wrappers connect their message thread to the X display as soon as an instance is made,
    window or not; when that display goes away Xlib ends the whole process, host included. The guard gives
    JUCE's connection (only it) a handler that lets the process carry on and stops JUCE listening to the dead
    connection. Nothing happens where there is no such connection. */
namespace LostDisplayGuard
{
    void install();
} // namespace LostDisplayGuard
