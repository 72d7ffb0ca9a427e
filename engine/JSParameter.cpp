// SPDX-License-Identifier: GPL-3.0-or-later
#include "JSParameter.h"

#include <cmath>

// The () value-initialises every array, so all records, lists and scratch entries start at zero.
// The caller owns the store and frees it with JSP_Destroy_Store.
JSParameterStore* JSP_Create_Store (int count, float samplerate)
{
    auto* store = new JSParameterStore();
    store->records = new JSParameterRecord[count]();
    store->changedList = new int[count]();
    store->rampList = new int[count]();
    store->scratch = new float[count]();
    store->changedCount = 0;
    store->rampCount = 0;
    store->samplerate = samplerate;
    store->count = count;
    return store;
}

void JSP_Destroy_Store (JSParameterStore* store)
{
    // A null store is accepted and ignored.
    if (store == nullptr)
        return;

    delete[] store->records;
    delete[] store->changedList;
    delete[] store->rampList;
    delete[] store->scratch;
    delete store;
}

JSParameterData JSP_Real_From_Normalised (const JSParameterRecord& r, float n) noexcept
{
    switch (r.curve)
    {
        // With min 0 and max 10, n = 0.5 gives 5 here and 2.5 on the squared curve below.
        case JSP_CurveLinear:
            return JSP_Float (r.min.f + n * (r.max.f - r.min.f));
        case JSP_CurveSquared:
            return JSP_Float (r.min.f + n * n * (r.max.f - r.min.f));
        case JSP_CurveInteger:
            // The cast truncates toward zero: with min 0 and max 4, n = 0.9 gives 3.6, which
            // becomes 3. Only n = 1 reaches max.
            return JSP_Int (static_cast<int> (static_cast<float> (r.min.i) + static_cast<float> (r.max.i - r.min.i) * n));
        default:
            return r.value;
    }
}

float JSP_Normalised_From_Real (const JSParameterRecord& r, JSParameterData real) noexcept
{
    switch (r.curve)
    {
        case JSP_CurveLinear:
            return (real.f - r.min.f) / (r.max.f - r.min.f);
        case JSP_CurveSquared:
            // Inverts the squared curve: real 2.5 in [0, 10] gives sqrt(0.25) = 0.5.
            return std::sqrt ((real.f - r.min.f) / (r.max.f - r.min.f));
        case JSP_CurveInteger:
            return (static_cast<float> (real.i) - static_cast<float> (r.min.i)) / static_cast<float> (r.max.i - r.min.i);
        default:
            return 0.0f;
    }
}

void JSP_Set_Normalised_Value (JSParameterStore* store, int index, int smooth, float n) noexcept
{
    auto& r = store->records[index];
    r.target = n;

    // Ramps only when the caller asks for smoothing and the record is smoothed.
    if (smooth != 0 && r.smoothed != 0)
    {
        // The per-frame step covers the distance in samplerate × rampTime frames. Going from 0 to
        // 1 at 48000 Hz over 0.01 s takes 480 frames, a step of 1/480.
        r.step = (n - r.current) / (store->samplerate * r.rampTime);
        r.ramping = 1;
        r.targetValue = JSP_Real_From_Normalised (r, n);

        // JSP_Advance_Ramp recomputes only linear and squared values, so an integer value jumps to
        // its target here.
        if (r.curve == JSP_CurveInteger)
            r.value = r.targetValue;
    }
    else
    {
        r.current = n;
        r.step = 0.0f;
        r.ramping = 0;
        r.targetValue = JSP_Real_From_Normalised (r, n);
        r.value = r.targetValue;
    }
}

void JSP_Set_Samplerate (JSParameterStore* store, float samplerate) noexcept
{
    store->samplerate = samplerate;

    // Each step was worked out for the old rate, so every ramp is ended at its target. scratch
    // receives each target.
    for (int i = 0; i < store->count; ++i)
    {
        auto& r = store->records[i];
        store->scratch[i] = r.target;
        r.current = r.target;
        r.step = 0.0f;
        r.ramping = 0;
        r.targetValue = JSP_Real_From_Normalised (r, r.target);
        r.value = r.targetValue;
    }
}
