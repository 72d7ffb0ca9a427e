// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrapelAudioProcessor.h"

#include "LostDisplayGuard.h"
#include "PresetManagerModel.h"

DrapelAudioProcessor::DrapelAudioProcessor (const BusesProperties& buses)
    : juce::AudioProcessor (buses)
{
    // Installed from every processor's constructor, before any editor exists.
    LostDisplayGuard::install();
}

DrapelAudioProcessor::~DrapelAudioProcessor() = default;

void DrapelAudioProcessor::createPresetModel (const juce::String& productName)
{
    // The virtual calls reach the derived overrides only once the derived part is constructed.
    // Assigning replaces any catalogue made earlier.
    presetModel = std::make_unique<PresetManagerModel> (getPresetPostFix().toRawUTF8(), getPresetiOSGroup().toRawUTF8(),
                                                        getHeaderlessPresetSize(), productName);
}

// The base keeps no state and plays no notes: these four hooks do nothing until an instrument
// overrides them.
void DrapelAudioProcessor::getStateInformation (juce::MemoryBlock&, bool) {}

void DrapelAudioProcessor::setStateInformation (const void*, int, bool) {}

void DrapelAudioProcessor::localNoteOn (int, float) {}

void DrapelAudioProcessor::localNoteOff (int, float) {}

// The host's save and restore use non-preset mode, so a session keeps the catalogue selection that
// preset payloads leave out.
void DrapelAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    getStateInformation (destination, false);
}

void DrapelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    setStateInformation (data, sizeInBytes, false);
}
