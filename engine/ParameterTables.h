// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument's nine parameters, described once: name, real range, default, MIDI controller, curve and how
// a value reads as text. The processor, the engine, the window and the host texts all read this table.
#pragma once

/** Number of parameters of the electric piano. */
constexpr int NumParameters = 9;

/** Parameter indices, in table order. */
enum ParameterIndex
{
    MainVolume = 0,
    WobbleSpeed,
    WobbleAmplitude,
    WobblePhaseOffset,
    SustainLength,
    Air,
    DriveLow,
    DriveMid,
    DriveHigh
};

/** How a parameter's value is shown: the normalised value in per cent, the real value in hertz, or the real
    value's level in decibels. */
enum class ParameterUnit
{
    percent,
    hertz,
    decibels
};

/** One parameter of the instrument. */
struct ParameterSpec
{
    const char* name;       ///< the host's name and the parameter's ID
    float minValue;         ///< real value at normalised 0
    float maxValue;         ///< real value at normalised 1
    float defaultValue;     ///< normalised default
    int controller;         ///< the MIDI controller that moves it
    int curve;              ///< the parameter store's curve (0: linear)
    ParameterUnit unit;     ///< how its value reads

    /** The real value of a normalised one: min + normalised × (max − min). */
    float realValue (float normalised) const noexcept { return minValue + (maxValue - minValue) * normalised; }

    /** The normalised value of a real one (not clamped). */
    float normalisedValue (float real) const noexcept { return (real - minValue) / (maxValue - minValue); }
};

/** The nine parameters in index order. */
extern const ParameterSpec Parameters[NumParameters];
