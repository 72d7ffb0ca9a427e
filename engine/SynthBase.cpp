// SPDX-License-Identifier: GPL-3.0-or-later
#include "SynthBase.h"

#include <algorithm>
#include <cmath>

namespace SynthBase
{

// Entry n is 440 * 2^((n - 69) / 12). For example, entry 69 is 440 and entry 81, an octave above
// it, is 880.
const double MIDIFrequecyMap[128] = {
    8.1757989156, 8.6619572180, 9.1770239974, 9.7227182413,
    10.3008611535, 10.9133822323, 11.5623257097, 12.2498573744,
    12.9782717994, 13.7500000000, 14.5676175474, 15.4338531643,
    16.3515978313, 17.3239144361, 18.3540479948, 19.4454364826,
    20.6017223071, 21.8267644646, 23.1246514195, 24.4997147489,
    25.9565435987, 27.5000000000, 29.1352350949, 30.8677063285,
    32.7031956626, 34.6478288721, 36.7080959897, 38.8908729653,
    41.2034446141, 43.6535289291, 46.2493028390, 48.9994294977,
    51.9130871975, 55.0000000000, 58.2704701898, 61.7354126570,
    65.4063913251, 69.2956577442, 73.4161919794, 77.7817459305,
    82.4068892282, 87.3070578583, 92.4986056779, 97.9988589954,
    103.8261743950, 110.0000000000, 116.5409403795, 123.4708253140,
    130.8127826503, 138.5913154884, 146.8323839587, 155.5634918610,
    164.8137784564, 174.6141157165, 184.9972113558, 195.9977179909,
    207.6523487900, 220.0000000000, 233.0818807590, 246.9416506281,
    261.6255653006, 277.1826309769, 293.6647679174, 311.1269837221,
    329.6275569129, 349.2282314330, 369.9944227116, 391.9954359817,
    415.3046975799, 440.0000000000, 466.1637615181, 493.8833012561,
    523.2511306012, 554.3652619537, 587.3295358348, 622.2539674442,
    659.2551138257, 698.4564628660, 739.9888454233, 783.9908719635,
    830.6093951599, 880.0000000000, 932.3275230362, 987.7666025122,
    1046.5022612024, 1108.7305239075, 1174.6590716696, 1244.5079348883,
    1318.5102276515, 1396.9129257320, 1479.9776908465, 1567.9817439270,
    1661.2187903198, 1760.0000000000, 1864.6550460724, 1975.5332050245,
    2093.0045224048, 2217.4610478150, 2349.3181433393, 2489.0158697766,
    2637.0204553030, 2793.8258514640, 2959.9553816931, 3135.9634878540,
    3322.4375806396, 3520.0000000000, 3729.3100921447, 3951.0664100490,
    4186.0090448096, 4434.9220956300, 4698.6362866785, 4978.0317395533,
    5274.0409106059, 5587.6517029281, 5919.9107633862, 6271.9269757080,
    6644.8751612791, 7040.0000000000, 7458.6201842894, 7902.1328200980,
    8372.0180896192, 8869.8441912599, 9397.2725733570, 9956.0634791066,
    10548.0818212118, 11175.3034058561, 11839.8215267723, 12543.8539514160,
};

// Only the lock hooks are stored here. Voices, parameters and the rate come from initialise(),
// which relies on the instrument's overrides.
Channel::Channel (LockCallback callback, void* argument)
    : lockCallback (callback), lockArgument (argument)
{
}

Channel::~Channel()
{
    // The channel owns the parameter store and every voice handed to initialise(), so both are
    // freed here.
    JSP_Destroy_Store (parameterStore);

    for (auto* voice : voices)
        delete voice;
}

void Channel::initialise (const std::vector<Voice*>& newVoices, int outputs)
{
    samplerate = 44100.0;
    sustain = 0.0f;
    incomingCount = processingCount = processingIndex = 0;
    blockStartFrame = 0;
    std::fill (std::begin (noteVoices), std::end (noteVoices), nullptr);

    setSamplerate (samplerate);
    // The clamp keeps renderVoices' scratch and each frame array of maxFrameOutputs floats from
    // being overrun.
    numOutputs = std::min (outputs, maxFrameOutputs);

    // Each voice is stored in voices for ownership and starts at the head of the free list.
    for (auto* voice : newVoices)
    {
        voices.push_back (voice);
        voice->isFree = 1;
        push (freeVoices, voice);
    }

    const int count = getNumParameters();
    // The store is created at the rate set just above, so ramps are timed for that rate until
    // setSamplerate changes it.
    parameterStore = JSP_Create_Store (count, static_cast<float> (samplerate));
    // The changed list holds each index at most once, so count entries are enough for startBlock
    // to copy it whole.
    changedSnapshot.assign (static_cast<size_t> (count), 0);
    // These 512 floats give renderBlock pieces of 256 frames, one half for each side.
    dropped.assign (512, 0.0f);

    for (int i = 0; i < count; ++i)
    {
        const auto init = getParameterInitValues (i);
        auto& r = parameterStore->records[i];
        r.name = init.name;
        r.curve = init.curve;

        // Integer curves keep their limits as integers, and all other curves keep them as floats.
        if (init.curve == JSP_CurveInteger)
        {
            r.min = JSP_Int (static_cast<int> (init.min));
            r.max = JSP_Int (static_cast<int> (init.max));
        }
        else
        {
            r.min = JSP_Float (init.min);
            r.max = JSP_Float (init.max);
        }

        // target and current are normalised, while value and targetValue hold the same default
        // converted to the real range.
        r.target = r.current = init.defaultValue;
        r.step = 0.0f;
        r.rampTime = 0.0f;
        r.smoothed = 0;
        r.ramping = 0;
        r.inChangedList = 0;
        r.value = r.targetValue = JSP_Real_From_Normalised (r, init.defaultValue);
        // Every parameter is passed to the instrument once, so its derived state starts in step
        // with the defaults.
        handleParameterChange (i, r.value);
    }
}

//==============================================================================
void Channel::unlink (Voice*& head, Voice* voice) noexcept
{
    // The precondition is that voice is in the list headed by head. A voice with no prev is the
    // head, so head moves to its successor.
    if (voice->prev != nullptr)
        voice->prev->next = voice->next;
    else
        head = voice->next;

    if (voice->next != nullptr)
        voice->next->prev = voice->prev;

    voice->next = voice->prev = nullptr;
}

void Channel::push (Voice*& head, Voice* voice) noexcept
{
    voice->prev = nullptr;
    voice->next = head;

    if (head != nullptr)
        head->prev = voice;

    head = voice;
    // Free or busy is decided by which list head was passed, comparing its address with
    // freeVoices.
    voice->isFree = &head == &freeVoices ? 1 : 0;
}

void Channel::releaseVoice (Voice* voice) noexcept
{
    unlink (busyVoices, voice);
    push (freeVoices, voice);
}

// The count walks the busy list, so its cost grows with the number of busy voices.
int Channel::getNumBusyVoices() const noexcept
{
    int n = 0;
    for (auto* v = busyVoices; v != nullptr; v = v->next)
        ++n;
    return n;
}

//==============================================================================
Voice* Channel::getVoiceForNoteOn (int note)
{
    voicesNeeded();
    // In legato the newest busy voice is retargeted instead of a new one starting, and its old key
    // is unmapped. For example, with 60 held, a note-on of 62 moves that voice to 62.
    if (getLegatoState() == 1 && busyVoices != nullptr && busyVoices->isNoteOn())
    {
        auto* voice = busyVoices;
        if (voice->note >= 0 && voice->note < 128)
            noteVoices[voice->note] = nullptr;
        voice->note = note;
        noteVoices[note] = voice;
        return voice;
    }

    // A repeated note-on for a key that is still mapped gets the same voice back. The note must be
    // 0 to 127, because it indexes noteVoices unchecked.
    if (noteVoices[note] != nullptr)
        return noteVoices[note];

    Voice* voice = nullptr;
    bool stolen = false;

    if (freeVoices != nullptr)
    {
        voice = freeVoices;
        unlink (freeVoices, voice);
    }
    else
    {
        // The oldest released voice, else the oldest voice of all.
        Voice* tail = nullptr;
        // push adds at the head, so the list runs from newest to oldest. The last released voice
        // met is the oldest released one, and tail is the oldest overall.
        for (auto* v = busyVoices; v != nullptr; v = v->next)
        {
            if (! v->isNoteOn())
                voice = v;
            tail = v;
        }

        if (voice == nullptr)
            voice = tail;

        // No free voice and no busy voice means the channel has no voices at all.
        if (voice == nullptr)
            return nullptr;

        unlink (busyVoices, voice);
        stolen = true;
    }

    push (busyVoices, voice);
    noteVoices[note] = voice;

    // A stolen voice that is still on has its old key cleaned up. The voice mapped there is
    // released, the stolen voice's pedal hold is dropped, and the old key is unmapped so a later
    // note-off of it finds nothing.
    if (stolen && voice->note != note && voice->isNoteOn())
    {
        const int oldNote = voice->note;
        auto* mapped = noteVoices[oldNote];

        if (mapped != nullptr && mapped->isNoteOn())
            mapped->noteOff();

        if (voice->isSustained())
            voice->noteOff();

        noteVoices[oldNote] = nullptr;
    }

    voice->note = note;
    return voice;
}

Voice* Channel::getVoiceForNoteOff (int note)
{
    voicesNeeded();
    auto* voice = noteVoices[note];
    // The key is unmapped even when the pedal holds the voice. setSustain then sees the unmapped
    // key on release and turns that voice off.
    noteVoices[note] = nullptr;

    if (voice == nullptr || voice->isSustained())
        return nullptr;

    return voice;
}

Voice* Channel::getBusyVoice (int n)
{
    voicesNeeded();
    // Only voices whose note is on are counted, from newest to oldest. So n = 0 is the newest held
    // voice and n = 1 the one before it.
    for (auto* v = busyVoices; v != nullptr; v = v->next)
        if (v->isNoteOn() && n-- == 0)
            return v;

    return nullptr;
}

void Channel::setSustain (float value)
{
    voicesNeeded();
    sustain = value;

    // Above 0.5 the pedal counts as down and nothing is released.
    if (value > 0.5f)
        return;

    for (auto* v = busyVoices; v != nullptr; v = v->next)
    {
        if (! v->isNoteOn())
            continue;

        // noteVoices maps a key to its newest voice and is null once the key went up.
        auto* held = noteVoices[v->note];

        if (held == nullptr)
        {
            // The key went up while the pedal was down.
            v->noteOff();
        }
        else
        {
            // The key is still down: only its newest voice keeps sounding.
            for (auto* other = busyVoices; other != nullptr; other = other->next)
                if (other != held && other->note == v->note && other->isNoteOn())
                    other->noteOff();
        }
    }
}

//==============================================================================
void Channel::midiIn (unsigned char status, unsigned char data1, unsigned char data2, int sampleOffset, bool noLock)
{
    // Status bytes below 0x80 are not rejected here. Their high nibble matches no case and falls
    // to default.
    if (data1 > 127 || data2 > 127)
        return;

    const int midiChannel = status & 0x0f;

    switch (status & 0xf0)
    {
        case 0x80:
            midiNoteOff (midiChannel, data1, static_cast<float> (data2) / 127.0f, sampleOffset, noLock);
            break;
        case 0x90:
            // A note-on with velocity 0 is treated as a note-off with full release velocity.
            if (data2 > 0)
                midiNoteOn (midiChannel, data1, static_cast<float> (data2) / 127.0f, sampleOffset, noLock);
            else
                midiNoteOff (midiChannel, data1, 1.0f, sampleOffset, noLock);
            break;
        case 0xb0:
            midiControlChange (midiChannel, data1, static_cast<float> (data2) / 127.0f, sampleOffset, noLock);
            break;
        case 0xe0:
            // The bend is 14 bits with data2 as the high seven. 0 maps to -1 and 16383 to +1. The
            // centre, 8192, gives about 0.00006, not exactly 0.
            midiPitchBend (midiChannel, static_cast<float> (data2 * 128 + data1) / 16383.0f * 2.0f - 1.0f, sampleOffset, noLock);
            break;
        default:
            break;
    }
}

void Channel::addActionMessage (ActionMessage message)
{
    addActionMessage (message, false);
}

void Channel::addActionMessage (ActionMessage message, bool noLock)
{
    if (! noLock)
        lockCallback (true, lockArgument);

    // A full queue of 4096 drops the message silently, and the lock is still released below.
    if (incomingCount < maxMessages)
        incoming[incomingCount++] = message;

    if (! noLock)
        lockCallback (false, lockArgument);
}

//==============================================================================
void Channel::markChanged (int index) noexcept
{
    auto& r = parameterStore->records[index];
    // The inChangedList flag keeps each index in changedList once, however often it changes before
    // the list is cleared.
    if (r.inChangedList == 0)
    {
        r.inChangedList = 1;
        parameterStore->changedList[parameterStore->changedCount++] = index;
    }
}

void Channel::setParameter (int index, float normalised)
{
    // A NaN or infinite value would stall the oscillators or index outside their table.
    if (! std::isfinite (normalised))
        return;

    JSP_Set_Normalised_Value (parameterStore, index, 0, normalised);
    markChanged (index);
}

void Channel::setParameter (int index, float normalised, double time)
{
    if (! std::isfinite (normalised) || ! std::isfinite (time))
        return;

    auto& r = parameterStore->records[index];
    // Each index joins rampList only once, guarded by smoothed. advanceRamps then visits it every
    // frame.
    if (r.smoothed == 0)
    {
        r.smoothed = 1;
        parameterStore->rampList[parameterStore->rampCount++] = index;
    }

    r.rampTime = static_cast<float> (time);
    JSP_Set_Normalised_Value (parameterStore, index, 1, normalised);
    markChanged (index);
}

void Channel::setParameterReal (int index, JSParameterData real)
{
    // The real value is converted through the record's range and curve, so it passes the same
    // finiteness check as a normalised one.
    setParameter (index, JSP_Normalised_From_Real (parameterStore->records[index], real));
}

void Channel::setParameterReal (int index, JSParameterData real, double time)
{
    setParameter (index, JSP_Normalised_From_Real (parameterStore->records[index], real), time);
}

float Channel::getParameterNormalised (int index)
{
    return parameterStore->records[index].target;
}

float Channel::getParameterNormalised (int index, bool fromCurrentValue)
{
    const auto& r = parameterStore->records[index];
    // The current point is found by converting the real value back, so a running ramp reports
    // where it has got to rather than its target.
    return fromCurrentValue ? JSP_Normalised_From_Real (r, r.value) : r.target;
}

JSParameterData Channel::getParameterReal (int index)
{
    return parameterStore->records[index].value;
}

void Channel::postProcessFrame (float*)
{
    // Marks made while frames render are cleared here with no handler call. Only marks present
    // when startBlock runs reach handleParameterChange.
    for (int k = 0; k < parameterStore->changedCount; ++k)
        parameterStore->records[parameterStore->changedList[k]].inChangedList = 0;

    parameterStore->changedCount = 0;
}

void Channel::setSamplerate (double rate)
{
    voicesNeeded();
    // An equal rate does nothing. During initialise the store does not exist yet, so only the
    // field would change.
    if (rate != samplerate)
    {
        samplerate = rate;

        if (parameterStore != nullptr)
            JSP_Set_Samplerate (parameterStore, static_cast<float> (rate));
    }
}

//==============================================================================
namespace
{
    using Message = Channel::ActionMessage;

