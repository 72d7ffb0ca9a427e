// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestHelpers.h"

#include "EngineDriver.h"
#include "ParameterTables.h"
#include "RhodesChannel.h"
#include "RhodesVoice.h"

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
    // Lock callback given to every channel built in this file, together with a null context; it
    // does nothing, so no call here takes a lock.
    void noLock (bool, void*) {}

    // Holds a whole rendered stereo signal. operator== compares every sample exactly, so two
    // renders count as equal only when they match bit for bit.
    struct Stereo
    {
        std::vector<float> left, right;
        bool operator== (const Stereo& o) const { return left == o.left && right == o.right; }
    };

    // Sizes both buffers to the full length and lets the driver cut the work into blockSize
    // pieces. The same events can then be rendered at several block sizes and compared.
    Stereo renderWith (EngineDriver& driver, const std::vector<EngineMidiEvent>& events, std::int64_t frames, int blockSize)
    {
        Stereo out { std::vector<float> (static_cast<size_t> (frames)), std::vector<float> (static_cast<size_t> (frames)) };
        driver.render (events, out.left.data(), out.right.data(), frames, blockSize);
        return out;
    }

    // Largest absolute sample, starting from 0, so an empty or silent buffer gives 0. It is used
    // to make sure a render is not silent before its output is compared.
    float peakOf (const std::vector<float>& v)
    {
        float p = 0.0f;
        for (float x : v)
            p = std::max (p, std::abs (x));
        return p;
    }

    // Unchecked static_cast of busy voice n. A null busy voice stays null, and the pedal test
    // relies on that.
    RhodesVoice* voiceFor (RhodesChannel& channel, int n) { return static_cast<RhodesVoice*> (channel.getBusyVoice (n)); }
} // namespace

using RhodesChannelTest = ::testing::Test;

TEST_F (RhodesChannelTest, StartsWithTheTableDefaultsAndAirOnTheReverb)
{
    RhodesChannel channel (&noLock, nullptr, RhodesChannel::createVoices());
    EXPECT_EQ (channel.getNumVoices(), 32);
    EXPECT_EQ (channel.getNumOutputs(), 2);

    // One real default per parameter, read by parameter number up to NumParameters, so the entries
    // must keep the order of Parameters. SustainLength's 7.85 s and Air's 0.245 are checked again
    // by later tests.
    const float realDefaults[] = { 1.05f, 1.807f, 0.1692f, 0.4f, 7.85f, 0.245f, 0.3009f, 0.65f, 0.62f };
    for (int i = 0; i < NumParameters; ++i)
        EXPECT_NEAR (channel.getParameterReal (i).f, realDefaults[i], 1e-5f) << Parameters[i].name;

    // Exact equality after widening the float: the reverb mix is taken straight from Air's real
    // value, with no rounding or scaling in between.
    EXPECT_EQ (channel.getReverb().getEffectMix(), static_cast<double> (channel.getParameterReal (Air).f));
    // The reverb's first wet gain is exactly three times its second at the default settings.
    EXPECT_DOUBLE_EQ (channel.getReverb().getWet2() * 3.0, channel.getReverb().getWet1());
}

