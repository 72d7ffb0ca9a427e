// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParameterTables.h"
#include "PresetManagerModel.h"
#include "PresetTestFiles.h"
#include "TestDataFolders.h"
#include "PluginProcessor.h"
#include "RhodesChannel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
    // Counts what the host would be told.
    struct HostSpy : juce::AudioProcessorListener, juce::ChangeListener
    {
        // Records every host notification in order, as parameter index and normalised value.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes.emplace_back (index, value); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        // Counts change broadcasts. These arrive only once pending messages are dispatched.
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changeMessages; }

        std::vector<std::pair<int, float>> changes;
        int changeMessages = 0;
    };

    struct Fixture : ::testing::Test
    {
        Fixture()
        {
            // The channel configuration is set before prepareToPlay, so the processor prepares for
            // zero inputs and two outputs at 48 kHz with 512-sample blocks.
            processor.setPlayConfigDetails (0, 2, 48000.0, 512);
            processor.prepareToPlay (48000.0, 512);
            processor.addListener (&spy);
            processor.addChangeListener (&spy);
        }

        // The listeners are removed in the destructor body. spy is declared after processor, so it
        // is destroyed first, and it must not still be registered at that point.
        ~Fixture() override
        {
            processor.removeChangeListener (&spy);
            processor.removeListener (&spy);
        }

        // Renders one cleared buffer of the given size through processBlock with the given MIDI,
        // and returns the output.
        juce::AudioBuffer<float> block (int samples, juce::MidiBuffer midi = {}, int channels = 2)
        {
            juce::AudioBuffer<float> buffer (channels, samples);
            buffer.clear();
            processor.processBlock (buffer, midi);
            return buffer;
        }

        float value (int index) { return processor.getParameters()[index]->getValue(); }

        // Delivers queued change messages synchronously. Without this call, a test would read the
        // count before any broadcast had arrived.
        int deliveredChangeMessages()
        {
            processor.dispatchPendingMessages();
            return spy.changeMessages;
        }

        OrvelAudioProcessor processor;
        HostSpy spy;
    };

    // Each pair is a message and its sample position within the block.
    juce::MidiBuffer midiOf (std::initializer_list<std::pair<juce::MidiMessage, int>> events)
    {
        juce::MidiBuffer midi;
        for (const auto& [message, position] : events)
            midi.addEvent (message, position);
        return midi;
    }

    // Writes the floats and then the int32 words, little-endian. Nine floats make 36 bytes, and
    // two words bring that to 44.
    juce::MemoryBlock payload (std::initializer_list<float> values, std::initializer_list<juce::int32> words = {})
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        for (float v : values)
            out.writeFloat (v);
        for (auto w : words)
            out.writeInt (w);
        out.flush();
        return block;
    }
} // namespace

TEST_F (Fixture, AnswersTheHost)
{
    EXPECT_EQ (processor.getName(), "Orvel");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getBusCount (true), 0);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getPresetPostFix(), "orvelpreset");
    // 36 bytes, which is nine parameter floats with no extra words.
    EXPECT_EQ (processor.getHeaderlessPresetSize(), 36);
}

TEST_F (Fixture, AcceptsStereoOutputOnly)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        juce::Array<Set> inputs, outputs;
        bool accepted;
    };
    // Only a single stereo output bus is accepted. Mono, 5.1 and no output bus are refused.
    const Case cases[] = {
        { {}, { Set::stereo() }, true },
        { { Set::stereo() }, { Set::stereo() }, true }, // inputs are not examined
        { {}, { Set::mono() }, false },
        { {}, { Set::create5point1() }, false },
        { {}, {}, false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = c.inputs;
        layout.outputBuses = c.outputs;
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted) << c.outputs.size();
    }
}

