// SPDX-License-Identifier: GPL-3.0-or-later
// A JACK MIDI input port for the standalone app, with libjack loaded at run time.
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <memory>

/** Opens a JACK client of its own ("<name> MIDI") with one MIDI input port, so a JACK (or PipeWire) user can
    route a keyboard or sequencer to the app. Short messages arriving there are passed, lock-free, to the audio
    device's callback, which hands them to a MIDI collector at the start of its next block. Without libjack or a
    running server nothing is opened and the app plays on as before. */
class JackMidiInput : public juce::AudioIODeviceCallback
{
public:
    JackMidiInput();
    ~JackMidiInput() override;

    /** Opens the client and its port "midi_in"; false (and nothing open) when JACK is not there. */
    bool open (const juce::String& clientName, juce::MidiMessageCollector& target);

    /** Closes the client. */
    void close();

    bool isOpen() const noexcept { return client != nullptr; }

    /** Hands what arrived to the collector; writes nothing into the outputs (they are cleared). */
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

private:
    struct Library;
    struct ShortMessage
    {
        juce::uint8 bytes[3];
        juce::uint8 size;
    };

    static int process (juce::uint32 frames, void* self);

    std::unique_ptr<Library> jack;
    void* client = nullptr;
    void* port = nullptr;
    juce::MidiMessageCollector* collector = nullptr;

    juce::AbstractFifo fifo { 1024 };
    std::array<ShortMessage, 1024> messages {};

    JUCE_DECLARE_NON_COPYABLE (JackMidiInput)
};
