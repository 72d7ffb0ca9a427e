// SPDX-License-Identifier: GPL-3.0-or-later
// orvel-lv2-midi-flood: the CPU time of one 512-frame block carrying a flood of MIDI events, through lilv as a
// host runs the LV2. The budget of a block at 48 kHz is 10.7 ms.
// usage: orvel-lv2-midi-flood BUNDLE [URI] [rounds]
#include "Lv2TestHost.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{
    using Events = std::vector<Lv2TestHost::Event>;

    // Ten thousand identical note-ons (status 0x90, note 60, velocity 100), all at frame 0 of the
    // block.
    Events sameNote()
    {
        return Events (10000, Lv2TestHost::Event { 0, { 0x90, 60, 100 } });
    }

    // Ten thousand events at random frames in [0, 511], alternating note-on and note-off on notes
    // 30 to 90 (30 + random() % 61). Seed 1 makes every round and every run get the same list.
    Events mixedNotes()
    {
        std::mt19937 random (1);
        Events events;
        for (int i = 0; i < 10000; ++i)
            events.push_back ({ static_cast<uint32_t> (random() % 512), { static_cast<uint8_t> (i % 2 == 0 ? 0x90 : 0x80),
                                                                           static_cast<uint8_t> (30 + random() % 61), 100 } });
        // Events must reach the host in frame order. A stable sort keeps events that share a frame
        // in the order they were made.
        std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.frame < b.frame; });
        return events;
    }

    // 4000 sustain-pedal events (controller 64) spread over one block, alternating 127 and 0.
    // Event i sits at frame i * 512 / 4000, so i = 3999 lands on frame 511.
    Events pedal()
    {
        Events events;
        for (int i = 0; i < 4000; ++i)
            events.push_back ({ static_cast<uint32_t> (i * 512 / 4000), { 0xb0, 64, static_cast<uint8_t> (i % 2 == 0 ? 127 : 0) } });
        return events;
    }
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: orvel-lv2-midi-flood BUNDLE [URI] [rounds]\n");
        return 2;
    }
    const std::string uri = argc > 2 ? argv[2] : Lv2TestHost::orvelUri;
    // A count below 1, or text that atoi reads as 0, becomes one round.
    const int rounds = argc > 3 ? std::max (1, std::atoi (argv[3])) : 10;

    const std::pair<const char*, Events> cases[] = { { "10000 note-ons of one note at frame 0", sameNote() },
                                                     { "10000 note-ons and -offs of mixed notes", mixedNotes() },
                                                     { "4000 pedal events", pedal() } };
    for (const auto& [name, events] : cases)
    {
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r)
        {
            // A fresh instance each round, so no voices or pedal state from the previous flood
            // carry over.
            Lv2TestHost host (argv[1], uri, 1 << 20);
            if (host.instance == nullptr)
            {
                std::fprintf (stderr, "cannot instantiate %s from %s\n", uri.c_str(), argv[1]);
                return 1;
            }
            // Only the second run's CPU time is kept, so it measures the run that carries the
            // events.
            host.run();
            host.run (events);
            times.push_back (host.lastRunCpuSeconds * 1000.0);
        }
        std::sort (times.begin(), times.end());
        // After sorting, index size / 2 is the median, the upper middle for even counts (10 rounds
        // gives index 5).
        std::printf ("%-42s min %7.2f ms  median %7.2f ms  worst %7.2f ms\n", name, times.front(), times[times.size() / 2], times.back());
    }
    return 0;
}
