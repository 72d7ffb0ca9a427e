// SPDX-License-Identifier: GPL-3.0-or-later
// The one safe way the maker's products write a file: nothing already stored is lost when writing fails.
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Writes a file so that what was there before is replaced only by a complete new file.

    - A regular file (or a new one) is written into a temporary file beside it, flushed and size-checked, then
      renamed over it; a replaced file keeps its permissions (and its owner where the process may set it).
    - A symbolic link is followed: the file it points to is replaced, the link stays.
    - A character device or a FIFO (/dev/null, a pipe to a player) receives the finished bytes written into it
      in place; other special files (block devices, sockets) and folders are refused with a reason.
    - The temporary file is removed when writing fails, when the object goes without commit(), and, in a program
      that called removeTemporariesOnSignals(), when SIGINT, SIGTERM or SIGHUP ends the process. */
class OBFileReplacement
{
public:
    /** Prepares to write `target`; getStatus() says whether it can be written and why not. */
    explicit OBFileReplacement (const juce::File& target);

    /** Removes the temporary file unless commit() succeeded. */
    ~OBFileReplacement();

    /** Ok, or why the target cannot be written ("it is a folder", "folder … does not exist", …). */
    const juce::Result& getStatus() const noexcept { return status; }

    /** The file that will be replaced or written into (the target with its links followed). */
    const juce::File& getDestination() const noexcept { return destination; }

    /** A stream into the temporary file, for a writer that wants to own its stream; the bytes are kept here, so
        the stream may be deleted before commit(). Null when the status failed. */
    std::unique_ptr<juce::OutputStream> createStream();

    /** Checks that every byte written arrived, then replaces the destination (or writes into it). Fails, leaving
        the destination as it was (a device or FIFO may hold part of it), with the reason. */
    juce::Result commit();

    /** Writes a whole block to `target` the same way. */
    static juce::Result replaceWithData (const juce::File& target, const void* data, size_t size);

    /** For programs (never a plug-in, whose host owns the signals): SIGINT, SIGTERM and SIGHUP remove every
        temporary file still open and end the process with 128 + the signal's number. */
    static void removeTemporariesOnSignals();

private:
    class Stream;

    juce::Result prepare();
    void fail (const juce::String& why);
    void removeTemporary();

    juce::File destination;
    bool inPlace = false;     // a device or FIFO: the finished bytes are copied into it
    bool existed = false;     // a regular file is there now (its mode and owner are kept)
    juce::Result status = juce::Result::ok();
    juce::File temporary;
    std::unique_ptr<juce::FileOutputStream> output;
    juce::int64 extent = 0;   // the furthest byte written
    bool writeFailed = false;
    int signalSlot = -1;
    bool committed = false;

    JUCE_DECLARE_NON_COPYABLE (OBFileReplacement)
};
