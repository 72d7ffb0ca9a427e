// SPDX-License-Identifier: GPL-3.0-or-later
// The voice bank: voices rendered side by side in SIMD lanes, for every build of the voice kernel, against the
// framework's generic voice loop; the lane sums; and voices kept in the lanes from block to block.
#include "TestHelpers.h"

#include "EngineDriver.h"
#include "ParameterTables.h"
#include "RhodesChannel.h"
#include "RhodesVoice.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
    // Lock callback with a null context that does nothing, shared by every channel in this file.
    void noLock (bool, void*) {}

    // The same instrument with the generic, virtual voice loop of the framework.
    class GenericLoopChannel : public RhodesChannel
    {
    public:
        GenericLoopChannel() : RhodesChannel (&noLock, nullptr, createVoices()) {}

    protected:
        // Sends rendering back to the framework's virtual per-voice loop and skips RhodesChannel's
        // own loop. The result serves as the reference the fast loops must match.
        void renderVoices (float* frame) override { SynthBase::Channel::renderVoices (frame); }
    };
} // namespace

using RhodesChannelTest = ::testing::Test;

class FastVoiceLoops : public ::testing::Test, public ::testing::WithParamInterface<RhodesVoiceBank::Kernel>
{
protected:
    void SetUp() override
    {
        ::testing::Test::SetUp();
        // useKernel returns false when this processor cannot run the requested build; the test is
        // then skipped rather than failed.
        if (! RhodesVoiceBank::useKernel (GetParam()))
            GTEST_SKIP() << "this processor cannot run that build of the voice kernel";
    }
    void TearDown() override
    {
        // The kernel is chosen through a static call and outlives the test. Resetting it to the
        // widest build keeps later tests from inheriting a narrower one.
        RhodesVoiceBank::useKernel (RhodesVoiceBank::Kernel::widest);
        ::testing::Test::TearDown();
    }
};

std::string kernelName (const ::testing::TestParamInfo<RhodesVoiceBank::Kernel>& info)
{
    // Indexed by the enum's value, so the names must stay in the order of the Kernel enumerators.
    const char* names[] = { "WidestKernel", "BaselineKernel", "Avx2Kernel", "Avx512Kernel" };
    return names[static_cast<int> (info.param)];
}

INSTANTIATE_TEST_SUITE_P (Kernels, FastVoiceLoops,
                          ::testing::Values (RhodesVoiceBank::Kernel::widest, RhodesVoiceBank::Kernel::baseline,
                                             RhodesVoiceBank::Kernel::avx2, RhodesVoiceBank::Kernel::avx512),
                          kernelName);

TEST_P (FastVoiceLoops, MatchTheGenericOneBitForBit)
{
    // The SIMD block renderer and the devirtualised per-frame loop against the framework's virtual loop,
    // through steals, releases, pedal changes and ramps.
    RhodesChannel simd (&noLock, nullptr, RhodesChannel::createVoices());
    RhodesChannel perFrame (&noLock, nullptr, RhodesChannel::createVoices());
    GenericLoopChannel generic;
    RhodesChannel* channels[] = { &simd, &perFrame, &generic };

    auto events = Workloads::busy (44100.0, 2.0, 40);
    // The sustain pedal flips every 2000 frames, starting at frame 5. Sorting afterwards merges
    // these events into the workload in frame order.
    for (int k = 0; k < 40; ++k)
        events.push_back ({ k * 2000 + 5, 0xb0, 64, static_cast<unsigned char> (k % 2 ? 0 : 127) });
    std::stable_sort (events.begin(), events.end(), [] (auto& x, auto& y) { return x.frame < y.frame; });

    const int blockSize = 100;
    std::size_t next = 0;
    // 882 blocks of 100 frames, about two seconds at 44100 Hz.
    for (int block = 0; block < 2 * 44100 / blockSize; ++block)
    {
        const std::int64_t start = block * blockSize;
        for (auto* ch : channels)
        {
            // Each channel gets this block's events with offsets relative to the block start. next
            // moves on only after all three channels have read them, so they all see the same
            // events.
            for (std::size_t k = next; k < events.size() && events[k].frame < start + blockSize; ++k)
                ch->midiIn (events[k].status, events[k].data1, events[k].data2, static_cast<int> (events[k].frame - start), true);
            // Both parameters jump every block, with a ramp lasting one block, so every block
            // renders ramping values.
            ch->setParameter (WobbleSpeed, (block % 7) / 6.0f, blockSize / 44100.0);
            ch->setParameter (DriveHigh, (block % 5) / 4.0f, blockSize / 44100.0);
            ch->startBlock (0);
        }
        while (next < events.size() && events[next].frame < start + blockSize)
            ++next;

        float l[blockSize], r[blockSize];
        // simd renders the whole block in one call, while the other two channels are driven frame
        // by frame. All three must agree exactly with the generic loop.
        simd.renderFrames (0, blockSize, l, r);
        for (int i = 0; i < blockSize; ++i)
        {
            float x[2] = {}, y[2] = {};
            perFrame.getFrame (static_cast<std::uint64_t> (i), x);
            generic.getFrame (static_cast<std::uint64_t> (i), y);
            ASSERT_EQ (x[0], y[0]) << block << ":" << i;
            ASSERT_EQ (x[1], y[1]) << block << ":" << i;
            ASSERT_EQ (l[i], y[0]) << block << ":" << i;
            ASSERT_EQ (r[i], y[1]) << block << ":" << i;
        }
    }
    // Makes sure voices were still sounding at the end, so the comparison did not pass on silence.
    EXPECT_GT (simd.getNumBusyVoices(), 0);
}

