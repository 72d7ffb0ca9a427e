// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParameterTables.h"

// clang-format off
const ParameterSpec Parameters[NumParameters] = {
    //  name                        min     max    default  CC  curve  unit
    { "Main Volume",              0.0f,   1.5f,   0.7f,    7,  0,  ParameterUnit::decibels },
    { "Wobble Speed",             0.01f,  6.0f,   0.3f,   75,  0,  ParameterUnit::hertz },
    { "Wobble Amplitude",         0.01f,  2.0f,   0.08f,  76,  0,  ParameterUnit::percent },
    { "Wobble L/R Phase Offset",  0.0f,   0.5f,   0.8f,   77,  0,  ParameterUnit::percent },
    { "Sustain Length",           2.0f,  11.0f,   0.65f,  78,  0,  ParameterUnit::percent },
    { "Air",                      0.05f,  0.7f,   0.3f,   91,  0,  ParameterUnit::percent },
    { "Drive Low",                0.001f, 3.0f,   0.1f,   79,  0,  ParameterUnit::percent },
    { "Drive Mid",                0.2f,   2.0f,   0.25f,  80,  0,  ParameterUnit::percent },
    { "Drive High",               0.2f,   3.0f,   0.15f,  81,  0,  ParameterUnit::percent },
};
// clang-format on