TEST_F (Fixture, PublishesTheNineParametersInTableOrder)
{
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), NumParameters);

    // The expected defaults, listed in parameter-table order.
    const float defaults[] = { 0.7f, 0.3f, 0.08f, 0.8f, 0.65f, 0.3f, 0.1f, 0.25f, 0.15f };
    for (int i = 0; i < NumParameters; ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getName (100), Parameters[i].name);
        EXPECT_EQ (p->getParameterID(), Parameters[i].name);
        EXPECT_EQ (parameters[i]->getDefaultValue(), defaults[i]);
        EXPECT_EQ (parameters[i]->getValue(), defaults[i]);
        EXPECT_EQ (p->getNormalisableRange().start, 0.0f);
        EXPECT_EQ (p->getNormalisableRange().end, 1.0f);
        EXPECT_TRUE (p->isAutomatable());
    }
}

TEST_F (Fixture, MappedControllersMoveTheirParameterAndTellTheHost)
{
    struct Case
    {
        int controller, value, parameter;
        float expected;
    };
    // The controller value is divided by 127: 127 gives 1, 0 gives 0, and 64 gives 64/127 ≈ 0.504.
    // Controller 64 and unmapped controllers must leave every parameter alone.
    const Case cases[] = {
        { 91, 127, Air, 1.0f },
        { 7, 0, MainVolume, 0.0f },
        { 81, 64, DriveHigh, 64.0f / 127.0f },
        { 64, 127, -1, 0.0f }, // the pedal, never a parameter
        { 1, 100, -1, 0.0f },  // unmapped
    };

    for (const auto& c : cases)
    {
        spy.changes.clear();
        std::vector<float> before;
        for (int i = 0; i < NumParameters; ++i)
            before.push_back (value (i));

        // MIDI channel 3 is used, so the mapping is expected to work on channels other than 1.
        block (64, midiOf ({ { juce::MidiMessage::controllerEvent (3, c.controller, c.value), 10 } }));

        for (int i = 0; i < NumParameters; ++i)
            EXPECT_EQ (value (i), i == c.parameter ? c.expected : before[static_cast<size_t> (i)]) << c.controller << " " << i;

        // A mapped controller must produce exactly one host notification, with that parameter's
        // index and the new value.
        if (c.parameter >= 0)
        {
            ASSERT_EQ (spy.changes.size(), 1u);
            EXPECT_EQ (spy.changes[0].first, c.parameter);
            EXPECT_EQ (spy.changes[0].second, c.expected);
        }
        else
        {
            EXPECT_TRUE (spy.changes.empty());
        }
    }
}

TEST_F (Fixture, ControllerValueReachesTheEngineFromTheNextBlock)
{
    block (64, midiOf ({ { juce::MidiMessage::controllerEvent (1, 91, 127), 0 } }));
    // Within the block that carries the controller, the engine's real value must not yet be the
    // new one. From the next block on, it must be.
    EXPECT_NEAR (processor.getChannel().getParameterReal (Air).f, 0.245f, 1e-6f);
    block (64);
    EXPECT_NEAR (processor.getChannel().getParameterReal (Air).f, 0.7f, 1e-5f);
}

TEST_F (Fixture, EmptyBlockChangesNothingAndItsNoteIsNeverPlayed)
{
    // Plays one block and clears both peaks, so the empty block's peak check starts from zero.
    block (256);
    processor.readAndResetPeakLeft();
    processor.readAndResetPeakRight();

    juce::AudioBuffer<float> empty (2, 0);
    auto midi = midiOf ({ { juce::MidiMessage::noteOn (1, 60, 1.0f), 0 } });
    // A zero-length buffer must drop its note. The next 512 samples stay silent and no voice is
    // busy, so the note was not carried over.
    processor.processBlock (empty, midi);
    EXPECT_EQ (processor.readAndResetPeakLeft(), 0.0f);

    const auto next = block (512);
    EXPECT_LT (next.getMagnitude (0, 512), 1e-6f);
    EXPECT_EQ (processor.getChannel().getNumBusyVoices(), 0);
}

