// The post chain at rest: with nothing coming in and its state at a fixed point it computes nothing, and its
// output stays bit-identical to computing every frame, through a note's tail, long silence and new notes.
#include "TestHelpers.h"

#include "EngineDriver.h"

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
} // namespace

using PostChainRestTest = ::testing::Test;

TEST_F (PostChainRestTest, SilenceFromTheStartCostsNothingAndMatchesTheComputedOutput)
{
    const std::int64_t frames = 48000 * 2;
    for (const int block : { 64, 512 })
    {
        const auto rested = render ({}, frames, block, true);
        const auto computed = render ({}, frames, block, false);
        EXPECT_TRUE (sameBits (rested.left, computed.left)) << block;
        EXPECT_TRUE (sameBits (rested.right, computed.right)) << block;
        EXPECT_GT (rested.restedFrames, frames * 9 / 10) << block;
        EXPECT_EQ (computed.restedFrames, 0);
    }
}

TEST_F (PostChainRestTest, ATailLongSilenceAndNewNotesMatchTheComputedOutput)
{
    // Notes, their release and the reverb dying away to exactly nothing, then notes again, with parameter moves
    // during the silence.
    auto events = Workloads::tail (48000.0);
    const std::int64_t again = 48000LL * 80;
    for (int note : { 50, 57, 62 })
        events.push_back ({ again, 0x90, static_cast<unsigned char> (note), 90 });
    const std::int64_t frames = again + 48000 * 3;

    const std::vector<std::pair<int, float>> moves { { 48000 * 30 / 256, 0.4f }, { 48000 * 75 / 256, 0.9f } };
    const auto rested = render (events, frames, 256, true, moves);
    const auto computed = render (events, frames, 256, false, moves);
    EXPECT_TRUE (sameBits (rested.left, computed.left));
    EXPECT_TRUE (sameBits (rested.right, computed.right));
    EXPECT_GT (rested.restedFrames, 0) << "the chain rested during the silence";
}
