// SPDX-License-Identifier: GPL-3.0-or-later
// Steps many electric-piano voices side by side with SIMD lanes, with the exact arithmetic of one voice.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

class RhodesVoice;

namespace SynthBase
{
class Voice;
}

/** The per-sample state of up to `capacity` voices, one lane each, laid out field by field.

    The tine generators keep their state in their own objects. The bank takes the busy voices into its lanes
    (hold()), renders them there run after run, and keeps them until they are needed: giveBack() writes the
    lanes into the voices, and nothing may read or change a voice it holds before that. Every lane performs
    the same IEEE operations in the same order as stk::Rhodey::tick(), so the output is bit-identical to
    rendering the voices one by one. */
class RhodesVoiceBank
{
public:
    /** Lanes per group of the widest kernel; the lane count is always a multiple of it. */
    static constexpr int groupSize = 8;

    explicit RhodesVoiceBank (int maxVoices);

    /** Holds the voices of a busy list (in list order) in lanes 0, 1, … for rendering, unless it holds them
        already (whoever changes a voice or the list takes them back first). */
    void hold (SynthBase::Voice* busyList);

    /** Writes every lane back into its voice and lets the voices go; nothing when it holds none. */
    void giveBack() noexcept;

    /** Whether the voices' newest state is in the lanes. */
    bool holdsVoices() const noexcept { return holding; }

    /** Renders numFrames frames of every lane, with the wobble settings of each frame (depth, oscillator rate,
        right-side phase offset in table steps). Lane i's sample of frame f goes to left and right at
        f × getCapacity() + i. finishFrame[i] receives the frame after which lane i's carrier envelope went idle
        (−1 if it did not); from then on the lane stays as it was, like a voice that is no longer rendered, and
        its output is +0. */
    void render (int numFrames, const double* depth, const double* wobbleRate, const double* offsetTime, float* left,
                 float* right, int* finishFrame) noexcept;

    int getCapacity() const noexcept { return capacity; }

    /** Per frame, the sum of the held lanes of rows (laid out as render() writes them), added in lane order
        exactly as one float accumulator starting at +0 would. */
    void sumLanes (const float* rows, int numFrames, float* sums) const noexcept { kernel.sumLanes (rows, capacity, count, numFrames, sums); }

    /** The same sums for any capacity and number of lanes, by the code for any processor and by the AVX-512
        code. */
    static void sumLanesBaseline (const float* rows, int capacity, int lanes, int numFrames, float* sums) noexcept;
    static void sumLanesAvx512 (const float* rows, int capacity, int lanes, int numFrames, float* sums) noexcept;

    int size() const noexcept { return count; }
    RhodesVoice* voiceAt (int lane) const noexcept { return lanes[static_cast<std::size_t> (lane)]; }

    /** Everything the render of groups group … group + groups − 1 needs. */
    struct RenderGroupArgs
    {
        double* data;
        int capacity, group, groups, numFrames;
        const double* pairs;
        const double *depth, *wobbleRate, *offsetTime;
        float *left, *right;
        int* finishFrame;
    };

    /** The builds of the kernel: for any processor (four lanes per group), AVX2 (four) and AVX-512 (eight). */
    enum class Kernel
    {
        widest,
        baseline,
        avx2,
        avx512
    };

    /** Makes banks built from now on use the given kernel instead of the widest one the processor runs (tests
        compare them). Returns false, changing nothing, when this processor or build cannot run it. */
    static bool useKernel (Kernel kernel) noexcept;

    /** One build of the kernel: its render of groups of lanes, its lanes per group and its lane sum. */
    struct KernelBuild
    {
        void (*renderGroups) (RenderGroupArgs) noexcept;
        int lanesPerGroup;
        void (*sumLanes) (const float*, int, int, int, float*) noexcept;
    };

    /** The builds (simd/VoiceKernel*.cpp), each for one instruction set. */
    static KernelBuild baselineKernel() noexcept;
    static KernelBuild avx2Kernel() noexcept;
    static KernelBuild avx512Kernel() noexcept;

private:
    static std::atomic<Kernel> chosenKernel;
    static constexpr double sustainState = 2.0;
    static constexpr double idleState = 4.0;

    void clearLane (int lane) noexcept;

    /** Copies the state of the voices into lanes 0 … n − 1 (in that order). */
    void checkOut (RhodesVoice* const* voices, int n);

    /** Writes every lane back into the voice it came from. */
    void checkIn() noexcept;

    bool holding = false;

    /** Lane field f (in the order of stk::forEachLaneField) of every lane. */
    double* field (int f) noexcept { return data.data() + static_cast<std::size_t> (f) * static_cast<std::size_t> (capacity); }

    // Chosen once, when the bank is built.
    const KernelBuild kernel;

    int capacity;
    int count = 0;
    std::vector<double> data;
    std::vector<RhodesVoice*> lanes;
    std::vector<RhodesVoice*> incoming; // the busy list while it is taken into lanes

    // Interpolation pairs of the shared sine table: (t[i], t[i + 1] − t[i]).
    std::vector<double> sinePairs;
};
