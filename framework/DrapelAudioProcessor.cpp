#include "DrapelAudioProcessor.h"

#include "../presetmanager/PresetManagerModel.h"

DrapelAudioProcessor::DrapelAudioProcessor (const BusesProperties& buses)
    : juce::AudioProcessor (buses)
{
}

DrapelAudioProcessor::~DrapelAudioProcessor()
{
    delete presetModel;
}

void DrapelAudioProcessor::getStateInformation (juce::MemoryBlock&, bool) {}

void DrapelAudioProcessor::setStateInformation (const void*, int, bool) {}

void DrapelAudioProcessor::localNoteOn (int, float) {}

void DrapelAudioProcessor::localNoteOff (int, float) {}

void DrapelAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    getStateInformation (destination, false);
}

void DrapelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    setStateInformation (data, sizeInBytes, false);
}
