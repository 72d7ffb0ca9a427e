// SPDX-License-Identifier: GPL-3.0-or-later
// One tine generator's state as plain numbers: what a frame of stk::Rhodey::tick (0) and tick (1) reads or
// changes. The voice bank keeps many of them side by side in SIMD lanes.
#pragma once

/** The fields of an envelope's part of a lane, each with whether a frame changes it (the others hold for a
    note): the one list every copy into and out of lanes walks. */
#define ORVEL_ENVELOPE_LANE_FIELDS(X)                                                                            \
    X (state, true) X (value, true) X (target, true) X (attackRate, false) X (decayRate, false) X (releaseRate, false) \
    X (sustainLevel, false)

/** The fields of the rest of a lane, in the same form. */
#define ORVEL_TINE_LANE_FIELDS(X)                                                                                 \
    X (op0Time, true) X (op0Rate, false) X (op0PhaseOffset, true) X (op0Out, true) X (op1Time, true) X (op1Rate, false) \
    X (op1Out, true) X (vibTime, true) X (vibOut, true) X (vibRTime, true) X (vibROut, true) X (gain0, false)             \
    X (gain1, false) X (control1, false) X (control2, false) X (lowpassGain, false) X (lowpassPole, false)               \
    X (lowpassState, true) X (heldSample, true) X (amplitude, false)

namespace stk
{

#define ORVEL_DECLARE_LANE_FIELD(name, changes) double name;

/** An envelope's part of a lane (its state as a number). */
struct EnvelopeLane
{
    ORVEL_ENVELOPE_LANE_FIELDS (ORVEL_DECLARE_LANE_FIELD)
};

/** A tine generator's lane: the carrier's envelope (e0), the modulator's (e1), and the rest. */
struct RhodeyLane
{
    EnvelopeLane e0, e1;
    ORVEL_TINE_LANE_FIELDS (ORVEL_DECLARE_LANE_FIELD)
};

#undef ORVEL_DECLARE_LANE_FIELD

/** Calls visit (changes, field of each record...) for every field of one or more lane records (plain or
    vector, walked together), in one fixed order: the carrier envelope's fields, the modulator envelope's, then
    the rest. */
template <typename Visit, typename... Lane>
void forEachLaneField (Visit&& visit, Lane&... lanes)
{
#define ORVEL_VISIT_E0(name, changes) visit (changes, lanes.e0.name...);
#define ORVEL_VISIT_E1(name, changes) visit (changes, lanes.e1.name...);
#define ORVEL_VISIT_TINE(name, changes) visit (changes, lanes.name...);
    ORVEL_ENVELOPE_LANE_FIELDS (ORVEL_VISIT_E0)
    ORVEL_ENVELOPE_LANE_FIELDS (ORVEL_VISIT_E1)
    ORVEL_TINE_LANE_FIELDS (ORVEL_VISIT_TINE)
#undef ORVEL_VISIT_E0
#undef ORVEL_VISIT_E1
#undef ORVEL_VISIT_TINE
}

/** The number of fields of a lane. */
inline constexpr int numLaneFields = 0
#define ORVEL_COUNT_LANE_FIELD(name, changes) +1
    + 2 * (0 ORVEL_ENVELOPE_LANE_FIELDS (ORVEL_COUNT_LANE_FIELD)) ORVEL_TINE_LANE_FIELDS (ORVEL_COUNT_LANE_FIELD);
#undef ORVEL_COUNT_LANE_FIELD

} // namespace stk
