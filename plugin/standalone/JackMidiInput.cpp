// SPDX-License-Identifier: GPL-3.0-or-later
#include "JackMidiInput.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <dlfcn.h>

// The few libjack functions the port needs, found at run time.
struct JackMidiInput::Library
{
    // The dlopen handle. It stays null when neither library name loads, and then every function
    // pointer below stays null too.
    void* handle = nullptr;
    decltype (&jack_client_open) clientOpen = nullptr;
    decltype (&jack_client_close) clientClose = nullptr;
    decltype (&jack_port_register) portRegister = nullptr;
    decltype (&jack_set_process_callback) setProcessCallback = nullptr;
    decltype (&jack_activate) activate = nullptr;
    decltype (&jack_deactivate) deactivate = nullptr;
    decltype (&jack_port_get_buffer) portGetBuffer = nullptr;
    decltype (&jack_midi_get_event_count) eventCount = nullptr;
    decltype (&jack_midi_event_get) eventGet = nullptr;

    Library()
    {
        // Tries the versioned name first, then the unversioned one, and stops trying once a handle
        // is set.
        for (const char* name : { "libjack.so.0", "libjack.so" })
            if (handle == nullptr)
                handle = dlopen (name, RTLD_LAZY | RTLD_LOCAL);
        if (handle == nullptr)
            return;

        // Casts dlsym's untyped result to the member's own pointer type, so each member keeps the
        // signature declared in the JACK headers. A symbol that is not found leaves its member
        // null.
        const auto find = [this] (auto& function, const char* symbol) { function = reinterpret_cast<std::decay_t<decltype (function)>> (dlsym (handle, symbol)); };
        find (clientOpen, "jack_client_open");
        find (clientClose, "jack_client_close");
        find (portRegister, "jack_port_register");
        find (setProcessCallback, "jack_set_process_callback");
        find (activate, "jack_activate");
        find (deactivate, "jack_deactivate");
        find (portGetBuffer, "jack_port_get_buffer");
        find (eventCount, "jack_midi_get_event_count");
        find (eventGet, "jack_midi_event_get");
    }

    ~Library()
    {
        if (handle != nullptr)
            dlclose (handle);
    }

    // All nine functions must resolve. open checks this before calling any of them, so a partly
    // loaded library is never used.
    bool complete() const noexcept
    {
        return handle != nullptr && clientOpen != nullptr && clientClose != nullptr && portRegister != nullptr && setProcessCallback != nullptr
               && activate != nullptr && deactivate != nullptr && portGetBuffer != nullptr && eventCount != nullptr && eventGet != nullptr;
    }
};

JackMidiInput::JackMidiInput() = default;

JackMidiInput::~JackMidiInput()
{
    close();
}

bool JackMidiInput::open (const juce::String& clientName, juce::MidiMessageCollector& target)
{
    // Closes any earlier client first, so calling open again replaces it. The library is loaded
    // once and kept across opens.
    close();
    if (jack == nullptr)
        jack = std::make_unique<Library>();
    if (! jack->complete())
        return false;

    collector = &target;
    jack_status_t status {};
    // JackNoStartServer keeps JACK from launching a server. With none running, clientOpen returns
    // null and open reports false.
    auto* c = jack->clientOpen ((clientName + " MIDI").toRawUTF8(), JackNoStartServer, &status);
    if (c == nullptr)
        return false;

    auto* p = jack->portRegister (c, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    // The process callback receives this object as its argument. On failure the client is closed
    // directly, because client is still null here and close() would return at once.
    if (p == nullptr || jack->setProcessCallback (c, &JackMidiInput::process, this) != 0)
    {
        jack->clientClose (c);
        return false;
    }

    // Stored before activating, so the close() on failure below can deactivate the client, close
    // it and reset both members.
    client = c;
    port = p;
    if (jack->activate (c) != 0)
    {
        close();
        return false;
    }
    return true;
}

void JackMidiInput::close()
{
    if (client == nullptr)
        return;
    auto* c = static_cast<jack_client_t*> (client);
    // Deactivating first stops the process callback before the client is closed.
    jack->deactivate (c);
    jack->clientClose (c);
    // With both null, isOpen is false and a repeated close returns early.
    client = port = nullptr;
}

int JackMidiInput::process (juce::uint32 frames, void* self)
{
    // JACK's process thread: only the lock-free queue is touched. Messages longer than three bytes
    // (system exclusive) and what does not fit are dropped.
    auto& input = *static_cast<JackMidiInput*> (self);
    void* buffer = input.jack->portGetBuffer (static_cast<jack_port_t*> (input.port), frames);
    const auto count = input.jack->eventCount (buffer);
    for (juce::uint32 i = 0; i < count; ++i)
    {
        jack_midi_event_t event {};
        // Skips events that fail to read, empty events and anything over three bytes, since a
        // ShortMessage holds at most three.
        if (input.jack->eventGet (&event, buffer, i) != 0 || event.size == 0 || event.size > 3)
            continue;
        // Reserves one slot. A block size of zero means all 1024 slots are full, and the rest of
        // this cycle's events are dropped. The write is committed when scope is destroyed at the
        // end of the iteration, after the bytes are copied.
        const auto scope = input.fifo.write (1);
        if (scope.blockSize1 == 0)
            break;
        auto& message = input.messages[static_cast<size_t> (scope.startIndex1)];
        std::copy (event.buffer, event.buffer + event.size, message.bytes);
        message.size = static_cast<juce::uint8> (event.size);
    }
    // Zero tells JACK the cycle succeeded.
    return 0;
}

void JackMidiInput::audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                                                      const juce::AudioIODeviceCallbackContext&)
{
    // This object is registered with the device manager beside the player, so it contributes only
    // silence to the output.
    for (int c = 0; c < numOutputs; ++c)
        if (outputs[c] != nullptr)
            juce::FloatVectorOperations::clear (outputs[c], numSamples);

    if (collector == nullptr)
        return;
    // One timestamp, in seconds, for every message handed on in this block.
    const auto now = juce::Time::getMillisecondCounterHiRes() * 0.001;
    // Takes everything ready, which may wrap and come as two ranges. For example, a start of 1020
    // with 6 ready gives 1020–1023, then 0–1. The slots are freed when scope is destroyed after
    // both takes.
    const auto scope = fifo.read (fifo.getNumReady());
    const auto take = [&] (int start, int size) {
        for (int i = start; i < start + size; ++i)
        {
            const auto& m = messages[static_cast<size_t> (i)];
            collector->addMessageToQueue (juce::MidiMessage (m.bytes, m.size, now));
        }
    };
    take (scope.startIndex1, scope.blockSize1);
    take (scope.startIndex2, scope.blockSize2);
}
