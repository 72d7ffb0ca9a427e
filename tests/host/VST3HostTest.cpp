// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the VST3 bundle just built, as a DAW would, through JUCE's plug-in hosting.
#include "TestDataFolders.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include "DesktopWindow.h"


#include <atomic>
#include <cstring>
#include <thread>

namespace
{
    // Shared by loading and by render(), so the instance is prepared for exactly the block size it
    // is given.
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    // Takes the first description found in the bundle; returns null when there is none or when
    // creation fails. On success the instance is prepared with no inputs and two outputs.
    std::unique_ptr<juce::AudioPluginInstance> loadOrvel()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, ORVEL_VST3_PATH);
        if (types.isEmpty())
            return nullptr;

        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], rate, blockSize, error);
        if (instance != nullptr)
        {
            instance->enableAllBuses();
            instance->setPlayConfigDetails (0, 2, rate, blockSize);
            instance->prepareToPlay (rate, blockSize);
        }
        return instance;
    }

    // Linear search by a name of up to 100 characters; null when no parameter matches.
    juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& p, const juce::String& name)
    {
        for (auto* parameter : p.getParameters())
            if (parameter->getName (100) == name)
                return parameter;
        return nullptr;
    }

    // JUCE's VST3 host wraps the plug-in's component state in XML behind an eight-byte tag; unwrap it.
    juce::MemoryBlock componentState (const juce::MemoryBlock& hostState)
    {
        juce::MemoryBlock result;
        // A state of eight bytes or less holds no XML; an empty block, as for unparsable XML or a
        // missing IComponent child, makes the callers' size checks fail.
        if (hostState.getSize() <= 8)
            return result;
        const auto xml = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (hostState.getData()) + 8,
                                                                 static_cast<int> (hostState.getSize()) - 8));
        if (xml != nullptr)
            if (auto* component = xml->getChildByName ("IComponent"))
                result.fromBase64Encoding (component->getAllSubText().trim());
        return result;
    }

    // Runs the message loop for 50 ms so that notifications posted asynchronously, such as
    // parameter changes, are delivered before the test reads values back.
    void pumpMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

    struct VST3HostTest : ::testing::Test
    {
        void SetUp() override
        {
            instance = loadOrvel();
            ASSERT_NE (instance, nullptr) << "cannot load " << ORVEL_VST3_PATH;
        }

        // Resources are released before the instance is destroyed, mirroring prepareToPlay in
        // loadOrvel.
        void TearDown() override
        {
            if (instance != nullptr)
                instance->releaseResources();
            instance.reset();
        }

        // Renders one block from a cleared stereo buffer, so any nonzero sample comes from the
        // plug-in.
        juce::AudioBuffer<float> render (juce::MidiBuffer midi = {})
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            buffer.clear();
            instance->processBlock (buffer, midi);
            return buffer;
        }

        std::unique_ptr<juce::AudioPluginInstance> instance;
    };
} // namespace

TEST_F (VST3HostTest, IdentifiesItselfWithOneStereoOutputAndMidiIn)
{
    EXPECT_EQ (instance->getName(), "Orvel");
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getBusCount (true), 0);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getBus (false, 0)->getNumberOfChannels(), 2);
    EXPECT_TRUE (instance->getPluginDescription().isInstrument);
    EXPECT_EQ (instance->getPluginDescription().manufacturerName, "Orbandale");
}

TEST_F (VST3HostTest, PublishesNineParametersWithTheirDefaults)
{
    const char* names[] = { "Main Volume", "Wobble Speed", "Wobble Amplitude", "Wobble L/R Phase Offset", "Sustain Length",
                            "Air", "Drive Low", "Drive Mid", "Drive High" };
    const float defaults[] = { 0.7f, 0.3f, 0.08f, 0.8f, 0.65f, 0.3f, 0.1f, 0.25f, 0.15f };

    for (int i = 0; i < 9; ++i)
    {
        auto* p = parameterNamed (*instance, names[i]);
        ASSERT_NE (p, nullptr) << names[i];
        EXPECT_NEAR (p->getValue(), defaults[i], 1e-6f) << names[i];
        EXPECT_NEAR (p->getDefaultValue(), defaults[i], 1e-6f) << names[i];
        EXPECT_TRUE (p->isAutomatable()) << names[i];
    }
}