TEST_F (Fixture, NoteSoundsFromItsSampleOffset)
{
    const auto out = block (512, midiOf ({ { juce::MidiMessage::noteOn (1, 69, 1.0f), 100 } }));
    // Nothing may sound before the note's offset of 100.
    EXPECT_LT (out.getMagnitude (0, 0, 100), 1e-6f);

    int first = -1;
    for (int i = 0; i < 512 && first < 0; ++i)
        if (std::abs (out.getSample (0, i)) > 1e-6f)
            first = i;
    EXPECT_GE (first, 100);
    EXPECT_LE (first, 110); // the band split delays by three samples; the attack starts from zero
    EXPECT_GT (out.getMagnitude (0, 100, 412), 1e-3f);
}

// A key still held and struck again does nothing, with or without the pedal; a key released and struck
// again while the pedal holds its old voice takes a new one.
TEST (ProcessorNotes, AHeldKeyStruckAgainIsNotRetriggered)
{
    using Events = std::vector<std::pair<int, juce::MidiMessage>>; // block, message (at frame 100)
    // Each render uses a fresh processor for 60 blocks, with every event at frame 100 of its
    // block. It appends the left and then the right channel of each block, and returns the samples
    // with the busy voice count at the end.
    const auto render = [] (const Events& events) {
        OrvelAudioProcessor p;
        p.setPlayConfigDetails (0, 2, 48000.0, 512);
        p.prepareToPlay (48000.0, 512);
        std::vector<float> out;
        int busyAtEnd = 0;
        for (int block = 0; block < 60; ++block)
        {
            juce::MidiBuffer midi;
            for (const auto& [at, message] : events)
                if (at == block)
                    midi.addEvent (message, 100);
            juce::AudioBuffer<float> buffer (2, 512);
            buffer.clear();
            p.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
            out.insert (out.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + 512);
        }
        busyAtEnd = p.getChannel().getNumBusyVoices();
        return std::make_pair (out, busyAtEnd);
    };
    const auto on = juce::MidiMessage::noteOn (1, 60, 0.8f);
    const auto off = juce::MidiMessage::noteOff (1, 60);
    const auto pedalDown = juce::MidiMessage::controllerEvent (1, 64, 127);

    const auto plain = render ({ { 0, on }, { 40, off } });
    // Striking the held key again in block 20 must leave every sample identical to the plain case.
    EXPECT_EQ (render ({ { 0, on }, { 20, on }, { 40, off } }).first, plain.first) << "struck again while held";

    const auto pedalled = render ({ { 0, pedalDown }, { 1, on }, { 40, off } });
    EXPECT_EQ (render ({ { 0, pedalDown }, { 1, on }, { 20, on }, { 40, off } }).first, pedalled.first) << "held, pedal down";

    // The key is released in block 10 while the pedal holds its voice, then struck again in block
    // 20. The output must differ, and two voices must be busy.
    const auto restruck = render ({ { 0, pedalDown }, { 1, on }, { 10, off }, { 20, on } });
    EXPECT_NE (restruck.first, pedalled.first);
    EXPECT_EQ (restruck.second, 2) << "released under the pedal and struck again: a new voice beside the old";
}

namespace
{
    // Factory presets on disk: two categories, the values' first entry telling them apart.
    struct FactoryFolders
    {
        // Writes three headered presets under the shared folder. The numeric prefixes on the
        // folders and files set the catalogue order. folders is a member, so it exists before the
        // constructor body runs.
        FactoryFolders()
        {
            const auto factory = juce::File (juce::String (folders.shared.string())).getChildFile ("Factory Presets");
            const std::pair<const char*, float> presets[] = { { "00_Factory Presets/00_INIT.orvelpreset", 0.7f },
                                                              { "01_Keys/00_Warm.orvelpreset", 0.2f },
                                                              { "01_Keys/01_Bright.orvelpreset", 0.9f } };
            for (const auto& [path, volume] : presets)
            {
                auto values = defaultParameterValues();
                // MainVolume and Air take the same per-preset value, which is how the tests tell
                // the presets apart.
                values[MainVolume] = volume;
                values[Air] = volume;
                const auto block = headeredPresetFile (values);
                factory.getChildFile (path).getParentDirectory().createDirectory();
                factory.getChildFile (path).replaceWithData (block.getData(), block.getSize());
            }
        }
        TestDataFolders folders;
    };
} // namespace

