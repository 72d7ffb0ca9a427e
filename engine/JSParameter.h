// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument's parameter store: real and normalised values with per-frame linear ramps.
#pragma once

/** A parameter value: a float or an int, according to the parameter's curve. */
union JSParameterData
{
    float f;
    int i;
};

inline JSParameterData JSP_Float (float value) noexcept
{
    JSParameterData d;
    d.f = value;
    return d;
}

inline JSParameterData JSP_Int (int value) noexcept
{
    JSParameterData d;
    d.i = value;
    return d;
}

/** Curve types: how a normalised value maps to the real range. */
enum JSParameterCurve
{
    JSP_CurveLinear = 0,
    JSP_CurveInteger = 1,
    JSP_CurveSquared = 2
};

/** One parameter's range, targets, ramp and real value. */
struct JSParameterRecord
{
    JSParameterData min;
    JSParameterData max;
    float target;
    int smoothed;
    float current;
    float step;
    float rampTime;
    int ramping;
    JSParameterData value;
    JSParameterData targetValue;
    int curve;
    const char* name;
    int inChangedList;
};

/** All parameters of one channel, sized once. */
struct JSParameterStore
{
    JSParameterRecord* records;
    int* changedList;
    int changedCount;
    int* rampList;
    int rampCount;
    float samplerate;
    int count;
    float* scratch;
};

/** Allocates a store of count zeroed records at a sample rate. */
JSParameterStore* JSP_Create_Store (int count, float samplerate);

/** Frees a store made by JSP_Create_Store. */
void JSP_Destroy_Store (JSParameterStore* store);

/** The real value of a normalised value by the record's curve; unknown curves give the record's value. */
JSParameterData JSP_Real_From_Normalised (const JSParameterRecord& record, float normalised) noexcept;

/** The normalised value of a real value by the record's curve (0 for unknown curves). */
float JSP_Normalised_From_Real (const JSParameterRecord& record, JSParameterData real) noexcept;

/** Sets a normalised target; with smooth set on a smoothed record it starts a ramp, else it jumps. */
void JSP_Set_Normalised_Value (JSParameterStore* store, int index, int smooth, float normalised) noexcept;

/** Stores the rate and snaps every ramp to its target. */
void JSP_Set_Samplerate (JSParameterStore* store, float samplerate) noexcept;

/** Advances one record's ramp by one frame and recomputes its real value. */
inline void JSP_Advance_Ramp (JSParameterRecord& r) noexcept
{
    r.current += r.step;

    if ((r.step > 0.0f && r.current > r.target) || (r.step < 0.0f && r.current < r.target))
    {
        r.current = r.target;
        r.step = 0.0f;
        r.ramping = 0;
    }

    if (r.curve == JSP_CurveLinear)
        r.value.f = r.min.f + r.current * (r.max.f - r.min.f);
    else if (r.curve == JSP_CurveSquared)
        r.value.f = r.min.f + r.current * r.current * (r.max.f - r.min.f);
}
