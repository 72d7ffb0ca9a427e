// SPDX-License-Identifier: GPL-3.0-or-later
// Instrument-neutral polyphony framework: voices, a sample-accurate message queue, the pedal and parameters.
#pragma once

#include "FloatMode.h"
#include "JSParameter.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace SynthBase
{

/** Frequency in Hz of every MIDI note (A4 = 440 Hz), to ten decimal places. */
extern const double MIDIFrequecyMap[128];

class Channel;

/** One sounding unit of a channel; lives in either the free or the busy list. */
class Voice
{
public:
    explicit Voice (Channel* owner) : channel (owner) {}
    virtual ~Voice() = default;

    /** Per-voice note data (the electric piano uses 0 = frequency, 1 = velocity). */
    virtual void setParameter (int index, float value) = 0;

    /** Same, with a ramp time the voice may ignore. */
    virtual void setParameter (int index, float value, double time) = 0;

    /** Per-voice note data. */
    virtual float getParameter (int index) = 0;

    /** True while the sustain pedal holds the voice. */
    virtual bool isSustained() = 0;

    /** Starts the note with the stored note data. */
    virtual void noteOn() = 0;

    /** Releases the note. */
    virtual void noteOff() = 0;

    /** True between noteOn() and noteOff(): the key or pedal state, not audibility. */
    virtual bool isNoteOn() = 0;

    /** Writes (not adds) one frame of numOutputs samples; returns true when the voice has finished sounding. */
    virtual bool iterate (int numOutputs, float* out) = 0;

    Channel* channel;
    int note = 0;
    int isFree = 1;
    Voice* next = nullptr;
    Voice* prev = nullptr;
};

/** A polyphonic instrument: owns the voices and the parameter store, replays queued MIDI per sample. */
class Channel
{
public:
    static constexpr int maxMessages = 4096;
    static constexpr int maxFrameOutputs = 8;

    using LockCallback = void (*) (bool lock, void* argument);

    /** One queued event. */
    struct ActionMessage
    {
        enum Kind
        {
            noteOnKind = 0,
            noteOffKind = 1,
            sustainPedalKind = 2
        };

        int kind;
        int sampleOffset;
        int note;
        double value;
        double velocity;
    };

    /** What an instrument declares about parameter i. */
    struct ParameterInit
    {
        const char* name;
        int curve;
        float defaultValue;
        float min;
        float max;
    };

    Channel (LockCallback callback, void* argument);
    virtual ~Channel();

    Channel (const Channel&) = delete;
    Channel& operator= (const Channel&) = delete;

    /** Voice allocation for a note-on: held key, free voice, oldest released voice, or the oldest. */
    virtual Voice* getVoiceForNoteOn (int note);

    /** The voice to release for a note-off (null when none or when the pedal holds it); unmaps the key. */
    virtual Voice* getVoiceForNoteOff (int note);

    /** The n-th busy voice (from the head) whose note is on. */
    virtual Voice* getBusyVoice (int n);

    /** Stores the pedal position; at 0.5 or below releases what only the pedal held. */
    virtual void setSustain (float value);

    virtual float getSustain() { return sustain; }

    /** 1 for legato voice reuse; 0 here. */
    virtual int getLegatoState() { return 0; }

    virtual void midiNoteOn (int channel, int note, float velocity, int sampleOffset, bool noLock) = 0;
    virtual void midiNoteOff (int channel, int note, float velocity, int sampleOffset, bool noLock) = 0;
    virtual void midiPitchBend (int channel, float value, int sampleOffset, bool noLock) = 0;
    virtual void midiControlChange (int channel, int controller, float value, int sampleOffset, bool noLock) = 0;

    /** Parses one short MIDI message. Data bytes above 127 are not MIDI and the event is ignored. */
    virtual void midiIn (unsigned char status, unsigned char data1, unsigned char data2, int sampleOffset, bool noLock);

    /** Sets a parameter's normalised value at once. */
    virtual void setParameter (int index, float normalised);

    /** Ramps a parameter's normalised value over time seconds. */
    virtual void setParameter (int index, float normalised, double time);

    virtual void setParameterReal (int index, JSParameterData real);
    virtual void setParameterReal (int index, JSParameterData real, double time);

    /** Where the parameter is going. */
    virtual float getParameterNormalised (int index);

    /** Where it is going, or (fromCurrentValue) where its ramp is now. */
    virtual float getParameterNormalised (int index, bool fromCurrentValue);

    /** The current real value. */
    virtual JSParameterData getParameterReal (int index);

    virtual int getNumParameters() = 0;
    virtual ParameterInit getParameterInitValues (int index) = 0;

    /** Called once per block for each changed parameter, with its value at the start of the block. */
    virtual void handleParameterChange (int index, JSParameterData value) = 0;

    /** Performs one queued message. */
    virtual void parseActionMessage (ActionMessage* message) = 0;

    /** Queues a message, taking the queue lock. */
    virtual void addActionMessage (ActionMessage message);

    /** Queues a message; noLock skips the lock for a caller that already holds it. A full queue drops it. */
    virtual void addActionMessage (ActionMessage message, bool noLock);

    /** Per-frame post-processing; the base clears the changed-parameter list. */
    virtual void postProcessFrame (float* frame);

    /** Stores a new rate and snaps every ramp. */
    virtual void setSamplerate (double rate);

    /** Hands changed parameters over, sets the block's first frame and swaps in the queued messages. */
    void startBlock (std::uint64_t firstFrame);

    /** The engine's side of one host block, in the flush-to-zero mode: every parameter ramps linearly from
        where it is to its normalised target (targets holds getNumParameters() values) over the block's
        duration at the channel's rate; feedMidi() then queues the block's MIDI (through midiIn() with noLock
        true, offsets counted from the block's first sample); the block starts at frame 0 and numFrames frames
        are rendered into left and right. right may be null; with left null too the frames are rendered and
        dropped, so the sound still moves on. */
    template <typename FeedMidi>
    void processBlock (const float* targets, FeedMidi&& feedMidi, float* left, float* right, int numFrames)
    {
        const ScopedFlushDenormals flushDenormals;

        const double rampSeconds = static_cast<double> (numFrames > 0 ? numFrames : 0) / samplerate;
        const int count = getNumParameters();
        for (int i = 0; i < count; ++i)
            setParameter (i, targets[i], rampSeconds);

        feedMidi();
        startBlock (0);
        renderBlock (numFrames, left, right);
    }

    /** Renders one frame into a zeroed frame of numOutputs floats. */
    void getFrame (std::uint64_t frameIndex, float* frame);

    /** Renders consecutive frames into left and right (right may be null): the same samples as calling
        getFrame() for each frame. An instrument may override it with a faster loop of identical output. */
    virtual void renderFrames (std::uint64_t firstFrame, int numFrames, float* left, float* right);

    /** Renders a block's frames from frame 0 (the block's messages are already swapped in); with left null
        they go to a scratch buffer and are dropped. */
    void renderBlock (int numFrames, float* left, float* right);

    int getNumOutputs() const noexcept { return numOutputs; }
    int getNumVoices() const noexcept { return static_cast<int> (voices.size()); }
    int getNumBusyVoices() const noexcept;
    int getPendingMessageCount() const noexcept { return incomingCount; }
    double getSamplerate() const noexcept { return samplerate; }
    const JSParameterRecord& getParameterRecord (int index) const noexcept { return parameterStore->records[index]; }

protected:
    /** The construction sequence that needs the instrument's overrides; call from the derived constructor. */
    void initialise (const std::vector<Voice*>& newVoices, int outputs);

    /** Replays the messages due at this frame. */
    void playMessagesAt (std::uint64_t frameIndex)
    {
        const int offset = static_cast<int> (frameIndex) - static_cast<int> (blockStartFrame);

        if (processingIndex < processingCount && processing[processingIndex].sampleOffset == offset)
        {
            voicesNeeded();
            while (processingIndex < processingCount && processing[processingIndex].sampleOffset == offset)
                parseActionMessage (&processing[processingIndex++]);
        }
    }

    /** How many frames from this one until the next queued message is due (limit when none comes sooner). */
    int framesUntilNextMessage (std::uint64_t frameIndex, int limit) const noexcept
    {
        if (processingIndex >= processingCount)
            return limit;
        const int distance = processing[processingIndex].sampleOffset - (static_cast<int> (frameIndex) - static_cast<int> (blockStartFrame));
        return distance > 0 && distance < limit ? distance : limit;
    }

    /** Called before the framework reads or changes a voice or the voice lists; an instrument that keeps the
        voices' state elsewhere between frames (in SIMD lanes) writes it back here. */
    virtual void voicesNeeded() noexcept {}

    /** True when a queued message is due at this frame. */
    bool hasMessageAt (std::uint64_t frameIndex) const noexcept
    {
        return processingIndex < processingCount
               && processing[processingIndex].sampleOffset == static_cast<int> (frameIndex) - static_cast<int> (blockStartFrame);
    }

    /** Advances every running ramp by one frame. */
    void advanceRamps() noexcept
    {
        for (int k = 0; k < parameterStore->rampCount; ++k)
        {
            auto& r = parameterStore->records[parameterStore->rampList[k]];
            if (r.ramping != 0)
                JSP_Advance_Ramp (r);
        }
    }

    /** True when advancing the ramps would change nothing: every running ramp is at a fixed point (a ramp
        that reached its target with a zero step runs on unchanged until the next change). */
    bool rampsAreSettled() const noexcept
    {
        for (int k = 0; k < parameterStore->rampCount; ++k)
        {
            const auto& r = parameterStore->records[parameterStore->rampList[k]];
            if (r.ramping == 0)
                continue;
            JSParameterRecord next = r;
            JSP_Advance_Ramp (next);
            if (std::memcmp (&next.current, &r.current, sizeof (float)) != 0 || next.ramping != r.ramping
                || std::memcmp (&next.step, &r.step, sizeof (float)) != 0 || std::memcmp (&next.value, &r.value, sizeof (r.value)) != 0)
                return false;
        }
        return true;
    }

    /** Renders and sums the busy voices; the instrument may replace it with a faster loop of the same result. */
    virtual void renderVoices (float* frame);

    /** Moves a finished voice from the busy list to the head of the free list. */
    void releaseVoice (Voice* voice) noexcept;

    /** Takes a voice out of a list (the busy or the free one). */
    void unlink (Voice*& head, Voice* voice) noexcept;

    /** Puts a voice at the head of a list, marking it free when the list is the free one. */
    void push (Voice*& head, Voice* voice) noexcept;
    void markChanged (int index) noexcept;

    ActionMessage incoming[maxMessages];
    ActionMessage processing[maxMessages];
    int incomingCount = 0;
    int processingCount = 0;
    int processingIndex = 0;
    std::uint64_t blockStartFrame = 0;
    std::vector<Voice*> voices;
    Voice* freeVoices = nullptr;
    Voice* busyVoices = nullptr;
    double samplerate = 44100.0;
    int numOutputs = 0;
    Voice* noteVoices[128] = {};
    JSParameterStore* parameterStore = nullptr;
    float sustain = 0.0f;
    std::vector<int> changedSnapshot;
    std::vector<float> dropped; // where a block without outputs is rendered
    LockCallback lockCallback;
    void* lockArgument;
};

} // namespace SynthBase
