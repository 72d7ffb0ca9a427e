// SPDX-License-Identifier: GPL-3.0-or-later
#include "OBFileReplacement.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Temporary files still open, for the signal handler: fixed slots, claimed and released atomically, so the
    // handler reads nothing that is being written.
    constexpr int numSlots = 32;
    // Longer paths do not fit in a slot; claimSlot refuses them.
    constexpr size_t pathBytes = 4096;
    char slotPaths[numSlots][pathBytes];
    // slotInUse claims a slot for a writer, and slotReady tells the signal handler that the slot's
    // path is complete.
    std::atomic<bool> slotInUse[numSlots];
    std::atomic<bool> slotReady[numSlots];

    // Returns the slot index, or −1 when the path is too long or all 32 slots are taken. The
    // replacement still works without a slot, but its temporary file is then not removed on a
    // signal.
    int claimSlot (const juce::String& path)
    {
        const auto utf8 = path.toRawUTF8();
        if (std::strlen (utf8) >= pathBytes)
            return -1;
        for (int i = 0; i < numSlots; ++i)
        {
            // Only one thread can swap a slot from free to used, so two replacements never share a
            // slot.
            bool expected = false;
            if (slotInUse[i].compare_exchange_strong (expected, true))
            {
                std::strcpy (slotPaths[i], utf8);
                // Ready is set only after the copy, so the handler never unlinks a half-written
                // path.
                slotReady[i].store (true);
                return i;
            }
        }
        return -1;
    }

    void releaseSlot (int slot)
    {
        if (slot < 0)
            return;
        // Ready is cleared before the slot is freed, so the handler stops using the path before
        // another claimSlot can overwrite it.
        slotReady[slot].store (false);
        slotInUse[slot].store (false);
    }

    // Uses only unlink and _exit, which may be called from a signal handler. The exit status
    // follows the shell convention: SIGTERM (15) gives 143.
    extern "C" void removeTemporariesAndExit (int signalNumber)
    {
        for (int i = 0; i < numSlots; ++i)
            if (slotReady[i].load())
                unlink (slotPaths[i]);
        _exit (128 + signalNumber);
    }

    juce::String errorText (int error)
    {
        return juce::String (std::strerror (error));
    }

    // The process's file-creation mask, read without changing it (umask() would, for every thread).
    mode_t currentUmask()
    {
        // The line looks like "Umask: 0022" and is parsed as octal; if the file or the line is
        // missing, 022 is assumed.
        const auto status = juce::File ("/proc/self/status").loadFileAsString();
        for (const auto& line : juce::StringArray::fromLines (status))
            if (line.startsWith ("Umask:"))
                return static_cast<mode_t> (std::strtol (line.fromFirstOccurrenceOf (":", false, false).trim().toRawUTF8(), nullptr, 8) & 0777);
        return 022;
    }

    // Follows symbolic links (relative ones from their own folder) to the file that is meant.
    juce::File followLinks (juce::File file)
    {
        // At most 40 hops, so a loop of links still ends. A relative target such as "b" is
        // resolved inside the link's own folder.
        for (int hop = 0; hop < 40 && file.isSymbolicLink(); ++hop)
        {
            const auto target = file.getNativeLinkedTarget();
            if (target.isEmpty())
                break;
            file = file.getParentDirectory().getChildFile (target);
        }
        return file;
    }
} // namespace

//==============================================================================
/** Writes into the replacement's file and records how far the bytes reach and whether a write failed. */
class OBFileReplacement::Stream : public juce::OutputStream
{
public:
    explicit Stream (OBFileReplacement& r) : owner (r) {}

    void flush() override
    {
        owner.output->flush();
        // Recording after a flush catches errors that surface only when the buffer is written out.
        note (true);
    }
    bool setPosition (juce::int64 position) override { return owner.output->setPosition (position); }
    juce::int64 getPosition() override { return owner.output->getPosition(); }

    bool write (const void* data, size_t size) override
    {
        return note (owner.output->write (data, size));
    }

private:
    bool note (bool ok)
    {
        // writeFailed never resets once set. extent keeps the furthest position reached, so
        // seeking back does not shrink it; commit compares it with the file's size.
        owner.writeFailed = owner.writeFailed || ! ok || owner.output->getStatus().failed();
        owner.extent = juce::jmax (owner.extent, owner.output->getPosition());
        return ok;
    }

    OBFileReplacement& owner;
};

//==============================================================================
OBFileReplacement::OBFileReplacement (const juce::File& target)
    : destination (followLinks (target))
{
    // A failure here is kept in status, so createStream returns null and commit reports it.
    const auto prepared = prepare();
    if (prepared.failed())
        fail (prepared.getErrorMessage());
}

