// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestHelpers.h"

#include "FakeChannel.h"

#include <memory>
#include <vector>

using namespace FakeInstrument;

// MIDIFrequecyMap is equal temperament with note 69 at 440 Hz and a factor of 2^(1/12) per note,
// so note 60, nine notes lower, is 440 × 2^(-9/12) ≈ 261.6256; EXPECT_EQ needs each double to
// match exactly as written.
TEST (MIDIFrequecyMapTest, EqualTemperamentToTenDecimals)
{
    EXPECT_EQ (SynthBase::MIDIFrequecyMap[0], 8.1757989156);
    EXPECT_EQ (SynthBase::MIDIFrequecyMap[60], 261.6255653006);
    EXPECT_EQ (SynthBase::MIDIFrequecyMap[69], 440.0);
    EXPECT_EQ (SynthBase::MIDIFrequecyMap[127], 12543.853951416);
}

TEST (SynthBaseTest, ParsesShortMidiMessages)
{
    // One short message and what the channel should play from it; kind, note, value and velocity
    // are checked only when queued is true.
    struct Case
    {
        unsigned char status, data1, data2;
        bool queued;
        int kind, note;
        double value, velocity;
    };

    // The channel nibble of the status byte does not matter, since both 0x93 and 0x8f are parsed.
    // Note-off velocity and controller value are data2 / 127, so 127 gives 1.0. Pitch bend joins
    // the bytes as data2 × 128 + data1: 64 and 0 give 8192, which maps to 8192 / 16383 × 2 − 1,
    // just above zero.
    const Case cases[] = {
        { 0x93, 60, 127, true, Message::noteOnKind, 60, 0.0, 1.0 },
        { 0x90, 61, 0, true, Message::noteOffKind, 61, 0.0, 1.0 }, // velocity 0 is a note-off at velocity 1
        { 0x8f, 62, 64, true, Message::noteOffKind, 62, 0.0, 64.0f / 127.0f },
        { 0xb0, 91, 127, true, 4, 91, 1.0, 0.0 },
        { 0xe0, 0, 64, true, 3, 0, 8192.0f / 16383.0f * 2.0f - 1.0f, 0.0 },
        { 0xa0, 60, 10, false, 0, 0, 0, 0 },   // poly pressure: ignored
        { 0xd0, 60, 0, false, 0, 0, 0, 0 },    // channel pressure: ignored
        { 0x90, 0x80 + 60, 100, false, 0, 0, 0, 0 }, // data bytes are 7-bit; anything else is not MIDI
        { 0x90, 60, 0xff, false, 0, 0, 0, 0 },
        { 0xb0, 0xc0, 10, false, 0, 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        FakeChannel channel (4);
        // The message is queued at sample offset 5, which a 10-frame block reaches, so a queued
        // message is played within the block and reports offset 5.
        channel.midiIn (c.status, c.data1, c.data2, 5, true);
        channel.block (10);

        SCOPED_TRACE (testing::Message() << std::hex << int (c.status) << " " << int (c.data1) << " " << int (c.data2));
        ASSERT_EQ (channel.played.size(), c.queued ? 1u : 0u);
        if (! c.queued)
            continue;

        const auto& m = channel.played[0];
        EXPECT_EQ (m.kind, c.kind);
        EXPECT_EQ (m.note, c.note);
        EXPECT_EQ (m.sampleOffset, 5);
        EXPECT_FLOAT_EQ (static_cast<float> (m.value), static_cast<float> (c.value));
        EXPECT_FLOAT_EQ (static_cast<float> (m.velocity), static_cast<float> (c.velocity));
    }
}

TEST (SynthBaseTest, QueueTakesTheLockOnlyWhenAskedAndDropsThe4097thMessage)
{
    FakeChannel channel (4);
    // Queued with its last argument false, the note-on takes the lock once; with true it takes
    // none, so the count stays at 1.
    channel.midiNoteOn (0, 60, 1.0f, 0, false);
    EXPECT_EQ (channel.locks, 1);
    channel.midiNoteOn (0, 61, 1.0f, 0, true);
    EXPECT_EQ (channel.locks, 1);

    // The loop queues maxMessages + 3 note-offs after the two note-ons, so the queue fills at
    // maxMessages and every later message is dropped without growing it.
    for (int i = 2; i < Channel::maxMessages + 5; ++i)
        channel.midiNoteOff (0, 60, 0.0f, 1, true);
    EXPECT_EQ (channel.getPendingMessageCount(), Channel::maxMessages);

    // Every queued offset is 0 or 1, inside a two-frame block, so the whole queue is played and
    // emptied.
    channel.block (2);
    EXPECT_EQ (channel.played.size(), static_cast<size_t> (Channel::maxMessages));
    EXPECT_EQ (channel.getPendingMessageCount(), 0);
}

TEST (SynthBaseTest, ReplaysMessagesAtTheirOffsetsInOrder)
{
    FakeChannel channel (4);
    // The messages are queued out of order at offsets 7, 3, 3 and 0. Each plays on the frame equal
    // to its offset, and the two at offset 3 keep the order they were queued in.
    channel.midiNoteOn (0, 1, 1.0f, 7, true);
    channel.midiNoteOn (0, 2, 1.0f, 3, true);
    channel.midiNoteOff (0, 3, 1.0f, 3, true);
    channel.midiNoteOn (0, 4, 1.0f, 0, true);

    // The block is stepped one getFrame call at a time, so the notes played on each frame can be
    // told apart.
    channel.startBlock (0);
    std::vector<std::vector<int>> perFrame;
    for (int i = 0; i < 8; ++i)
    {
        const auto before = channel.played.size();
        float frame[2] = {};
        channel.getFrame (static_cast<std::uint64_t> (i), frame);
        std::vector<int> notes;
        for (auto k = before; k < channel.played.size(); ++k)
            notes.push_back (channel.played[k].note);
        perFrame.push_back (notes);
    }

    const std::vector<std::vector<int>> expected { { 4 }, {}, {}, { 2, 3 }, {}, {}, {}, { 1 } };
    EXPECT_EQ (perFrame, expected);
}

TEST (SynthBaseTest, UnreachableOffsetsBlockTheRestOfTheBlock)
{
    // A 64-frame block covers frames 0 to 63, so neither offset 64 nor −1 is ever reached.
    for (int late : { 64, -1 })
    {
        FakeChannel channel (4);
        channel.midiNoteOn (0, 1, 1.0f, 2, true);
        channel.midiNoteOn (0, 2, 1.0f, late, true);
        channel.midiNoteOn (0, 3, 1.0f, 70, true);
        channel.block (64);

        // With 64, the note at offset 2 plays and the unreachable message then holds back the note
        // at 70 behind it. With −1 it comes first and holds back everything, even the note at
        // offset 2.
        ASSERT_EQ (channel.played.size(), late < 0 ? 0u : 1u) << late;

        channel.block (64); // unplayed messages are discarded at the next block start
        EXPECT_EQ (channel.played.size(), late < 0 ? 0u : 1u);
    }
}

TEST (SynthBaseTest, VoicesComeFromTheFreeListLastFirst)
{
    FakeChannel channel (4);
    channel.strike (60);
    channel.strike (62);
    channel.block (1);
    // With four free voices the first note gets id 3 and the second id 2, so voices are taken from
    // the end of the free list.
    EXPECT_EQ (channel.mapped (60)->id, 3);
    EXPECT_EQ (channel.mapped (62)->id, 2);
    EXPECT_EQ (channel.getNumBusyVoices(), 2);
}

TEST (SynthBaseTest, HeldKeyIsNotRetriggered)
{
    FakeChannel channel (4);
    channel.strike (60);
    // A second note-on for a key whose voice is still held neither strikes that voice again nor
    // takes another one.
    channel.strike (60);
    channel.block (1);
    EXPECT_EQ (channel.mapped (60)->strikes, 1);
    EXPECT_EQ (channel.getNumBusyVoices(), 1);
}

TEST (SynthBaseTest, StealsTheOldestVoiceOrTheOldestReleasedOne)
{
    {
        FakeChannel channel (3);
        for (int note : { 60, 61, 62 })
            channel.strike (note);
        channel.block (1);
        auto* oldest = channel.mapped (60);

        // All three voices are held, so 63 takes the voice struck first, and 60 loses its mapping.
        channel.strike (63);
        channel.block (1);
        EXPECT_EQ (channel.mapped (63), oldest);
        EXPECT_EQ (channel.mapped (60), nullptr);
        EXPECT_EQ (oldest->releases, 1) << "a stolen voice is released before it is struck again";
        EXPECT_EQ (oldest->strikes, 2);
    }
    {
        FakeChannel channel (3);
        for (int note : { 60, 61, 62 })
            channel.strike (note);
        channel.block (1);
        auto* released = channel.mapped (61);
        channel.lift (61);
        channel.lift (62);
        channel.block (1); // 61 and 62 still sound (not finished); 61 is the older of them

        // A released voice that is still sounding is taken before any held one, and among released
        // voices the older one (61) wins. That is why held 60 keeps sounding although it is the
        // oldest of all.
        channel.strike (63);
        channel.block (1);
        EXPECT_EQ (channel.mapped (63), released);
        EXPECT_TRUE (channel.mapped (60)->isNoteOn());
    }
}

TEST (SynthBaseTest, FinishedVoicesReturnToTheFreeList)
{
    FakeChannel channel (2);
    channel.strike (60);
    channel.block (1);
    auto* v = channel.mapped (60);
    channel.lift (60);
    channel.block (1);
    // A lifted voice stays busy until it reports it has finished; finishNow makes it finish on the
    // next block, which puts it back on the free list.
    EXPECT_EQ (channel.getNumBusyVoices(), 1);

    v->finishNow = true;
    channel.block (1);
    EXPECT_EQ (channel.getNumBusyVoices(), 0);
    EXPECT_EQ (v->isFree, 1);
}

TEST (SynthBaseTest, PedalHoldsReleasedKeysUntilItDrops)
{
    FakeChannel channel (8);
    channel.pedal (1.0f);
    channel.strike (60);
    channel.block (1);
    auto* v = channel.mapped (60);
    channel.lift (60);
    channel.block (1);
    EXPECT_TRUE (v->isNoteOn());

    // A pedal value of 0.6 still counts as down and keeps the lifted key sounding; 0.5 counts as
    // up and releases it.
    channel.pedal (0.6f);
    channel.block (1);
    EXPECT_TRUE (v->isNoteOn());

    channel.pedal (0.5f);
    channel.block (1);
    EXPECT_FALSE (v->isNoteOn());
}

TEST (SynthBaseTest, KeyStruckAgainUnderThePedal)
{
    for (bool keyStillDown : { true, false })
    {
        FakeChannel channel (8);
        channel.pedal (1.0f);
        channel.strike (60);
        channel.block (1);
        auto* first = channel.mapped (60);
        channel.lift (60);
        // Striking a key again while the pedal holds its released voice takes a fresh voice and
        // leaves the first one sounding.
        channel.strike (60);
        channel.block (1);
        auto* second = channel.mapped (60);
        ASSERT_NE (first, second);
        ASSERT_TRUE (first->isNoteOn());

        if (! keyStillDown)
            channel.lift (60);
        // Lifting the pedal releases the voice it was holding in both cases; the new voice keeps
        // sounding only while its key is still down.
        channel.pedal (0.0f);
        channel.block (1);

        EXPECT_FALSE (first->isNoteOn()) << keyStillDown;
        EXPECT_EQ (second->isNoteOn(), keyStillDown);
    }
}