// The host's programs are the factory presets in catalogue order; choosing one applies it and selects it.
TEST (ProcessorPrograms, AreTheFactoryPresetsInCatalogueOrder)
{
    const FactoryFolders folders;
    OrvelAudioProcessor p;
    // Program names are expected without the numeric prefix and file extension. Asking for index
    // 3, past the end, gives an empty name.
    ASSERT_EQ (p.getNumPrograms(), 3);
    EXPECT_EQ (p.getProgramName (0), "INIT");
    EXPECT_EQ (p.getProgramName (1), "Warm");
    EXPECT_EQ (p.getProgramName (2), "Bright");
    EXPECT_EQ (p.getProgramName (3), "");

    p.setCurrentProgram (2);
    EXPECT_EQ (p.getCurrentProgram(), 2);
    EXPECT_FLOAT_EQ (p.getParameters()[MainVolume]->getValue(), 0.9f);
    EXPECT_EQ (p.getPresetModel()->getSelectedPreset().title, "Bright");
    EXPECT_TRUE (p.getPresetModel()->getSelectedPreset().valid);

    // Out-of-range indexes must leave the current program and its parameter values untouched.
    for (int outside : { -1, 3, 99 })
    {
        p.setCurrentProgram (outside);
        EXPECT_EQ (p.getCurrentProgram(), 2) << outside;
        EXPECT_FLOAT_EQ (p.getParameters()[MainVolume]->getValue(), 0.9f) << outside;
    }

    // Without factory presets, the one program is the default sound.
    TestDataFolders empty;
    // Built while the empty folders exist, so it finds no factory presets and offers only the INIT
    // program.
    OrvelAudioProcessor bare;
    ASSERT_EQ (bare.getNumPrograms(), 1);
    EXPECT_EQ (bare.getProgramName (0), "INIT");
}