TEST_F (RhodesChannelTest, BandSplitCoefficientsFollowTheWholeNumberRate)
{
    RhodesChannel channel (&noLock, nullptr, RhodesChannel::createVoices (1));
    // The crossover coefficient is 2·sin(π·f/rate) for 1500 Hz and 2100 Hz. At the default 44100
    // Hz, the low one is 2·sin(0.10686) ≈ 0.2133.
    EXPECT_EQ (channel.getBandSplit (0).lowCoefficient, 2.0 * std::sin (M_PI * 1500.0 / 44100.0));

    for (double rate : { 96000.0, 44100.5 })
    {
        channel.setSamplerate (rate);
        // The band split uses the truncated rate, so 44100.5 gives the same coefficients as 44100,
        // while the voices are given the exact 44100.5 (checked at the end).
        const double r = std::trunc (rate);
        for (int side : { 0, 1 })
        {
            EXPECT_EQ (channel.getBandSplit (side).lowCoefficient, 2.0 * std::sin (M_PI * 1500.0 / r)) << rate;
            EXPECT_EQ (channel.getBandSplit (side).highCoefficient, 2.0 * std::sin (M_PI * 2100.0 / r)) << rate;
        }
    }
    // The generators run at the exact rate.
    channel.midiIn (0x90, 60, 100, 0, true);
    // midiIn only queues the note. After startBlock and one getFrame, the note has reached a voice
    // and busy voice 0 exists.
    channel.startBlock (0);
    float frame[2] = {};
    channel.getFrame (0, frame);
    auto* voice = dynamic_cast<RhodesVoice*> (channel.getBusyVoice (0));
    ASSERT_NE (voice, nullptr);
    EXPECT_EQ (voice->instrument->sampleRate(), 44100.5);
}

TEST_F (RhodesChannelTest, BandsSumToTheInputThreeSamplesLate)
{
    // Value-initialised, so every filter memory starts at zero; that is why the first three
    // outputs are compared with 0.
    RhodesChannel::BandSplitState state {};
    state.lowCoefficient = 2.0 * std::sin (M_PI * 1500.0 / 48000.0);
    state.highCoefficient = 2.0 * std::sin (M_PI * 2100.0 / 48000.0);
    // With all three band gains at 1 the bands must rebuild the input. Any gain other than 1 would
    // break the sum.
    state.lowGain = state.midGain = state.highGain = 1.0;

    std::mt19937 rng (7);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::vector<double> input;
    for (int i = 0; i < 4000; ++i)
    {
        input.push_back (noise (rng));
        double low, mid, high;
        RhodesChannel::splitBands (state, input.back(), low, mid, high);
        const double delayed = i >= 3 ? input[static_cast<size_t> (i - 3)] : 0.0;
        // Checked on 4000 samples of seeded noise, so a failure always reproduces at the same
        // index i.
        ASSERT_NEAR (low + mid + high, delayed, 1e-12) << i;
    }
}

TEST_F (RhodesChannelTest, DriveCurveExpandsAndIsOdd)
{
    struct Case
    {
        double band, drive, expected;
    };
    // The expected values follow sign(x)·(exp(|x|·d) − 1). For 0.5 and drive 3 that is e^1.5 − 1 ≈
    // 3.4817; the curve is odd and maps 0 to 0.
    const Case cases[] = {
        { 0.5, 3.0, std::exp (1.5) - 1.0 },   // (e^1.5 − 1) before the division by 3 (≈ 1.16 after)
        { -0.5, 3.0, 1.0 - std::exp (1.5) },
        { 0.0, 2.0, 0.0 },
        { 1e-4, 0.3, 0.3e-4 },                // small signals: about x × d
    };
    for (const auto& c : cases)
        EXPECT_NEAR (RhodesChannel::drive (c.band, c.drive), c.expected, std::abs (c.expected) * 1e-4 + 1e-15) << c.band;

    // 3.4817 / 3 ≈ 1.1606: the division the channel applies to drives of 1 or more.
    EXPECT_NEAR (RhodesChannel::drive (0.5, 3.0) / 3.0, 1.16, 0.01);
}

