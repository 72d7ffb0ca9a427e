// SPDX-License-Identifier: GPL-3.0-or-later
// A disk that is full after a few bytes: the process's file-size limit, lowered for a scope.
#pragma once

#include <csignal>
#include <sys/resource.h>

/** While it lives, no file of this process can grow past `bytes`; a write beyond fails (the signal the kernel
    would send for it is ignored) instead of ending the test. The old limit and handler come back at its end. */
class TinyDisk
{
public:
    explicit TinyDisk (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &saved);
        oldHandler = std::signal (SIGXFSZ, SIG_IGN);
        struct rlimit tiny = saved;
        tiny.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &tiny);
    }

    ~TinyDisk()
    {
        setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, oldHandler);
    }

    TinyDisk (const TinyDisk&) = delete;
    TinyDisk& operator= (const TinyDisk&) = delete;

private:
    struct rlimit saved {};
    void (*oldHandler) (int) = nullptr;
};