// A MIDI program change picks the n-th factory preset at its frame; out of range does nothing.
TEST (ProcessorPrograms, AMidiProgramChangeAppliesAtItsFrame)
{
    const FactoryFolders folders;
    // Plays a note at frame 0 and any extra events in the first block, then records the left
    // channel of that block and the three that follow. keep lets the caller inspect the instance
    // afterwards.
    const auto render = [] (std::vector<std::pair<int, juce::MidiMessage>> events, OrvelAudioProcessor* keep = nullptr) {
        OrvelAudioProcessor own;
        auto& p = keep != nullptr ? *keep : own;
        p.setPlayConfigDetails (0, 2, 48000.0, 512);
        p.prepareToPlay (48000.0, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
        for (const auto& [at, message] : events)
            midi.addEvent (message, at);
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        p.processBlock (buffer, midi);
        std::vector<float> out;
        for (int block = 0; block < 4; ++block)
        {
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
            buffer.clear();
            juce::MidiBuffer none;
            p.processBlock (buffer, none);
        }
        return out;
    };

    const auto plain = render ({});
    OrvelAudioProcessor changed;
    // The program change at frame 300 picks index 1, the "Warm" preset with value 0.2.
    const auto withChange = render ({ { 300, juce::MidiMessage::programChange (1, 1) } }, &changed);
    EXPECT_TRUE (std::equal (plain.begin(), plain.begin() + 300, withChange.begin())) << "before its frame nothing changes";
    // Samples 0–299 must match the plain render, and samples 300–399 must differ.
    EXPECT_FALSE (std::equal (plain.begin() + 300, plain.begin() + 400, withChange.begin() + 300)) << "from its frame on it does";
    EXPECT_FLOAT_EQ (changed.getParameters()[MainVolume]->getValue(), 0.2f);
    EXPECT_EQ (changed.getCurrentProgram(), 1);
    juce::MemoryBlock state;
    changed.getStateInformation (state);
    // After a program change the state is expected to be 52 bytes, eight more than the 44-byte
    // state another test checks.
    EXPECT_EQ (state.getSize(), 52u) << "a host saving now stores the chosen preset";
    EXPECT_EQ (changed.getPresetModel()->getSelectedPreset().title, "Warm") << "the selection follows on the message thread";

    // Index 3 is past the three presets, so the output must equal the plain render sample for
    // sample.
    EXPECT_EQ (render ({ { 300, juce::MidiMessage::programChange (1, 3) } }), plain) << "out of range: nothing";
}

// The tail a host adds after the last note reaches the point where the engine rests, at every setting.
TEST (ProcessorTail, LastsUntilTheEngineRests)
{
    struct Case
    {
        float air, drive;
    };
    // Each case sets Air and all three drives to one value, from everything off to everything at
    // maximum.
    for (const auto& c : { Case { 0.0f, 0.0f }, Case { 0.3f, 0.25f }, Case { 1.0f, 0.15f }, Case { 1.0f, 1.0f } })
    {
        OrvelAudioProcessor p;
        p.setPlayConfigDetails (0, 2, 48000.0, 512);
        p.prepareToPlay (48000.0, 512);
        p.getParameters()[Air]->setValue (c.air);
        for (int d : { DriveLow, DriveMid, DriveHigh })
            p.getParameters()[d]->setValue (c.drive);
        const double tail = p.getTailLengthSeconds();
        EXPECT_LE (tail, 30.0);

        juce::AudioBuffer<float> buffer (2, 512);
        int blocksAfterRelease = -1;
        // Stops after 8 seconds (750 blocks), or as soon as the post chain rests in a block after
        // the release.
        for (int block = 0; block < 48000 * 8 / 512 && ! (blocksAfterRelease > 0 && p.getChannel().getPostChain().isResting()); ++block)
        {
            juce::MidiBuffer midi;
            // Thirty-two notes, 30 to 92 in steps of 2. They start in block 0 and are released in
            // block 94; the MIDI is cleared in every other block.
            for (int k = 0; k < 32; ++k)
                midi.addEvent (block == 0 ? juce::MidiMessage::noteOn (1, 30 + 2 * k, 1.0f) : juce::MidiMessage::noteOff (1, 30 + 2 * k), 0);
            if (block != 0 && block != 94)
                midi.clear();
            // The count starts at -1, so the release block itself counts as 0 and only the blocks
            // after it add up.
            blocksAfterRelease += block >= 94 ? 1 : 0;
            buffer.clear();
            p.processBlock (buffer, midi);
        }
        ASSERT_TRUE (p.getChannel().getPostChain().isResting()) << c.air << ", " << c.drive;
        // The measured time must lie within half a second below the reported tail. For example, 47
        // blocks is 47 × 512 / 48000 ≈ 0.501 s.
        EXPECT_LE (blocksAfterRelease * 512 / 48000.0, tail) << c.air << ", " << c.drive;
        EXPECT_GE (blocksAfterRelease * 512 / 48000.0, tail - 0.5) << "not much longer than it takes";
    }
}

TEST_F (Fixture, MonoBufferGetsTheLeftChannelAndEqualPeaks)
{
    // With a one-channel buffer, both peaks must equal the magnitude of the left channel that was
    // rendered.
    juce::AudioBuffer<float> mono (1, 512);
    mono.clear();
    auto midi = midiOf ({ { juce::MidiMessage::noteOn (1, 48, 0.9f), 0 } });
    processor.processBlock (mono, midi);

    const float left = processor.readAndResetPeakLeft();
    const float right = processor.readAndResetPeakRight();
    EXPECT_GT (left, 1e-3f);
    EXPECT_EQ (left, right);
    EXPECT_EQ (left, mono.getMagnitude (0, 0, 512));
}

TEST_F (Fixture, StereoPeaksRiseUntilTheEditorReadsThem)
{
    block (512, midiOf ({ { juce::MidiMessage::noteOn (1, 60, 1.0f), 0 } }));
    const float first = processor.readAndResetPeakLeft();
    EXPECT_GT (first, 0.0f);
    // Reading the left peak resets only the left one. The right peak still holds its value.
    EXPECT_EQ (processor.readAndResetPeakLeft(), 0.0f);
    EXPECT_GT (processor.readAndResetPeakRight(), 0.0f);
}

TEST (ProcessorRampTest, ParameterJumpIsHeardAsAStraightRampAcrossTheNextBlock)
{
    // Two instances, built one after the other (so their reverbs have the same size), play the same note;
    // one has the volume at 1 throughout, the other jumps there from 0.
    OrvelAudioProcessor jumping, steady;
    for (auto* p : { &jumping, &steady })
    {
        p->setPlayConfigDetails (0, 2, 48000.0, 512);
        p->prepareToPlay (48000.0, 512);
    }

    auto& volume = *jumping.getParameters()[MainVolume];
    volume.setValue (0.0f);
    steady.getParameters()[MainVolume]->setValue (1.0f);

    juce::AudioBuffer<float> a (2, 512), b (2, 512);
    // In round 0 both instances get the note. In round 1 neither gets MIDI, and only jumping has
    // its volume set from 0 to 1.
    for (int round = 0; round < 2; ++round)
    {
        a.clear();
        b.clear();
        auto m1 = midiOf ({ { juce::MidiMessage::noteOn (1, 57, 1.0f), 0 } });
        auto m2 = m1;
        if (round == 1)
        {
            m1.clear();
            m2.clear();
            volume.setValue (1.0f); // the jump
        }
        jumping.processBlock (a, m1);
        steady.processBlock (b, m2);
    }

    // During the ramp block (after a first block that settles at volume 0): out = steady × (i + 1) / 512.
    int checked = 0;
    for (int i = 0; i < 512; i += 7)
    {
        // Skips samples where the steady output is near zero, because dividing by them would blow
        // up the ratio.
        if (std::abs (b.getSample (0, i)) < 1e-3f)
            continue;
        // The gain reaches (i + 1)/512 at sample i, so for example sample 255 is expected at
        // 256/512 = 0.5.
        const float expected = static_cast<float> (i + 1) / 512.0f;
        EXPECT_NEAR (a.getSample (0, i) / b.getSample (0, i), expected, 2e-3f) << i;
        ++checked;
    }
    // Samples are taken every 7, which gives 74 positions from 0 to 511. At least 30 of them must
    // be loud enough to check.
    EXPECT_GT (checked, 30);
}

TEST_F (Fixture, StateIsFortyFourBytesAndRoundTripsBitForBit)
{
    // Values close to the range ends and 1e-7 make any rounding on the way out or back in visible.
    const float odd[] = { 0.123456f, 0.9999999f, 0.0f, 1.0f, 0.5f, 0.3333333f, 0.7777f, 1e-7f, 0.25f };
    for (int i = 0; i < NumParameters; ++i)
        processor.getParameters()[i]->setValue (odd[i]);

    juce::MemoryBlock host, preset;
    processor.getStateInformation (host);
    processor.getStateInformation (preset, true);
    // Nine floats plus two int32 words. The call with true must produce exactly the same bytes.
    ASSERT_EQ (host.getSize(), 44u);
    EXPECT_EQ (preset, host);

    OrvelAudioProcessor other;
    other.setStateInformation (host.getData(), static_cast<int> (host.getSize()));
    for (int i = 0; i < NumParameters; ++i)
    {
        const float restored = other.getParameters()[i]->getValue();
        // memcmp compares bit patterns, so even a one-ulp difference fails.
        EXPECT_EQ (std::memcmp (&restored, &odd[i], 4), 0) << i;
    }
}

// Hosts show and type the values in the window's units; the normalised value they store is untouched.
TEST_F (Fixture, HostTextsAreTheWindowsUnitsAndParseBack)
{
    struct Case
    {
        int index;
        float normalised;
        const char* text;
    };
    // Volume text follows gain = normalised × 1.5: 2/3 gives gain 1, which is 0.00 dB, and 1 gives
    // 20·log10 1.5 ≈ 3.52 dB. Wobble speed is 0.01 + 5.99 × normalised Hz.
    const Case cases[] = {
        { MainVolume, 0.0f, "-inf dB" }, { MainVolume, 2.0f / 3.0f, "0.00 dB" }, { MainVolume, 1.0f, "3.52 dB" },
        { WobbleSpeed, 0.0f, "0.01 Hz" }, { WobbleSpeed, 1.0f, "6.00 Hz" },    { Air, 0.5f, "50%" },
        { DriveLow, 0.005f, "0.50%" },    { SustainLength, 1.0f, "100%" },
    };
    for (const auto& c : cases)
    {
        auto& p = *processor.getParameters()[c.index];
        EXPECT_EQ (p.getText (c.normalised, 100), c.text) << c.index;
        EXPECT_NEAR (p.getValueForText (c.text), c.normalised, 2e-3f) << c.text;
    }

    const struct
    {
        int index;
        const char* typed;
        float normalised;
    } typed[] = {
        { MainVolume, "-6 dB", 0.501187f / 1.5f }, { MainVolume, "-inf", 0.0f }, { MainVolume, "+20 dB", 1.0f },
        { WobbleSpeed, "3 Hz", 2.99f / 5.99f },     { WobbleSpeed, "0.003 kHz", 2.99f / 5.99f },
        { Air, "25 %", 0.25f },                     { Air, "250%", 1.0f },    { Air, "-5", 0.0f },
        { Air, "loud", Parameters[Air].defaultValue }, // no number: the value stays
    };
    for (const auto& t : typed)
        EXPECT_NEAR (processor.getParameters()[t.index]->getValueForText (t.typed), t.normalised, 1e-5f) << t.typed;
}

// Whatever a host sets, the value stays a number in 0–1.
TEST_F (Fixture, HostValuesStayFiniteAndInRange)
{
    auto& volume = *processor.getParameters()[MainVolume];
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN must keep the current value of 0.7. Infinities and values outside 0–1 are clamped to the
    // nearer end.
    const std::pair<float, float> cases[] = { { nan, 0.7f }, { inf, 1.0f }, { -inf, 0.0f }, { 2.0f, 1.0f }, { -1.0f, 0.0f }, { 0.25f, 0.25f } };
    for (const auto& [set, expected] : cases)
    {
        volume.setValueNotifyingHost (set);
        EXPECT_EQ (volume.getValue(), expected) << set;
        // Resets to 0.7 after every case, so each case starts from the same value.
        volume.setValue (0.7f);
    }

    juce::MemoryBlock state;
    volume.setValueNotifyingHost (nan);
    processor.getStateInformation (state);
    // The NaN must not reach the saved state; the MainVolume float still holds 0.7.
    EXPECT_EQ (static_cast<const float*> (state.getData())[MainVolume], 0.7f);
}

TEST_F (Fixture, RestoreRules)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
        bool changeMessage;
        float expectedFirst;
        float expectedSecond;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // These cases expect index 3 to be accepted, while 9 and -1 are not, and a non-zero reserved
    // word is refused. In those refused cases the values still load but no change message is sent.
    const Case cases[] = {
        { "bare 36-byte preset", payload ({ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f }), true, 0.1f, 0.2f },
        { "44 bytes", payload ({ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f }, { 3, 0 }), true, 0.1f, 0.2f },
        { "auxiliary index 9", payload ({ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f }, { 9, 0 }), false, 0.1f, 0.2f },
        { "reserved word 1", payload ({ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f }, { 0, 1 }), false, 0.1f, 0.2f },
        { "negative index", payload ({ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f }, { -1, 0 }), false, 0.1f, 0.2f },
        // Fewer bytes than the nine values: unreadable, nothing changes (the instrument is not silenced).
        { "empty", juce::MemoryBlock(), false, 0.7f, 0.3f },
        { "seven bytes", payload ({ 0.5f }, {}), false, 0.7f, 0.3f },
        { "eight values", payload ({ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f }), false, 0.7f, 0.3f },
        { "out of range values are clamped", payload ({ 7.0f, -3.0f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f }), true, 1.0f, 0.0f },
        { "NaN and infinity", payload ({ nan, inf, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f }), true, 0.7f, 0.3f },
    };

    for (const auto& c : cases)
    {
        OrvelAudioProcessor fresh;
        HostSpy listener;
        fresh.addChangeListener (&listener);

        auto data = c.data;
        // payload ({ 0.5f }) is four bytes; resizing to 7 pads it with zeros.
        if (juce::String (c.what) == "seven bytes")
            data.setSize (7, true);

        fresh.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
        // Delivers the queued change message, if any, before it is counted.
        fresh.dispatchPendingMessages();

        EXPECT_EQ (listener.changeMessages, c.changeMessage ? 1 : 0) << c.what;
        EXPECT_EQ (fresh.getParameters()[0]->getValue(), c.expectedFirst) << c.what;
        EXPECT_EQ (fresh.getParameters()[1]->getValue(), c.expectedSecond) << c.what;
        fresh.removeChangeListener (&listener);
    }
}

