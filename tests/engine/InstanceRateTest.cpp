// SPDX-License-Identifier: GPL-3.0-or-later
// Instances in one process at different sample rates, as a host with several projects runs them: each plays
// at its own pitch, and exactly as it plays alone, also while others are built, prepared and played on other
// threads.
#include "EngineDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
    // Two seconds of A4 from a fresh start.
    std::vector<float> playA4 (EngineDriver& driver, double rate)
    {
        const auto frames = static_cast<std::int64_t> (2 * rate);
        std::vector<float> left (static_cast<size_t> (frames)), right (left.size());
        driver.render ({ { 0, 0x90, 69, 100 } }, left.data(), right.data(), frames, 256);
        return left;
    }

    // The period between 300 and 600 Hz that best matches the second second with itself, as a frequency.
    double pitchOf (const std::vector<float>& x, double rate)
    {
        const auto from = static_cast<size_t> (rate), length = static_cast<size_t> (rate / 2);
        int bestLag = 1;
        double best = -1.0e30;
        for (int lag = static_cast<int> (rate / 600); lag <= static_cast<int> (rate / 300); ++lag)
        {
            double sum = 0.0;
            for (size_t i = from; i < from + length; ++i)
                sum += static_cast<double> (x[i]) * x[i + static_cast<size_t> (lag)];
            if (sum > best)
                best = sum, bestLag = lag;
        }
        return rate / bestLag;
    }
} // namespace

TEST (InstanceRateTest, EachInstancePlaysAtItsOwnPitch)
{
    const double rates[] = { 24000.0, 48000.0, 96000.0 };

    std::vector<std::vector<float>> alone;
    for (double rate : rates)
    {
        EngineDriver driver (rate);
        alone.push_back (playA4 (driver, rate));
        EXPECT_NEAR (pitchOf (alone.back(), rate), 440.0, 0.015 * 440.0) << rate << " Hz";
    }

    // One instance at each rate, all prepared before any plays, then played at once on threads of their own,
    // while further instances are built and prepared at other rates.
    std::vector<std::unique_ptr<EngineDriver>> drivers;
    for (double rate : rates)
        drivers.push_back (std::make_unique<EngineDriver> (rate));

    std::vector<std::vector<float>> together (drivers.size());
    std::vector<std::thread> players;
    for (size_t i = 0; i < drivers.size(); ++i)
        players.emplace_back ([&, i] { together[i] = playA4 (*drivers[i], rates[i]); });
    std::thread builder ([] {
        for (int k = 0; k < 20; ++k)
            EngineDriver (k % 2 == 0 ? 44100.0 : 192000.0).getChannel().setSamplerate (32000.0);
    });
    for (auto& p : players)
        p.join();
    builder.join();

    for (size_t i = 0; i < drivers.size(); ++i)
        EXPECT_TRUE (together[i] == alone[i]) << rates[i] << " Hz: not the sound it makes alone";
}
