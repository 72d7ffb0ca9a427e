// SPDX-License-Identifier: GPL-3.0-or-later
// The post chain's tail ends: a second after everything before the volume fell below -144 dBFS its state goes
// to zero and it rests. Held against the chain that never rests: through the tail, the silence and the notes
// after it, every sample stays within 2^-24 of it times the volume's gain, and no block size changes a bit.
#include "TestHelpers.h"

#include "EngineDriver.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    struct Render
    {
        std::vector<float> left, right;
        long long restedFrames = 0;
    };

    // A workload through a fresh engine, with the chain allowed to rest or made to compute every frame.
    Render render (const std::vector<EngineMidiEvent>& events, std::int64_t frames, int blockSize, bool resting,
                   std::vector<std::pair<int, float>> parameterMoves = {})
    {
        EngineDriver driver (48000.0);
        driver.getChannel().getPostChain().allowResting (resting);
        Render out { std::vector<float> (static_cast<size_t> (frames)), std::vector<float> (static_cast<size_t> (frames)) };
        for (std::int64_t start = 0; start < frames; start += blockSize)
        {
            // Now and then a parameter moves: the chain must notice that its resting output no longer holds.
            for (const auto& [block, value] : parameterMoves)
                if (start / blockSize == block)
                    driver.setNormalised (MainVolume, value), driver.setNormalised (DriveHigh, value);
            const int n = static_cast<int> (std::min<std::int64_t> (blockSize, frames - start));
            driver.processBlock (events, out.left.data() + start, out.right.data() + start, n);
        }
        out.restedFrames = driver.getChannel().getPostChain().getRestedFrames();
        return out;
    }

    ::testing::AssertionResult sameBits (const std::vector<float>& a, const std::vector<float>& b)
    {
        if (a.size() != b.size())
            return ::testing::AssertionFailure() << "lengths differ";
        for (size_t i = 0; i < a.size(); ++i)
            if (std::memcmp (&a[i], &b[i], sizeof (float)) != 0)
                return ::testing::AssertionFailure() << "first difference at frame " << i << ": " << a[i] << " against " << b[i];
        return ::testing::AssertionSuccess();
    }

    // Every sample within 2^-24 of the exact one, times the output gain (volume × 1.7) of its block or the one
    // before (a volume ramps across a block).
    ::testing::AssertionResult withinTheBound (const std::vector<float>& a, const std::vector<float>& exact, int blockSize,
                                               const std::vector<std::pair<int, float>>& volumeMoves)
    {
        float volume = Parameters[MainVolume].defaultValue, previous = volume;
        for (size_t i = 0; i < a.size(); ++i)
        {
            if (i % static_cast<size_t> (blockSize) == 0)
            {
                previous = volume;
                for (const auto& [block, value] : volumeMoves)
                    if (static_cast<size_t> (block) == i / static_cast<size_t> (blockSize))
                        volume = value;
            }
            const double gain = Parameters[MainVolume].realValue (std::max (volume, previous)) * 1.7;
            const double bound = static_cast<double> (PostChain::quietLevel) * gain * 1.0001;
            if (std::abs (static_cast<double> (a[i]) - exact[i]) > bound)
                return ::testing::AssertionFailure() << "frame " << i << ": " << a[i] << " against " << exact[i] << ", more than " << bound;
        }
        return ::testing::AssertionSuccess();
    }
} // namespace

using PostChainRestTest = ::testing::Test;

TEST_F (PostChainRestTest, SilenceFromTheStartRestsAfterASecond)
{
    const std::int64_t frames = 48000 * 3;
    const auto rested = render ({}, frames, 512, true);
    const auto computed = render ({}, frames, 512, false);
    EXPECT_TRUE (withinTheBound (rested.left, computed.left, 512, {}));
    EXPECT_TRUE (withinTheBound (rested.right, computed.right, 512, {}));
    EXPECT_EQ (rested.restedFrames, frames - 48000);
    EXPECT_EQ (computed.restedFrames, 0);
}

TEST_F (PostChainRestTest, ATailEndsWithinTheBoundAndTheNotesAfterItToo)
{
    // Notes released after a second, their tail, silence, then notes again; the volume moves during the silence.
    auto events = Workloads::tail (48000.0);
    const std::int64_t again = 48000LL * 12;
    for (int note : { 50, 57, 62 })
        events.push_back ({ again, 0x90, static_cast<unsigned char> (note), 127 });
    const std::int64_t frames = again + 48000 * 3;

    struct Case
    {
        const char* what;
        std::vector<std::pair<int, float>> moves; // block of 256 frames, normalised volume (and drive high)
    };
    const Case cases[] = {
        { "volume unchanged", {} },
        { "volume moves in the silence", { { 48000 * 9 / 256, 0.4f }, { 48000 * 11 / 256, 0.9f } } },
        { "volume 0 in the tail, raised later", { { 48000 * 2 / 256, 0.0f }, { 48000 * 3 / 256, 1.0f } } },
    };
    for (const auto& c : cases)
    {
        const auto rested = render (events, frames, 256, true, c.moves);
        const auto computed = render (events, frames, 256, false, c.moves);
        EXPECT_TRUE (withinTheBound (rested.left, computed.left, 256, c.moves)) << c.what;
        EXPECT_TRUE (withinTheBound (rested.right, computed.right, 256, c.moves)) << c.what;
        EXPECT_GT (rested.restedFrames, 48000 * 2) << c.what << ": the tail ended and the chain rested";
    }

    // Silenced by the volume, the tail still rings: it was measured before the volume, so it is heard again.
    const auto raised = render (events, frames, 256, true, cases[2].moves);
    const auto at = static_cast<size_t> (48000 * 3 + 1000);
    EXPECT_GT (std::abs (raised.left[at]) + std::abs (raised.left[at + 100]), 0.0f);
}

TEST_F (PostChainRestTest, TheTailEndsAtTheSameFrameWhateverTheBlockSize)
{
    auto events = Workloads::tail (48000.0);
    events.push_back ({ 48000LL * 9, 0x90, 60, 100 });
    const std::int64_t frames = 48000 * 11;
    const auto reference = render (events, frames, 512, true);
    for (const int block : { 1, 64 })
    {
        const auto other = render (events, frames, block, true);
        EXPECT_TRUE (sameBits (other.left, reference.left)) << block;
        EXPECT_TRUE (sameBits (other.right, reference.right)) << block;
        EXPECT_EQ (other.restedFrames, reference.restedFrames) << block;
    }
}
