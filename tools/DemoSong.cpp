// SPDX-License-Identifier: GPL-3.0-or-later
#include "DemoSong.h"

namespace DemoSong
{

namespace
{
    constexpr int ticksPerBeat = 480;

    struct Writer
    {
        juce::MidiMessageSequence track;

        void note (double beat, double lengthBeats, int key, int velocity)
        {
            const double on = beat * ticksPerBeat;
            const double off = (beat + lengthBeats) * ticksPerBeat - 4;
            track.addEvent (juce::MidiMessage::noteOn (1, key, static_cast<juce::uint8> (velocity)), on);
            track.addEvent (juce::MidiMessage::noteOff (1, key), off);
        }

        void controller (double beat, int number, int value)
        {
            track.addEvent (juce::MidiMessage::controllerEvent (1, number, value), beat * ticksPerBeat);
        }

        // Pedal up just before the bar line and down just after it: a clean change.
        void pedalChange (double beat)
        {
            controller (beat - 0.05, 64, 0);
            controller (beat + 0.05, 64, 127);
        }

        // A voicing played as a slightly rolled chord.
        void chord (double beat, double lengthBeats, std::initializer_list<int> keys, int velocity)
        {
            int k = 0;
            for (int key : keys)
            {
                note (beat + 0.02 * k, lengthBeats - 0.02 * k, key, juce::jlimit (1, 127, velocity - 4 * k));
                ++k;
            }
        }
    };
} // namespace

juce::MidiFile create()
{
    Writer w;
    w.track.addEvent (juce::MidiMessage::tempoMetaEvent (625000), 0); // 96 beats per minute

    // Wobble: a slow, gentle tremolo first; deeper and faster in the second half.
    w.controller (0, 75, 38);
    w.controller (0, 76, 12);
    w.controller (0, 77, 100);

    // Eight bars of a ii–V–I–vi turnaround in D, twice: left-hand voicings, right-hand melody.
    const std::initializer_list<int> voicings[4] = {
        { 40, 55, 59, 62, 64 }, // Em9
        { 45, 55, 59, 61, 64 }, // A13
        { 38, 54, 57, 61, 64 }, // Dmaj9
        { 47, 54, 57, 62, 66 }, // Bm11
    };
    const int melody[][3] = {
        // beat within the two-bar phrase, key, length in eighths
        { 0, 74, 2 }, { 1, 76, 2 }, { 2, 78, 3 }, { 3, 76, 1 }, { 4, 73, 4 }, { 6, 71, 2 }, { 7, 69, 2 },
    };

    for (int pass = 0; pass < 2; ++pass)
    {
        for (int bar = 0; bar < 8; ++bar)
        {
            const double start = (pass * 8 + bar) * 4.0;
            w.pedalChange (start);
            const int velocity = 62 + (bar % 4 == 2 ? 14 : 0) + pass * 8;
            w.chord (start, 3.8, voicings[bar % 4], velocity);

            if (bar % 2 == 0)
                for (const auto& m : melody)
                    w.note (start + m[0], m[2] * 0.5, m[1] + (pass == 1 && bar >= 4 ? 2 : 0), 86 + pass * 10);
        }

        if (pass == 0)
        {
            w.controller (32, 76, 40);
            w.controller (32, 75, 70);
        }
    }

    // A last, long chord with the pedal down, left to ring out.
    w.pedalChange (64);
    w.chord (64, 8, { 38, 50, 57, 61, 64, 69, 73 }, 80);
    w.controller (70, 64, 0);

    w.track.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerBeat);
    file.addTrack (w.track);
    return file;
}

} // namespace DemoSong
