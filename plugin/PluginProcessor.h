// SPDX-License-Identifier: GPL-3.0-or-later
// The Orvel instrument processor: nine parameters, the electric-piano engine, block processing and state.
#pragma once

#include "DrapelAudioProcessor.h"
#include "DrapelParameter.h"
#include "ParameterTables.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class RhodesChannel;

/** One plug-in instance of the 32-voice electric piano. */
class OrvelAudioProcessor : public DrapelAudioProcessor, private juce::Timer
{
public:
    OrvelAudioProcessor();
    ~OrvelAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Orvel"; }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using DrapelAudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;

    /** From the last note's release until the sound has ended and the engine rests, at the current settings:
        hosts that extend an export by the tail keep the reverb. */
    double getTailLengthSeconds() const override;

    //==============================================================================
    juce::String& getPresetPostFix() override { return presetPostFix; }
    juce::String& getPresetiOSGroup() override { return presetGroup; }
    int getHeaderlessPresetSize() const override { return 36; }

    void getStateInformation (juce::MemoryBlock& destination, bool isPreset) override;
    void setStateInformation (const void* data, int sizeInBytes, bool isPreset) override;
    using DrapelAudioProcessor::getStateInformation;
    using DrapelAudioProcessor::setStateInformation;

    void localNoteOn (int note, float velocity) override;
    void localNoteOff (int note, float velocity) override;

    //==============================================================================
    // The host's programs are the factory presets in catalogue order (INIT first); a MIDI program change picks
    // one too. Safe on any thread: the values come from a table read with the catalogue, and the catalogue's
    // selection (and the window) follow on the message thread.
    int getNumPrograms() override;
    int getCurrentProgram() override { return currentProgram.load (std::memory_order_relaxed); }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;

    /** The title of the category a program's factory preset is in. */
    juce::String getProgramCategory (int index) const;

    //==============================================================================
    /** The parameter of an index (0–8), as the host sees it. */
    DrapelParameter* getParameterObject (int index) const { return parameters[static_cast<size_t> (index)]; }

    /** The parameter index a MIDI controller moves, or −1. */
    int getParameterForController (int controller) const noexcept;

    /** The engine (for tests and tools). */
    RhodesChannel& getChannel() noexcept { return *channel; }

    int getAuxiliaryIndex() const noexcept { return auxiliaryIndex.load (std::memory_order_relaxed); }

    /** Size of a state payload without and with the catalogue selection. */
    static constexpr int statePayloadSize = 44;
    static constexpr int stateWithSelectionSize = 52;

private:
    static void lockFunc (bool lock, void* processor);

    /** A factory preset as a program: its place in the catalogue and its nine values. */
    struct FactoryProgram
    {
        juce::String title, categoryTitle;
        int categoryIndex = 0, presetIndex = 0;
        std::array<float, NumParameters> values {};
    };

    /** Reads the factory presets' values, in catalogue order (message thread, once). */
    void loadFactoryPrograms();

    /** Sets the host parameters to a program's values and has the selection follow (any thread). */
    void applyProgram (int index);

    /** A program change at this frame of a block (audio thread): the engine takes the values at once. */
    void applyProgramNow (int index);

    /** Renders frames start to end of a block with its MIDI events first to last (offsets from start). */
    void renderPart (juce::MidiBufferIterator first, juce::MidiBufferIterator last, int start, int end, float* left, float* right);

    /** The catalogue's selection follows a program chosen on another thread. */
    void timerCallback() override;
    void selectPendingProgram();

    /** Parameter i through the host-facing interface (normalised get and set). */
    juce::AudioProcessorParameter& hostParameter (int index) const { return *parameters[static_cast<size_t> (index)]; }

    /** Sets a host parameter from a normalised value and tells the host. */
    void setParameterFromOutside (int index, float normalised);

    std::array<int, 128> ccToParameter;
    std::unique_ptr<RhodesChannel> channel;
    std::array<DrapelParameter*, NumParameters> parameters {};
    // A host may save state on one thread while restoring it on another: plain atomic words.
    std::atomic<juce::int32> auxiliaryIndex { 0 };
    std::atomic<juce::int32> reservedWord { 0 };
    std::vector<FactoryProgram> factoryPrograms;
    std::atomic<int> currentProgram { 0 };
    std::atomic<int> pendingSelection { -1 };
    juce::String presetPostFix { "orvelpreset" };
    juce::String presetGroup { "group.com.orbandale.orvel" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvelAudioProcessor)
};
