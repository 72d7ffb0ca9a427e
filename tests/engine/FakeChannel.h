// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted instrument on the channel framework for the framework's and the parameter store's tests: voices
// that record what happened to them, and a two-parameter channel that records every message it performs.
#pragma once

#include "SynthBase.h"

#include <vector>

namespace FakeInstrument
{
    using SynthBase::Channel;
    using SynthBase::Voice;
    using Message = Channel::ActionMessage;

    // A voice that remembers what happened to it and finishes when told to.
    class FakeVoice : public Voice
    {
    public:
        // The base class gets nullptr. FakeChannel's constructor sets channel right after, and
        // isSustained() dereferences it.
        explicit FakeVoice (int voiceId) : Voice (nullptr), id (voiceId) {}

        void setParameter (int, float) override {}
        void setParameter (int, float, double) override {}
        float getParameter (int) override { return 0.0f; }
        // The voice counts as sustained while the channel's pedal value is at least 0.5.
        bool isSustained() override { return channel->getSustain() >= 0.5f; }
        void noteOn() override
        {
            on = true;
            // Strikes and releases count calls, so a test can see a second note-on or note-off
            // reach the same voice.
            ++strikes;
        }
        void noteOff() override
        {
            on = false;
            ++releases;
        }
        bool isNoteOn() override { return on; }
        bool iterate (int numOutputs, float* out) override
        {
            for (int c = 0; c < numOutputs; ++c)
                out[c] = 1.0f;
            // Every output is written as 1.0. The return value is finishNow, which a test sets to
            // make the voice report that it has finished.
            return finishNow;
        }

        int id;
        bool on = false;
        bool finishNow = false;
        int strikes = 0;
        int releases = 0;
    };

    // A two-parameter instrument that records every message it performs.
    class FakeChannel : public Channel
    {
    public:
        // The static lockFunc gets this as its argument. Voices take ids 0 to voiceCount - 1 in
        // creation order, which voice(id) relies on.
        explicit FakeChannel (int voiceCount)
            : Channel (&FakeChannel::lockFunc, this)
        {
            std::vector<Voice*> list;
            for (int i = 0; i < voiceCount; ++i)
            {
                auto* v = new FakeVoice (i);
                v->channel = this;
                list.push_back (v);
            }
            initialise (list, 2);
        }

        // Only lock calls are counted; unlock calls add nothing.
        static void lockFunc (bool lock, void* arg) { static_cast<FakeChannel*> (arg)->locks += lock ? 1 : 0; }

        void midiNoteOn (int, int note, float velocity, int offset, bool noLock) override
        {
            // Note events are only queued, with their frame offset, and take effect when
            // parseActionMessage runs them.
            addActionMessage ({ Message::noteOnKind, offset, note, 0.0, velocity }, noLock);
        }
        void midiNoteOff (int, int note, float velocity, int offset, bool noLock) override
        {
            addActionMessage ({ Message::noteOffKind, offset, note, 0.0, velocity }, noLock);
        }
        void midiPitchBend (int, float value, int offset, bool noLock) override
        {
            // Pitch bends and control changes are queued with kinds 3 and 4. parseActionMessage
            // does nothing with these kinds beyond recording them in played.
            addActionMessage ({ 3, offset, 0, value, 0.0 }, noLock);
        }
        void midiControlChange (int, int controller, float value, int offset, bool noLock) override
        {
            addActionMessage ({ 4, offset, controller, value, 0.0 }, noLock);
        }

        int getNumParameters() override { return 2; }
        ParameterInit getParameterInitValues (int i) override
        {
            // The defaults work out as 0.5 of 0 to 10 = 5.0 for the linear parameter, and 0.25 of
            // 0 to 8 = 2 for the integer one.
            return i == 0 ? ParameterInit { "lin", JSP_CurveLinear, 0.5f, 0.0f, 10.0f }
                          : ParameterInit { "int", JSP_CurveInteger, 0.25f, 0.0f, 8.0f };
        }
        // Each hand-over is recorded by index, so tests can check which parameters were passed on
        // and in what order.
        void handleParameterChange (int index, JSParameterData) override { handled.push_back (index); }

        void parseActionMessage (Message* m) override
        {
            // The message is recorded before it is dispatched, so played keeps every performed
            // message in order, including kinds with no effect.
            played.push_back (*m);
            if (m->kind == Message::noteOnKind)
            {
                // A voice that is already sounding is not struck again, so a repeated note-on on
                // it adds no strike. A null voice is skipped.
                if (auto* v = getVoiceForNoteOn (m->note); v != nullptr && ! v->isNoteOn())
                    v->noteOn();
            }
            else if (m->kind == Message::noteOffKind)
            {
                if (auto* v = getVoiceForNoteOff (m->note))
                    v->noteOff();
            }
            else if (m->kind == Message::sustainPedalKind)
            {
                setSustain (static_cast<float> (m->value));
            }
        }

        // Runs one block of n frames starting at frame 0.
        void block (int n)
        {
            // The block starts at frame 0, and each frame renders into a fresh zeroed stereo pair
            // that is thrown away. Only the voices' and parameters' side effects matter.
            startBlock (0);
            for (int i = 0; i < n; ++i)
            {
                float frame[2] = {};
                getFrame (static_cast<std::uint64_t> (i), frame);
            }
        }

        FakeVoice* voice (int id) { return static_cast<FakeVoice*> (voices[static_cast<size_t> (id)]); }
        // The result is the voice the note is mapped to, and it can be null when no voice holds
        // that note.
        FakeVoice* mapped (int note) { return static_cast<FakeVoice*> (noteVoices[note]); }

        // These are raw MIDI status bytes: 0x90 is note-on with velocity 100, and 0x80 is
        // note-off. Both pass through midiIn without taking the lock.
        void strike (int note) { midiIn (0x90, static_cast<unsigned char> (note), 100, 0, true); }
        void lift (int note) { midiIn (0x80, static_cast<unsigned char> (note), 0, 0, true); }
        // The pedal skips midiIn and queues a sustain message directly with the given value.
        void pedal (float value) { addActionMessage ({ Message::sustainPedalKind, 0, 0, value, 0.0 }, true); }

        std::vector<Message> played;
        std::vector<int> handled;
        int locks = 0;
    };
} // namespace FakeInstrument