    // Only offsets are compared. The stable merge keeps equal offsets in arrival order.
    bool lessByOffset (const Message& a, const Message& b) noexcept { return a.sampleOffset < b.sampleOffset; }

    // Stable bottom-up merge sort of n messages, ping-ponging between the two arrays without allocating.
    // The sorted result always ends in dst; src may be overwritten.
    void sortByOffset (Message* src, Message* dst, int n) noexcept
    {
        // Messages usually arrive in offset order, so a sorted queue is copied without merging.
        if (std::is_sorted (src, src + n, lessByOffset))
        {
            std::copy (src, src + n, dst);
            return;
        }

        Message* from = src;
        Message* to = dst;

        // The result lands in dst after an odd number of passes. For example, n = 5 takes three
        // passes and ends in dst, while n = 3 takes two and needs the final copy.
        for (int width = 1; width < n; width *= 2)
        {
            for (int left = 0; left < n; left += 2 * width)
            {
                // Both ends are clamped to n. A last run without a partner is merged with an empty
                // one, which just copies it.
                const int mid = std::min (left + width, n);
                const int right = std::min (left + 2 * width, n);
                std::merge (from + left, from + mid, from + mid, from + right, to + left, lessByOffset);
            }

            std::swap (from, to);
        }

        if (from != dst)
            std::copy (from, from + n, dst);
    }
} // namespace

void Channel::startBlock (std::uint64_t firstFrame)
{
    // Take the changed list first: the handlers may mark parameters again.
    const int changedCount = parameterStore->changedCount;
    std::copy (parameterStore->changedList, parameterStore->changedList + changedCount, changedSnapshot.data());

    // Flags are cleared before the handlers run, so a parameter a handler sets again is marked for
    // the next block rather than lost.
    for (int k = 0; k < changedCount; ++k)
        parameterStore->records[changedSnapshot[(size_t) k]].inChangedList = 0;

    parameterStore->changedCount = 0;

    for (int k = 0; k < changedCount; ++k)
    {
        const int index = changedSnapshot[(size_t) k];
        handleParameterChange (index, parameterStore->records[index].value);
    }

    blockStartFrame = firstFrame;

    if (incomingCount > 0)
    {
        // Equal offsets keep their arrival order, so a note-off and a new note-on of one key at one
        // sample are played in the order they were sent.
        lockCallback (true, lockArgument);
        // The lock is held only while the queue is copied out. Messages added during rendering
        // wait in incoming for the next block.
        sortByOffset (incoming, processing, incomingCount);
        processingCount = incomingCount;
        incomingCount = 0;
        lockCallback (false, lockArgument);
    }
    else
    {
        processingCount = 0;
    }

    processingIndex = 0;
}

void Channel::renderVoices (float* frame)
{
    voicesNeeded();
    float scratch[maxFrameOutputs];
    Voice* voice = busyVoices;

    while (voice != nullptr)
    {
        // next is saved first because releaseVoice relinks the voice into the free list.
        Voice* following = voice->next;
        // iterate overwrites scratch, so one buffer serves every voice before being added into
        // frame.
        const bool finished = voice->iterate (numOutputs, scratch);

        for (int c = 0; c < numOutputs; ++c)
            frame[c] += scratch[c];

        if (finished)
            releaseVoice (voice);

        voice = following;
    }
}

void Channel::getFrame (std::uint64_t frameIndex, float* frame)
{
    // Ramps advance before messages play and voices render, so a note starting at this frame
    // already sees this frame's parameter values.
    advanceRamps();
    playMessagesAt (frameIndex);
    renderVoices (frame);
    postProcessFrame (frame);
}

void Channel::renderBlock (int numFrames, float* left, float* right)
{
    if (numFrames <= 0)
        return;

    if (left != nullptr)
    {
        // With outputs given, the whole block renders in one call from frame 0.
        renderFrames (0, numFrames, left, right);
        return;
    }

    // The frame numbers continue from done, so message offsets still match. For example, 600
    // frames render as pieces of 256, 256 and 88.
    const int piece = static_cast<int> (dropped.size() / 2);
    for (int done = 0; done < numFrames; done += piece)
        renderFrames (static_cast<std::uint64_t> (done), std::min (piece, numFrames - done), dropped.data(), dropped.data() + piece);
}

void Channel::renderFrames (std::uint64_t firstFrame, int numFrames, float* left, float* right)
{
    for (int i = 0; i < numFrames; ++i)
    {
        // The frame must start zeroed because renderVoices adds into it.
        float frame[maxFrameOutputs] = {};
        getFrame (firstFrame + static_cast<std::uint64_t> (i), frame);
        left[i] = frame[0];
        // With one output, frame[1] keeps its initial 0, so right receives silence.
        if (right != nullptr)
            right[i] = frame[1];
    }
}

} // namespace SynthBase