TEST (RhodesVoiceBankSums, AddTheLanesOfEachFrameInLaneOrder)
{
    // Values of very different sizes and signed zeros make every other order or a missing lane visible.
    const bool avx512 = RhodesVoiceBank::useKernel (RhodesVoiceBank::Kernel::avx512);
    RhodesVoiceBank::useKernel (RhodesVoiceBank::Kernel::widest);
    using Sum = void (*) (const float*, int, int, int, float*) noexcept;
    std::vector<Sum> sums { &RhodesVoiceBank::sumLanesBaseline };
    if (avx512)
        sums.push_back (&RhodesVoiceBank::sumLanesAvx512);

    std::mt19937 rng (11);
    std::uniform_int_distribution<int> exponent (-30, 30);
    std::uniform_int_distribution<int> pick (0, 9);
    for (const int capacity : { 8, 24, 32 })
        for (const int lanes : { 0, 1, 5, 8, 15, 16, 17, 24, 31, 32 })
            for (const int frames : { 0, 1, 15, 16, 17, 50 })
            {
                // Combinations with more lanes than capacity are skipped. Zero lanes and zero
                // frames are kept as edge cases.
                if (lanes > capacity)
                    continue;
                std::vector<float> rows (static_cast<std::size_t> (capacity * frames));
                for (auto& x : rows)
                {
                    const int kind = pick (rng);
                    // One value in ten is +0, one is −0, and the rest are ±1.3 or −1.7 scaled by
                    // 2^e with e in −30…30. A spread that wide makes any other order of addition
                    // change the result.
                    x = kind == 0 ? 0.0f : kind == 1 ? -0.0f : std::ldexp (kind % 2 ? 1.3f : -1.7f, exponent (rng));
                }
                for (const Sum sum : sums)
                {
                    // Filled with 123, so a frame the sum leaves unwritten fails.
                    std::vector<float> out (static_cast<std::size_t> (frames), 123.0f);
                    sum (rows.data(), capacity, lanes, frames, out.data());
                    for (int f = 0; f < frames; ++f)
                    {
                        // Starts at +0 and adds lanes in order 0, 1, …; with zero lanes the
                        // expected result is +0.
                        float expected = 0.0f;
                        for (int lane = 0; lane < lanes; ++lane)
                            expected += rows[static_cast<std::size_t> (f * capacity + lane)];
                        // Checked separately because −0 == +0 compares equal, so the sign of zero
                        // would otherwise go unseen.
                        ASSERT_EQ (std::signbit (out[static_cast<std::size_t> (f)]), std::signbit (expected));
                        ASSERT_EQ (out[static_cast<std::size_t> (f)], expected)
                            << "capacity " << capacity << ", lanes " << lanes << ", frames " << frames << ", frame " << f;
                    }
                }
            }
}

TEST_F (RhodesChannelTest, VoicesKeptInLanesBetweenBlocksFollowRateChangesAndInspection)
{
    // The block renderer keeps the voices in its lanes from block to block. Each kind of message on its own,
    // a rate change made elsewhere in the process (another instance being built), which rescales the
    // generators, and reading a voice must all find the voices' newest state: as with the per-frame path,
    // which always works on the generators.
    RhodesChannel blocks (&noLock, nullptr, RhodesChannel::createVoices());
    RhodesChannel frames (&noLock, nullptr, RhodesChannel::createVoices());
    for (auto* ch : { &blocks, &frames })
    {
        // Six notes at 48, 53, …, 73, starting at offsets 0, 3, …, 15 of the first block.
        for (int k = 0; k < 6; ++k)
            ch->midiIn (0x90, static_cast<unsigned char> (48 + 5 * k), 100, 3 * k, true);
        ch->startBlock (0);
    }

    const int blockSize = 64;
    float l[blockSize], r[blockSize];
    for (int block = 0; block < 40; ++block)
    {
        // The rate changes before block 20 starts, with voices held in the lanes since the
        // previous block.
        if (block == 20)
            for (auto* ch : { &blocks, &frames })
                ch->setSamplerate (48000.0);
        // Block 0 was already started when the notes were queued above.
        if (block > 0)
            for (auto* ch : { &blocks, &frames })
            {
                if (block == 8)
                    ch->midiIn (0x80, 53, 0, 5, true);
                if (block == 11)
                    ch->midiIn (0xb0, 64, 127, 9, true);
                if (block == 14)
                    ch->midiIn (0x90, 80, 90, 7, true);
                // startBlock is given the absolute frame number, matching the frames getFrame is
                // asked for below.
                ch->startBlock (static_cast<std::uint64_t> (block * blockSize));
            }

        blocks.renderFrames (static_cast<std::uint64_t> (block * blockSize), blockSize, l, r);
        for (int i = 0; i < blockSize; ++i)
        {
            float x[2] = {};
            frames.getFrame (static_cast<std::uint64_t> (block * blockSize + i), x);
            ASSERT_EQ (l[i], x[0]) << block << ":" << i;
            ASSERT_EQ (r[i], x[1]) << block << ":" << i;
        }
    }

    auto* inBlocks = static_cast<RhodesVoice*> (blocks.getBusyVoice (0));
    auto* inFrames = static_cast<RhodesVoice*> (frames.getBusyVoice (0));
    // Reads voice state after block rendering. The voices kept in the lanes must have handed back
    // their newest envelope value and operator time.
    EXPECT_EQ (inBlocks->instrument->envelopes[0]->getValue(), inFrames->instrument->envelopes[0]->getValue());
    EXPECT_EQ (inBlocks->instrument->operators[0].getTime(), inFrames->instrument->operators[0].getTime());
}
