// SPDX-License-Identifier: GPL-3.0-or-later
// The bundled demo song: a short electric-piano piece written as MIDI in code.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace DemoSong
{
    /** About 40 seconds of chords, a melody, the sustain pedal and wobble moves, at 96 beats per minute. */
    juce::MidiFile create();
} // namespace DemoSong