TEST_F (RhodesChannelTest, PostChainIsTheBandSplitAndDriveOfTheRoundedReverbOutput)
{
    // Each side's output, bit for bit: the reverb output rounded to float, split by splitBands(), each band
    // driven (and divided by a drive of 1 or more), summed with the low band halved, times volume × 1.7.
    RhodesChannel channel (&noLock, nullptr, RhodesChannel::createVoices (1));
    // Both drive settings move away from their defaults. The check below branches on each band's
    // real drive, so it covers whichever side of 1 each value lands on.
    channel.setParameter (DriveLow, 0.9f);
    channel.setParameter (DriveHigh, 0.05f);

    std::mt19937 rng (11);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    for (int i = 0; i < 3000; ++i)
    {
        // Copies both split states before the call, because postProcessFrame advances them. The
        // check must start its own splitBands calls from the same state.
        RhodesChannel::BandSplitState split[2] = { channel.getBandSplit (0), channel.getBandSplit (1) };
        // The two sides get different inputs, so swapped or shared state between sides would show.
        // Every seventh right-hand input is zero.
        float frame[2] = { noise (rng), i % 7 == 0 ? 0.0f : noise (rng) };
        channel.postProcessFrame (frame);

        const double drives[3] = { channel.getParameterReal (DriveLow).f, channel.getParameterReal (DriveMid).f,
                                   channel.getParameterReal (DriveHigh).f };
        for (int side = 0; side < 2; ++side)
        {
            double bands[3];
            // Uses the reverb's last output for this side, rounded to float exactly as the channel
            // rounds it before splitting.
            RhodesChannel::splitBands (split[side], static_cast<float> (channel.getReverb().lastOut()[static_cast<unsigned> (side)]),
                                       bands[0], bands[1], bands[2]);
            for (int b = 0; b < 3; ++b)
            {
                bands[b] = RhodesChannel::drive (bands[b], drives[b]);
                if (drives[b] >= 1.0)
                    bands[b] /= drives[b];
            }
            // Summed in double, rounded to float, then scaled in float. Matching that order of
            // rounding is what lets ASSERT_EQ demand identical bits.
            const auto sum = static_cast<float> (bands[0] * 0.5 + bands[1] + bands[2]);
            ASSERT_EQ (frame[side], sum * channel.getParameterReal (MainVolume).f * 1.7f) << "frame " << i << ", side " << side;
        }
    }
}

TEST_F (RhodesChannelTest, PostChainInRunsMatchesItFrameByFrame)
{
    // Runs shorter and longer than the channel's own (512 frames), and the reverb's (128).
    RhodesChannel runs (&noLock, nullptr, RhodesChannel::createVoices (1));
    RhodesChannel frames (&noLock, nullptr, RhodesChannel::createVoices (1));
    // Both channels get the same DriveMid value, so any difference can only come from running
    // frames in bulk versus one at a time.
    for (auto* channel : { &runs, &frames })
        channel->setParameter (DriveMid, 0.8f);

    std::mt19937 rng (5);
    std::uniform_real_distribution<float> noise (-0.7f, 0.7f);
    // Both channels keep their state from one length to the next. 700 spans more than one
    // 512-frame run, and 129 is one past the reverb's 128.
    for (const int length : { 1, 100, 700, 129 })
    {
        std::vector<float> left (static_cast<std::size_t> (length)), right (left.size());
        for (std::size_t i = 0; i < left.size(); ++i)
            left[i] = noise (rng), right[i] = noise (rng);
        // The inputs are copied first because postProcessFrames overwrites its buffers in place.
        std::vector<float> expectedLeft = left, expectedRight = right;

        runs.postProcessFrames (left.data(), right.data(), length);
        for (std::size_t i = 0; i < left.size(); ++i)
        {
            float frame[2] = { expectedLeft[i], expectedRight[i] };
            frames.postProcessFrame (frame);
            ASSERT_EQ (left[i], frame[0]) << "run of " << length << ", frame " << i;
            ASSERT_EQ (right[i], frame[1]) << "run of " << length << ", frame " << i;
        }
    }
}

