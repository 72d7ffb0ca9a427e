// SPDX-License-Identifier: GPL-3.0-or-later
// Framework base of the maker's instruments: host answers, peak meters, the preset catalogue and state hooks.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class PresetManagerModel;

/** The generic half of an instrument processor; the instrument fills in its state and notes. */
class DrapelAudioProcessor : public juce::AudioProcessor, public juce::ChangeBroadcaster
{
public:
    explicit DrapelAudioProcessor (const BusesProperties& buses);
    ~DrapelAudioProcessor() override;

    //==============================================================================
    /** The preset file-name suffix. */
    virtual juce::String& getPresetPostFix() = 0;

    /** The shared application-group identifier of the maker's instruments. */
    virtual juce::String& getPresetiOSGroup() = 0;

    /** The size of an old preset file without header (accepted as a bare payload). */
    virtual int getHeaderlessPresetSize() const { return 4919; }

    /** Appends the state payload (preset mode leaves out the catalogue selection). */
    virtual void getStateInformation (juce::MemoryBlock& destination, bool isPreset);

    /** Restores a state payload (preset mode leaves the catalogue selection alone). */
    virtual void setStateInformation (const void* data, int sizeInBytes, bool isPreset);

    /** A note from an on-screen keyboard; takes the queue lock. */
    virtual void localNoteOn (int note, float velocity);

    /** Its release. */
    virtual void localNoteOff (int note, float velocity);

    //==============================================================================
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    //==============================================================================
    /** Largest output magnitude since the last read; the editor reads and resets it. */
    float readAndResetPeakLeft() noexcept { return peakLeft.exchange (0.0f, std::memory_order_relaxed); }
    float readAndResetPeakRight() noexcept { return peakRight.exchange (0.0f, std::memory_order_relaxed); }

    /** The preset catalogue, or null when there is none. */
    PresetManagerModel* getPresetModel() const noexcept { return presetModel.get(); }

protected:
    /** Creates the preset catalogue from this instrument's preset answers (call from the derived constructor,
        once its preset strings are set); the catalogue lives until this base is destroyed. */
    void createPresetModel (const juce::String& productName);

    /** Raises the meters to a block's peaks (audio thread). */
    void raisePeaks (float left, float right) noexcept
    {
        if (left > peakLeft.load (std::memory_order_relaxed))
            peakLeft.store (left, std::memory_order_relaxed);
        if (right > peakRight.load (std::memory_order_relaxed))
            peakRight.store (right, std::memory_order_relaxed);
    }

    std::unique_ptr<PresetManagerModel> presetModel;
    std::atomic<float> peakLeft { 0.0f };
    std::atomic<float> peakRight { 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrapelAudioProcessor)
};