TEST_F (Fixture, ForeignWordsKeepTheAuxiliaryIndex)
{
    // Words { 5, 0 } set auxiliary index 5. The later words { 2, 7 } have a non-zero reserved
    // word, so the index must stay at 5.
    auto good = payload ({ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f }, { 5, 0 });
    processor.setStateInformation (good.getData(), static_cast<int> (good.getSize()));
    EXPECT_EQ (processor.getAuxiliaryIndex(), 5);

    auto foreign = payload ({ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f }, { 2, 7 });
    processor.setStateInformation (foreign.getData(), static_cast<int> (foreign.getSize()));
    EXPECT_EQ (processor.getAuxiliaryIndex(), 5);

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // The int32 slots 9 and 10 are bytes 36–43, right after the nine floats.
    EXPECT_EQ (static_cast<const juce::int32*> (state.getData())[9], 5);
    EXPECT_EQ (static_cast<const juce::int32*> (state.getData())[10], 0);
}

TEST_F (Fixture, LocalNotesPlayAtTheStartOfTheNextBlock)
{
    // A local note is queued and plays from the start of the next rendered block.
    processor.localNoteOn (64, 0.8f);
    const auto out = block (256);
    EXPECT_GT (out.getMagnitude (0, 0, 256), 1e-3f);
    EXPECT_EQ (processor.getChannel().getNumBusyVoices(), 1);

    processor.localNoteOff (64, 0.0f);
    // 4800 samples, a tenth of a second, are expected to free the released voice.
    block (48000 / 10);
    EXPECT_EQ (processor.getChannel().getNumBusyVoices(), 0);
}

