// SPDX-License-Identifier: GPL-3.0-or-later
// processBlock must not touch the heap after warm-up: this binary counts every allocation it makes.
#include "TestDataFolders.h"
#include "ParameterTables.h"
#include "PluginProcessor.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>




// Only the blocks after the first are counted, so one-off allocations on the first call to
// processBlock do not fail the test.
TEST (ProcessorRealtimeTest, ProcessBlockAllocatesNothingAfterWarmUp)
{
    const TestDataFolders folders;
    OrvelAudioProcessor processor;
    // No inputs and two outputs, matching the 2-channel, 256-frame buffer that every block is
    // processed in.
    processor.setPlayConfigDetails (0, 2, 44100.0, 256);
    processor.prepareToPlay (44100.0, 256);

    // Every block's MIDI is built before counting starts: note storms, the pedal, mapped controllers.
    std::vector<juce::MidiBuffer> blocks (120);
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        auto& midi = blocks[b];
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, b % 3 == 0 ? 127 : 0), 0);
        for (int k = 0; k < 48; ++k)
        {
            // Spreads 48 notes over the keyboard and shifts them each block: b = 1, k = 2 gives (7
            // + 10) % 128 = 17. Every fourth event is a note-off, and offsets k * 5 reach at most
            // 235, inside the 256-frame block.
            const int note = static_cast<int> ((b * 7 + static_cast<size_t> (k) * 5) % 128);
            midi.addEvent (k % 4 == 3 ? juce::MidiMessage::noteOff (1, note) : juce::MidiMessage::noteOn (1, note, 0.8f), k * 5);
        }
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 91, static_cast<int> (b % 128)), 30);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, static_cast<int> ((b * 13) % 128)), 60);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, static_cast<int> (b * 100)), 90);
        midi.addEvent (juce::MidiMessage::programChange (1, static_cast<int> (b % 20)), 200); // within and beyond the programs
    }

    juce::AudioBuffer<float> buffer (2, 256);
    // This block runs before the counting scope opens, so whatever the first call allocates is not
    // counted.
    processor.processBlock (buffer, blocks[0]); // warm-up

    long allocations = 0;
    {
        // Zeroes the count and turns counting on; counting stops when the scope closes after the
        // loop.
        const AllocationCounter::Scope counter;
        for (size_t b = 1; b < blocks.size(); ++b)
        {
            // Every parameter moves each block through 0, 0.25, 0.5, 0.75 and 1: b = 1, i = 2
            // gives 3 / 4 = 0.75.
            for (int i = 0; i < NumParameters; ++i)
                processor.getParameters()[i]->setValue (static_cast<float> ((b + static_cast<size_t> (i)) % 5) / 4.0f);
            processor.processBlock (buffer, blocks[b]);
        }
        allocations = counter.count();
    }

    EXPECT_EQ (allocations, 0);
}