TEST_F (RhodesChannelTest, QuietSteadyInputComesOutThroughTheHalvedLowBand)
{
    // A small constant input settles entirely in the low band, so the output is
    // reverb output × drive low × 0.5 × volume × 1.7 (the drive is close to linear there).
    RhodesChannel channel (&noLock, nullptr, RhodesChannel::createVoices (1));
    float frame[2] = {};
    // 200000 frames (about 4.5 s at 44100 Hz) let the reverb and the filters settle on the
    // constant input.
    for (int i = 0; i < 200000; ++i)
    {
        frame[0] = frame[1] = 0.001f;
        channel.postProcessFrame (frame);
    }

    const double reverbOut = static_cast<float> (channel.getReverb().lastOut()[0]);
    const double dLow = channel.getParameterReal (DriveLow).f;
    // The drive test above shows drive is about band × drive for small signals, hence the plain
    // product with dLow and the 0.1 % tolerance.
    const double expected = reverbOut * dLow * 0.5 * channel.getParameterReal (MainVolume).f * 1.7;
    EXPECT_NEAR (frame[0], expected, std::abs (expected) * 1e-3);
    // Both sides got the same input, so they must agree exactly.
    EXPECT_EQ (frame[0], frame[1]);
}

TEST_F (RhodesChannelTest, OutputIsIndependentOfTheBlockSize)
{
    std::vector<EngineMidiEvent> events = Workloads::busy (44100.0, 1.5, 40);
    // Pedal down at frame 0 and up at 30000, with a pitch bend just after. stable_sort keeps
    // same-frame events in insertion order, so every render sees one order.
    events.insert (events.begin() + 3, { 0, 0xb0, 64, 127 });
    events.push_back ({ 30000, 0xb0, 64, 0 });
    events.push_back ({ 30001, 0xe0, 0, 100 }); // pitch bend: ignored
    std::stable_sort (events.begin(), events.end(), [] (auto& x, auto& y) { return x.frame < y.frame; });

    const std::int64_t frames = 44100 * 2;
    Stereo reference;
    // Block sizes from 1 to 4096 frames. The first render becomes the reference; each later one
    // must be non-silent and identical to it.
    for (int blockSize : { 1, 7, 64, 512, 4096 })
    {
        EngineDriver driver (44100.0);
        auto out = renderWith (driver, events, frames, blockSize);
        ASSERT_GT (peakOf (out.left), 0.01f);
        if (reference.left.empty())
            reference = std::move (out);
        else
            EXPECT_TRUE (out == reference) << "block size " << blockSize;
    }
}

TEST_F (RhodesChannelTest, SustainLengthActsOnlyAtNoteOn)
{
    EngineDriver driver (44100.0);
    auto& channel = driver.getChannel();
    std::vector<EngineMidiEvent> events { { 0, 0x90, 60, 100 }, { 1000, 0x90, 64, 100 } };
    std::vector<float> l (2000), r (2000);

    // The driver is handed the whole event list each time. This first 500-frame block starts only
    // the note at frame 0.
    driver.processBlock (events, l.data(), r.data(), 500);
    auto* ringing = voiceFor (channel, 0);
    // Decay rate of envelope 0, fixed when the note started.
    const double decay = ringing->instrument->envelopes[0]->getDecayRate();

    driver.setNormalised (SustainLength, 0.0f); // 2 s instead of 7.85 s
    driver.processBlock (events, l.data(), r.data(), 500);
    driver.processBlock (events, l.data(), r.data(), 500);
    driver.processBlock (events, l.data(), r.data(), 500);
    // The ringing voice keeps the decay it got at note-on; the new sustain length has not reached
    // it.
    EXPECT_EQ (ringing->instrument->envelopes[0]->getDecayRate(), decay);

    auto* next = voiceFor (channel, 0);
    // The voice now at busy index 0 is a different one, set up after the change, and it got the 2
    // s sustain.
    ASSERT_NE (next, ringing);
    EXPECT_NEAR (next->instrument->sustainLength, 2.0, 1e-4);
}