TEST_F (Fixture, OddMidiIsHarmless)
{
    juce::MidiBuffer midi;
    // Tests a SysEx message, a note-on with data bytes above 127, a controller number above 127, a
    // note beyond the block and a pitch wheel. None may start a voice or move a parameter.
    const juce::uint8 sysex[] = { 0xf0, 0x7e, 0x7f, 0x09, 0x01, 0xf7 };
    midi.addEvent (sysex, sizeof (sysex), 0);
    const juce::uint8 badData[] = { 0x90, 0xff, 0xff };
    midi.addEvent (badData, 3, 1);
    const juce::uint8 badController[] = { 0xb0, 0xc0, 0x7f };
    midi.addEvent (badController, 3, 2);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 100000); // beyond the block: never played
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 0), 5);

    block (64, midi);
    block (64);
    EXPECT_EQ (processor.getChannel().getNumBusyVoices(), 0);
    for (int i = 0; i < NumParameters; ++i)
        EXPECT_EQ (value (i), Parameters[i].defaultValue);
}

TEST_F (Fixture, NonsenseSampleRatesAreIgnored)
{
    // Zero, negative, NaN and infinite rates must all be ignored, leaving the 48 kHz set by the
    // fixture.
    for (double rate : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        processor.prepareToPlay (rate, 512);
    EXPECT_EQ (processor.getChannel().getSamplerate(), 48000.0);

    const auto out = block (512, midiOf ({ { juce::MidiMessage::noteOn (1, 60, 1.0f), 0 } }));
    EXPECT_GT (out.getMagnitude (0, 0, 512), 1e-3f);
    // Every output sample must be finite after the invalid rates were offered.
    for (int i = 0; i < 512; ++i)
        ASSERT_TRUE (std::isfinite (out.getSample (0, i)));
}