TEST_F (VST3HostTest, NoteSoundsFromItsSampleOffset)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, 1.0f), 100);
    const auto out = render (midi);
    // getMagnitude takes a start and a sample count: samples 0–99 must be silent, and the 412
    // samples from 100 to 511 must sound.
    EXPECT_LT (out.getMagnitude (0, 0, 100), 1e-6f);
    EXPECT_GT (out.getMagnitude (0, 100, blockSize - 100), 1e-3f);
    EXPECT_GT (out.getMagnitude (1, 100, blockSize - 100), 1e-3f);
}

TEST_F (VST3HostTest, ControllerNinetyOneMovesAirAndTheHostCanReadIt)
{
    // The plug-in reports the change to the host in its output parameter changes; JUCE's own VST3 host
    // only passes those on to the plug-in's edit controller, so read the value back as a host does when it
    // saves the project: from the state, whose payload starts with the nine normalised values.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 91, 127), 0);
    render (midi);
    // A second block, plus the message pump, gives the change time to reach the state.
    render();
    pumpMessages();

    juce::MemoryBlock state;
    instance->getStateInformation (state);
    const auto payload = componentState (state);
    ASSERT_GE (payload.getSize(), 44u);
    float air = 0.0f;
    // Air is the sixth of the nine values, so its float starts at byte 5 × 4 = 20; memcpy avoids
    // alignment and aliasing trouble, and the float is read in host byte order.
    std::memcpy (&air, static_cast<const char*> (payload.getData()) + 5 * 4, 4);
    EXPECT_EQ (air, 1.0f);
}

TEST_F (VST3HostTest, StateSurvivesASaveAndRestore)
{
    auto* air = parameterNamed (*instance, "Air");
    auto* drive = parameterNamed (*instance, "Drive High");
    ASSERT_TRUE (air != nullptr && drive != nullptr);

    // Values unlike the defaults and unlike the 0.5 set later, so a restore is distinguishable
    // from both.
    air->setValueNotifyingHost (0.125f);
    drive->setValueNotifyingHost (0.875f);
    pumpMessages();

    juce::MemoryBlock state;
    instance->getStateInformation (state);
    EXPECT_GE (state.getSize(), 44u);

    air->setValueNotifyingHost (0.5f);
    drive->setValueNotifyingHost (0.5f);
    pumpMessages();

    instance->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    pumpMessages();
    EXPECT_NEAR (air->getValue(), 0.125f, 1e-6f);
    EXPECT_NEAR (drive->getValue(), 0.875f, 1e-6f);
}

namespace
{
    // The host's state with the plug-in's component state replaced by other bytes.
    juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component)
    {
        // Assumes the state is longer than its eight-byte tag. The IComponent text is replaced by
        // the base64 of the new bytes, and copyXmlToBinary wraps the XML again. Returns empty when
        // there is no IComponent.
        auto xml = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (hostState.getData()) + 8,
                                                           static_cast<int> (hostState.getSize()) - 8));
        juce::MemoryBlock result;
        if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
            return result;
        xml->getChildByName ("IComponent")->deleteAllTextElements();
        xml->getChildByName ("IComponent")->addTextElement (component.toBase64Encoding());
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return result;
    }

    // A payload followed by JUCE's private section: eight zero bytes, the section, its size and the tag.
    juce::MemoryBlock withPrivateSection (size_t payloadBytes, juce::uint64 claimedSize)
    {
        // For 44 payload bytes: 11 floats (44 bytes), 8 zero bytes, the 8-byte size and the
        // 15-byte tag, 75 bytes in all.
        juce::MemoryOutputStream out;
        for (size_t i = 0; i < payloadBytes / 4; ++i)
            out.writeFloat (0.5f);
        out.writeInt64 (0);
        out.writeInt64 (static_cast<juce::int64> (claimedSize));
        out.write ("JUCEPrivateData", 15);
        return out.getMemoryBlock();
    }
} // namespace