TEST_F (RhodesChannelTest, PedalAtSixtyThreeReleasesHeldNotes)
{
    EngineDriver driver (44100.0);
    auto& channel = driver.getChannel();
    const std::vector<EngineMidiEvent> events {
        { 0, 0xb0, 64, 127 }, { 0, 0x90, 60, 100 }, { 100, 0x80, 60, 0 }, { 300, 0xb0, 64, 64 }, { 400, 0xb0, 64, 63 },
    };
    std::vector<float> l (100), r (100);

    driver.processBlock (events, l.data(), r.data(), 100);
    driver.processBlock (events, l.data(), r.data(), 100);
    EXPECT_TRUE (voiceFor (channel, 0) != nullptr) << "the pedal holds the released key";
    driver.processBlock (events, l.data(), r.data(), 100);
    driver.processBlock (events, l.data(), r.data(), 100);
    EXPECT_TRUE (voiceFor (channel, 0) != nullptr) << "64 / 127 is still above one half";
    driver.processBlock (events, l.data(), r.data(), 100);
    // After the block carrying pedal value 63, no busy voice remains.
    EXPECT_EQ (voiceFor (channel, 0), nullptr);
}

TEST_F (RhodesChannelTest, OutOfRangeNotesNeverReachTheVoices)
{
    RhodesChannel channel (&noLock, nullptr, RhodesChannel::createVoices (4));
    // Note numbers 128, −1 and 300, and a note-on with data byte 0xff, are all dropped before they
    // reach the queue, so nothing is pending.
    channel.midiNoteOn (0, 128, 1.0f, 0, true);
    channel.midiNoteOn (0, -1, 1.0f, 0, true);
    channel.midiNoteOff (0, 300, 1.0f, 0, true);
    channel.midiIn (0x90, 0xff, 0x7f, 0, true);
    EXPECT_EQ (channel.getPendingMessageCount(), 0);
}

TEST_F (RhodesChannelTest, AirChangesTheReverbOncePerBlock)
{
    EngineDriver driver (44100.0);
    // Air at its top is 0.7 once the ramp completes.
    driver.setNormalised (Air, 1.0f);
    std::vector<float> l (64), r (64);
    driver.processBlock ({}, l.data(), r.data(), 64);
    // The first block hands over the value at the start of its ramp (still the default).
    EXPECT_FLOAT_EQ (static_cast<float> (driver.getChannel().getReverb().getEffectMix()), 0.245f);
    driver.processBlock ({}, l.data(), r.data(), 64);
    EXPECT_NEAR (driver.getChannel().getReverb().getEffectMix(), 0.7, 1e-5);
}

TEST_F (RhodesChannelTest, RandomMidiAndParameterBytesNeverBreakTheEngine)
{
    // Any bytes a host or a file may deliver: the engine keeps running and its output stays finite.
    std::mt19937 rng (20261212);
    // Seeded, so a failing block:sample pair reproduces. Offsets from −8 to 300 fall on both sides
    // of the 256-frame block.
    std::uniform_int_distribution<int> byte (0, 255);
    std::uniform_int_distribution<int> offset (-8, 300);
    // Out-of-range, NaN and infinite parameter values; one of them is set each block with a ramp
    // of 256/44100 s, one block at 44100 Hz.
    const float odd[] = { 0.0f, 1.0f, -1.0f, 2.0f, 0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() };

    RhodesChannel channel (&noLock, nullptr, RhodesChannel::createVoices());
    float l[256], r[256];
    for (int block = 0; block < 400; ++block)
    {
        for (int k = 0; k < 40; ++k)
            channel.midiIn (static_cast<unsigned char> (byte (rng)), static_cast<unsigned char> (byte (rng)),
                            static_cast<unsigned char> (byte (rng)), offset (rng), true);
        channel.setParameter (byte (rng) % NumParameters, odd[byte (rng) % 7], 256 / 44100.0);
        channel.startBlock (0);
        channel.renderFrames (0, 256, l, r);
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE (std::isfinite (l[i]) && std::isfinite (r[i])) << block << ":" << i;
    }
}
