// SPDX-License-Identifier: GPL-3.0-or-later
// The standalone app on JACK, as a Linux musician runs it: a dummy JACK server of the test's own, the app on
// the test's display; its ports appear, a note sent to its MIDI port is heard on its outputs, and SIGTERM ends
// it promptly with its settings saved.
#include "TestDataFolders.h"

#include <gtest/gtest.h>

#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
    // Forks and, in the child, runs args[0] found on the PATH with the rest as its arguments; the
    // parent gets the child's pid at once, without waiting for it to start. `args` is taken by
    // value so that `data()` yields the non-const `char*` that execvp wants.
    pid_t spawn (std::vector<std::string> args)
    {
        const pid_t pid = fork();
        if (pid == 0)
        {
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back (a.data());
            // execvp needs its argument array to end in a null pointer.
            argv.push_back (nullptr);
            execvp (argv[0], argv.data());
            // Reached only when exec fails; `_exit` leaves the child without running the parent's
            // atexit handlers or flushing its copied stdio buffers, and 127 is the shell's code
            // for a command that cannot be run.
            _exit (127);
        }
        return pid;
    }

    // Waits for a child to end; its exit status, or -1 when it did not end in time.
    int waitFor (pid_t pid, std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end)
        {
            int status = 0;
            // WNOHANG polls without blocking. A child ended by a signal reports 128 + signal, as a
            // shell does, so SIGKILL (9) gives 137. On timeout the child is still running and
            // unreaped, and the caller must kill it.
            if (waitpid (pid, &status, WNOHANG) == pid)
                return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
        return -1;
    }

    // A JACK client of the test: sends note-ons into the app's MIDI port and measures its left output.
    struct Listener
    {
        jack_client_t* client = nullptr;
        jack_port_t *midiOut = nullptr, *audioIn = nullptr;
        // Set by the test thread and counted down by the JACK process callback, one note-on per
        // cycle.
        std::atomic<int> notesToSend { 0 };
        // Running maximum over all cycles; the test resets it before it listens.
        std::atomic<float> peak { 0.0f };

        explicit Listener (const char* name)
        {
            // JackNoStartServer makes the open fail rather than start a server, leaving `client`
            // null and no ports registered; callers check `client`.
            client = jack_client_open (name, JackNoStartServer, nullptr);
            if (client == nullptr)
                return;
            midiOut = jack_port_register (client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
            audioIn = jack_port_register (client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
            jack_set_process_callback (client, &Listener::process, this);
            jack_activate (client);
        }

        ~Listener()
        {
            if (client != nullptr)
                jack_client_close (client);
        }

        static int process (jack_nframes_t frames, void* self)
        {
            auto& l = *static_cast<Listener*> (self);
            void* midi = jack_port_get_buffer (l.midiOut, frames);
            jack_midi_clear_buffer (midi);
            // Only this callback decrements the counter, so it cannot go below zero.
            if (l.notesToSend.load() > 0)
            {
                l.notesToSend--;
                const jack_midi_data_t on[3] = { 0x90, 60, 110 };
                // The note goes at frame 0 of the current cycle.
                jack_midi_event_write (midi, 0, on, 3);
            }
            const auto* in = static_cast<const float*> (jack_port_get_buffer (l.audioIn, frames));
            float p = l.peak.load();
            for (jack_nframes_t i = 0; i < frames; ++i)
                p = std::max (p, std::abs (in[i]));
            l.peak.store (p);
            return 0;
        }
    };

    bool hasPort (jack_client_t* client, const char* name)
    {
        return jack_port_by_name (client, name) != nullptr;
    }
} // namespace

TEST (StandaloneOnJack, RegistersItsPortsPlaysJackMidiAndEndsOnSigterm)
{
    TestDataFolders folders;
    const auto home = folders.root / "home";
    std::filesystem::create_directories (home);
    // A server name per process keeps parallel runs apart; the variable picks the server for this
    // process's JACK clients and for the children, which inherit it.
    const std::string server = "orvel-standalone-" + std::to_string (getpid());
    setenv ("JACK_DEFAULT_SERVER", server.c_str(), 1);
    setenv ("ORVEL_SHARED_DATA_DIR", ORVEL_SHARED_DATA, 1);

    // The dummy backend needs no sound card: 48000 Hz, 256-frame periods.
    const pid_t jackd = spawn ({ "jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "256" });
    jack_client_t* probe = nullptr;
    // Polls for up to 100 × 50 ms = 5 s until the server accepts clients.
    for (int i = 0; i < 100 && probe == nullptr; ++i)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        probe = jack_client_open ("orvel-test-probe", JackNoStartServer, nullptr);
    }
    if (probe == nullptr)
    {
        kill (jackd, SIGKILL);
        waitpid (jackd, nullptr, 0);
        GTEST_SKIP() << "no JACK server could be started";
    }

    // The app, with a home of its own (its settings file lands there).
    const std::string homeVariable = "HOME=" + home.string();
    const pid_t app = spawn ({ "env", homeVariable, ORVEL_STANDALONE });
    bool registered = false;
    // Up to 200 × 50 ms = 10 s for the app to register its ports.
    for (int i = 0; i < 200 && ! registered; ++i)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        registered = hasPort (probe, "Orvel:out_1") && hasPort (probe, "Orvel:out_2") && hasPort (probe, "Orvel MIDI:midi_in");
    }
    EXPECT_TRUE (registered) << "Orvel:out_1, Orvel:out_2 and Orvel MIDI:midi_in";

    if (registered)
    {
        Listener listener ("orvel-test-listener");
        ASSERT_NE (listener.client, nullptr);
        jack_connect (listener.client, "orvel-test-listener:midi_out", "Orvel MIDI:midi_in");
        jack_connect (listener.client, "Orvel:out_1", "orvel-test-listener:in");
        // Lets the connections settle before the peak is reset, so that only output after the note
        // counts.
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        listener.peak = 0.0f;
        listener.notesToSend = 1;
        // At 256 frames and 48000 Hz a cycle lasts about 5.3 ms, so 600 ms gives the note about
        // 110 cycles to be heard.
        std::this_thread::sleep_for (std::chrono::milliseconds (600));
        EXPECT_GT (listener.peak.load(), 0.01f) << "a note into the JACK MIDI port is heard";
    }

    kill (app, SIGTERM);
    const int status = waitFor (app, std::chrono::seconds (3));
    // On timeout the app is killed and reaped, and the expectation below fails on the -1.
    if (status < 0)
        kill (app, SIGKILL), waitpid (app, nullptr, 0);
    EXPECT_EQ (status, 0) << "SIGTERM ends the app within three seconds";
    EXPECT_TRUE (std::filesystem::exists (home / ".config" / "Orvel.settings")) << "with its settings saved";

    jack_client_close (probe);
    kill (jackd, SIGTERM);
    waitpid (jackd, nullptr, 0);
}
