// The instrument's nine parameters: names, real ranges, normalised defaults, MIDI controllers and curves.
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

extern const char* const ParameterNames[NumParameters];
extern const float ParameterMinValues[NumParameters];
extern const float ParameterMaxValues[NumParameters];
extern const float ParameterDefaultValues[NumParameters];
extern const int ParameterMIDIMapping[NumParameters];
extern const int ParameterTypeMap[NumParameters];