juce::Result OBFileReplacement::prepare()
{
    const auto path = destination.getFullPathName();
    struct stat info {};
    if (stat (path.toRawUTF8(), &info) == 0)
    {
        if (S_ISDIR (info.st_mode))
            return juce::Result::fail ("it is a folder");
        // Renaming onto a device or FIFO would replace the node itself, so these are written to in
        // place instead.
        if (S_ISCHR (info.st_mode) || S_ISFIFO (info.st_mode))
            inPlace = true;
        else if (! S_ISREG (info.st_mode))
            return juce::Result::fail ("it is neither a file, a character device nor a FIFO");
        // Only a regular file has permissions and an owner that commit carries over.
        existed = S_ISREG (info.st_mode);
    }
    else if (errno != ENOENT)
    {
        return juce::Result::fail (errorText (errno));
    }
    else if (! destination.getParentDirectory().isDirectory())
    {
        return juce::Result::fail ("folder " + destination.getParentDirectory().getFullPathName() + " does not exist");
    }

    // Beside the destination, so the rename stays on its file system; a device's bytes wait in the temp folder.
    const auto folder = inPlace ? juce::File::getSpecialLocation (juce::File::tempDirectory) : destination.getParentDirectory();
    // The temporary file is hidden, named after the destination (cut to 200 characters), with six
    // characters that mkstemp fills in.
    auto pattern = folder.getChildFile ("." + destination.getFileName().substring (0, 200) + ".XXXXXX").getFullPathName().toStdString();
    // mkstemp creates the file exclusively, so no other file is taken over; it is then reopened
    // through a buffered stream.
    const int fd = mkstemp (pattern.data());
    if (fd < 0)
        return juce::Result::fail (errorText (errno));
    close (fd);

    temporary = juce::File (juce::String::fromUTF8 (pattern.c_str()));
    // The slot is claimed right after creation, so a signal from here on removes the file.
    signalSlot = claimSlot (temporary.getFullPathName());
    output = std::make_unique<juce::FileOutputStream> (temporary, 65536);
    return output->openedOk() ? juce::Result::ok() : juce::Result::fail (output->getStatus().getErrorMessage());
}

OBFileReplacement::~OBFileReplacement()
{
    removeTemporary();
}

void OBFileReplacement::fail (const juce::String& why)
{
    status = juce::Result::fail (why);
    removeTemporary();
}

void OBFileReplacement::removeTemporary()
{
    output.reset();
    // After a successful rename the temporary path names the destination, so it must not be
    // deleted.
    if (temporary != juce::File() && ! committed)
        temporary.deleteFile();
    releaseSlot (signalSlot);
    signalSlot = -1;
    temporary = juce::File();
}

std::unique_ptr<juce::OutputStream> OBFileReplacement::createStream()
{
    return status.wasOk() && output != nullptr ? std::make_unique<Stream> (*this) : nullptr;
}

juce::Result OBFileReplacement::commit()
{
    // A commit after a failure returns the first error, not a new one.
    if (status.failed() || output == nullptr)
        return status.failed() ? status : juce::Result::fail ("nothing was written");

    const auto temporaryPath = temporary.getFullPathName();
    output->flush();
    bool flushed = output->getStatus().wasOk();
    output.reset();
    // The stream is already closed, so a fresh read-only descriptor is opened only to fsync the
    // data to disk.
    const int synced = open (temporaryPath.toRawUTF8(), O_RDONLY | O_CLOEXEC);
    flushed = flushed && synced >= 0 && fsync (synced) == 0;
    if (synced >= 0)
        close (synced);

    // A full disk is not always reported by a write: check that every byte arrived.
    if (writeFailed || ! flushed || temporary.getSize() != extent)
    {
        fail ("the disk is full or the file could not be written");
        return status;
    }

    const auto path = destination.getFullPathName();
    if (inPlace)
    {
        // The finished bytes go into the device or FIFO itself.
        juce::FileInputStream in (temporary);
        const int fd = open (path.toRawUTF8(), O_WRONLY | O_CLOEXEC);
        if (fd < 0 || ! in.openedOk())
        {
            const auto why = errorText (errno);
            if (fd >= 0)
                close (fd);
            fail (why);
            return status;
        }
        char buffer[65536];
        bool ok = true;
        // Partial writes continue from where they stopped, and EINTR retries; a write of 0 bytes
        // or any other error stops the copy.
        for (int n; ok && (n = in.read (buffer, sizeof (buffer))) > 0;)
            for (int done = 0; ok && done < n;)
            {
                const auto w = ::write (fd, buffer + done, static_cast<size_t> (n - done));
                ok = w > 0 || (w < 0 && errno == EINTR);
                done += w > 0 ? static_cast<int> (w) : 0;
            }
        const auto why = errorText (errno);
        close (fd);
        if (! ok)
        {
            fail (why);
            return status;
        }
        removeTemporary();
        return status;
    }

    // A replaced file keeps its permissions and, where allowed, its owner; a new one gets the usual mode.
    struct stat info {};
    if (existed && stat (path.toRawUTF8(), &info) == 0)
    {
        // The mask 07777 keeps the setuid, setgid and sticky bits along with the permissions.
        chmod (temporaryPath.toRawUTF8(), info.st_mode & 07777);
        // chown is tried only when the owner or group differs; a failure, as for an ordinary user,
        // is ignored.
        if (info.st_uid != geteuid() || info.st_gid != getegid())
        {
            [[maybe_unused]] const int ignored = chown (temporaryPath.toRawUTF8(), info.st_uid, info.st_gid);
        }
    }
    else
    {
        // With a umask of 022, a new file gets 0644.
        chmod (temporaryPath.toRawUTF8(), 0666 & ~currentUmask());
    }

    // The rename swaps the whole file at once on one file system: readers see either the old
    // contents or the new.
    if (std::rename (temporaryPath.toRawUTF8(), path.toRawUTF8()) != 0)
    {
        fail (errorText (errno));
        return status;
    }
    committed = true;
    removeTemporary();
    return status;
}

// If the stream cannot be made, nothing is written, and commit returns the stored failure.
juce::Result OBFileReplacement::replaceWithData (const juce::File& target, const void* data, size_t size)
{
    OBFileReplacement replacement (target);
    if (auto stream = replacement.createStream())
        stream->write (data, size);
    return replacement.commit();
}

// These handlers replace any earlier ones for SIGINT, SIGTERM and SIGHUP; each of these signals
// removes the temporary files and ends the process.
void OBFileReplacement::removeTemporariesOnSignals()
{
    struct sigaction action {};
    action.sa_handler = &removeTemporariesAndExit;
    sigemptyset (&action.sa_mask);
    for (int s : { SIGINT, SIGTERM, SIGHUP })
        sigaction (s, &action, nullptr);
}