// A state whose trailing private section claims more bytes than the state holds is corrupt: it is not applied
// and nothing is read outside it (JUCE's wrapper used to wrap the size round and crash the host).
TEST_F (VST3HostTest, CorruptStateIsRefusedAndChangesNothing)
{
    auto* air = parameterNamed (*instance, "Air");
    ASSERT_NE (air, nullptr);
    air->setValueNotifyingHost (0.125f);
    pumpMessages();
    juce::MemoryBlock good;
    instance->getStateInformation (good);

    // Sizes that overflow, a size far past the end, a size one byte past the payload and the zeros
    // (44 + 8 + 1 = 53), a section with no payload, and states too short to hold a section at all.
    const juce::MemoryBlock components[] = {
        withPrivateSection (44, 0xffffffffffff0000ull), withPrivateSection (44, 1ull << 40), withPrivateSection (44, 44 + 8 + 1),
        withPrivateSection (0, 100), withPrivateSection (0, 0xffffffffffffffffull),
        juce::MemoryBlock (), juce::MemoryBlock ("abc", 3),
    };
    for (const auto& component : components)
    {
        const auto state = withComponentState (good, component);
        // Asserted, so that a failed rebuild of the host state is not mistaken for a refused one.
        ASSERT_GT (state.getSize(), 0u);
        instance->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        pumpMessages();
        // Air must keep 0.125 after each bad state, and a note must still sound.
        EXPECT_NEAR (air->getValue(), 0.125f, 1e-6f) << component.getSize() << " bytes";
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
        EXPECT_GT (render (midi).getMagnitude (0, 0, blockSize), 1e-3f);
    }
}

namespace
{
    /** Plays blocks on a thread of its own, as a host's audio thread does, until it is destroyed. */
    struct AudioThread
    {
        // `thread` is declared last, and members are initialised in declaration order, so the loop
        // starts only after `plugin`, `stop` and `blocks` exist.
        explicit AudioThread (juce::AudioPluginInstance& p)
            : plugin (p), thread ([this] {
                  juce::AudioBuffer<float> buffer (2, blockSize);
                  for (int block = 0; ! stop.load(); ++block)
                  {
                      juce::MidiBuffer midi;
                      // A note-on every 40 blocks, with pitches cycling through 48–71.
                      if (block % 40 == 0)
                          midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block % 24, 0.8f), 0);
                      buffer.clear();
                      // Each block runs under the plug-in's callback lock, as a host's audio
                      // thread does, so message-thread calls that take the same lock never overlap
                      // a block.
                      const juce::ScopedLock lock (plugin.getCallbackLock());
                      plugin.processBlock (buffer, midi);
                      ++blocks;
                  }
              })
        {
        }

        // Stops the loop and joins before the members go, so the thread never touches a destroyed
        // object.
        ~AudioThread()
        {
            stop = true;
            thread.join();
        }

        juce::AudioPluginInstance& plugin;
        std::atomic<bool> stop { false };
        std::atomic<int> blocks { 0 };
        std::thread thread;
    };
} // namespace

TEST_F (VST3HostTest, OpensItsWindowWhileAudioPlays)
{
    AudioThread audio (*instance);
    {
        auto* editor = instance->createEditorIfNeeded();
        ASSERT_NE (editor, nullptr);
        PluginWindow window (editor);
        pumpMessages();
        // The editor must open at 1024 × 335 while blocks keep running.
        EXPECT_EQ (editor->getWidth(), 1024);
        EXPECT_EQ (editor->getHeight(), 335);
        EXPECT_TRUE (window.isOnDesktop());
        pumpMessages();
    }
    pumpMessages();
    // Audio kept running while the window opened and closed.
    EXPECT_GT (audio.blocks.load(), 0);
}

// Under the sanitizer build, leak checking reports anything an opened and closed window leaves behind.
TEST_F (VST3HostTest, OpensAndClosesFiftyTimes)
{
    AudioThread audio (*instance);
    for (int i = 0; i < 50; ++i)
    {
        auto* editor = instance->createEditorIfNeeded();
        ASSERT_NE (editor, nullptr) << i;
        {
            PluginWindow window (editor);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        // After the window is gone the instance holds no editor, so each pass creates a new one.
        EXPECT_EQ (instance->getActiveEditor(), nullptr) << i;
    }
}

int main (int argc, char** argv)
{
    // X errors are ignored before JUCE's GUI starts; the folders are made before the initialiser,
    // so they outlive JUCE and every test.
    ignoreXErrors();
    const TestDataFolders folders;
    const juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
