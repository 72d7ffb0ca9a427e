#include "ParameterTables.h"

const char* const ParameterNames[NumParameters] = {
    "Main Volume", "Wobble Speed", "Wobble Amplitude", "Wobble L/R Phase Offset", "Sustain Length",
    "Air", "Drive Low", "Drive Mid", "Drive High",
};

const float ParameterMinValues[NumParameters] = { 0.0f, 0.01f, 0.01f, 0.0f, 2.0f, 0.05f, 0.001f, 0.2f, 0.2f };
const float ParameterMaxValues[NumParameters] = { 1.5f, 6.0f, 2.0f, 0.5f, 11.0f, 0.7f, 3.0f, 2.0f, 3.0f };
const float ParameterDefaultValues[NumParameters] = { 0.7f, 0.3f, 0.08f, 0.8f, 0.65f, 0.3f, 0.1f, 0.25f, 0.15f };
const int ParameterMIDIMapping[NumParameters] = { 7, 75, 76, 77, 78, 91, 79, 80, 81 };
const int ParameterTypeMap[NumParameters] = { 0, 0, 0, 0, 0, 0, 0, 0, 0 };
