// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginProcessor.h"

#include "PluginEditor.h"

#include "PresetManagerModel.h"
#include "ParameterTables.h"
#include "ParameterText.h"
#include "RhodesChannel.h"

#include <algorithm>
#include <cmath>

OrvelAudioProcessor::OrvelAudioProcessor()
    : DrapelAudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    createPresetModel ("Orvel");

    channel = std::make_unique<RhodesChannel> (&OrvelAudioProcessor::lockFunc, this, RhodesChannel::createVoices (RhodesChannel::defaultVoiceCount));

    ccToParameter.fill (-1);
    for (int i = 0; i < NumParameters; ++i)
    {
        const auto& spec = Parameters[i];
        ccToParameter[static_cast<size_t> (spec.controller)] = i;

        auto* parameter = new DrapelParameter (
            spec.name, spec.name, spec.defaultValue, [i] (float v) { return ParameterText::text (i, v); },
            [i] (const juce::String& text, float current) { return ParameterText::normalisedFromText (i, text, current); });
        parameters[static_cast<size_t> (i)] = parameter;
        addParameter (parameter);
    }

    auxiliaryIndex = 0;
    reservedWord = 0;

    // The start preset is only shown, not applied: the parameters keep their defaults.
    presetModel->initialSelection();
    loadFactoryPrograms();
    startTimer (100);
}

// The channel goes first (its voices and their generators), then the base's catalogue.
OrvelAudioProcessor::~OrvelAudioProcessor()
{
    stopTimer();
}

void OrvelAudioProcessor::lockFunc (bool lock, void* processor)
{
    auto& callbackLock = static_cast<OrvelAudioProcessor*> (processor)->getCallbackLock();
    if (lock)
        callbackLock.enter();
    else
        callbackLock.exit();
}

int OrvelAudioProcessor::getParameterForController (int controller) const noexcept
{
    return controller >= 0 && controller < 128 ? ccToParameter[static_cast<size_t> (controller)] : -1;
}

//==============================================================================
bool OrvelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return ! layouts.outputBuses.isEmpty() && layouts.getMainOutputChannels() == 2;
}

void OrvelAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // A rate of zero, a negative or a non-finite one would turn the band split's coefficients into NaN and
    // silence the instrument for good; such a call keeps the rate the engine has.
    if (sampleRate > 0.0 && std::isfinite (sampleRate))
        channel->setSamplerate (sampleRate);

    // LV2 hosts learn a parameter's value only from the plug-in's announcements (JUCE sends one per change):
    // announce them all once the host is listening, so its parameter list shows the values, not zeros.
    if (wrapperType == wrapperType_LV2)
        for (int i = 0; i < NumParameters; ++i)
            hostParameter (i).sendValueChangedMessageToListeners (hostParameter (i).getValue());
}

void OrvelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();

    // The engine renders every frame even without outputs, so time still moves on.
    float* left = numChannels >= 1 && numSamples > 0 ? buffer.getWritePointer (0) : nullptr;
    float* right = numChannels >= 2 && numSamples > 0 ? buffer.getWritePointer (1) : nullptr;

    // A program change takes effect at its frame: the block is rendered in parts split at each one, and the
    // events of a part are those before its end (the others follow in the next part).
    const auto isProgramChange = [numSamples] (const juce::MidiMessageMetadata& e) {
        return e.numBytes == 2 && (e.data[0] & 0xf0) == 0xc0 && e.samplePosition < numSamples;
    };
    int start = 0;
    auto feedFrom = midi.cbegin(), searchFrom = midi.cbegin();
    while (true)
    {
        auto change = searchFrom;
        while (change != midi.cend() && ! isProgramChange (*change))
            ++change;
        const int end = change != midi.cend() ? juce::jlimit (start, numSamples, (*change).samplePosition) : numSamples;

        auto feedTo = feedFrom;
        while (feedTo != midi.cend() && ((*feedTo).samplePosition < end || change == midi.cend()))
            ++feedTo;
        renderPart (feedFrom, feedTo, start, end, left, right);

        if (change == midi.cend())
            break;
        if (juce::isPositiveAndBelow ((*change).data[1], getNumPrograms()))
            applyProgramNow ((*change).data[1]);
        searchFrom = std::next (change);
        feedFrom = feedTo;
        start = end;
    }

    if (numSamples <= 0 || numChannels == 0)
        return;

    if (numChannels == 2)
    {
        raisePeaks (buffer.getMagnitude (0, 0, numSamples), buffer.getMagnitude (1, 0, numSamples));
    }
    else
    {
        const float peak = buffer.getMagnitude (0, 0, numSamples);
        raisePeaks (peak, 0.0f);
        peakRight.store (peakLeft.load (std::memory_order_relaxed), std::memory_order_relaxed);
    }
}

void OrvelAudioProcessor::renderPart (juce::MidiBufferIterator first, juce::MidiBufferIterator last, int start, int end, float* left, float* right)
{
    float targets[NumParameters];
    for (int i = 0; i < NumParameters; ++i)
        targets[i] = hostParameter (i).getValue();

    const auto feedMidi = [&] {
        for (auto it = first; it != last; ++it)
        {
            const auto event = *it;
            const auto* bytes = event.data;
            const int size = event.numBytes;
            if (size != 2 && size != 3)
                continue;

            const unsigned char status = bytes[0];
            const unsigned char data1 = bytes[1];
            const unsigned char data2 = size == 3 ? bytes[2] : 0;
            channel->midiIn (status, data1, data2, juce::jmax (0, event.samplePosition - start), true);

            // Mapped controllers move their parameter exactly as an edit would; the engine hears it next block.
            if ((status & 0xf0) == 0xb0 && data1 != 64 && data2 < 128)
            {
                const int index = getParameterForController (data1);
                if (index >= 0)
                    setParameterFromOutside (index, static_cast<float> (data2) / 127.0f);
            }
        }
    };

    const int n = end - start;
    channel->processBlock (targets, feedMidi, left != nullptr ? left + start : nullptr, right != nullptr ? right + start : nullptr, n);
}

void OrvelAudioProcessor::applyProgramNow (int index)
{
    // The engine takes the values at this frame; the host is told as for any change.
    applyProgram (index);
    const auto& values = factoryPrograms[static_cast<size_t> (index)].values;
    for (int i = 0; i < NumParameters; ++i)
        channel->setParameter (i, values[static_cast<size_t> (i)]);
}

void OrvelAudioProcessor::setParameterFromOutside (int index, float normalised)
{
    auto& parameter = hostParameter (index);
    parameter.setValue (normalised);
    parameter.sendValueChangedMessageToListeners (parameter.getValue());
}

double OrvelAudioProcessor::getTailLengthSeconds() const
{
    // The release and the reverb fall below -144 dBFS, then a second of quiet: 2.02 s with no Air and no drive,
    // 2.40 s with both at full (measured on 32-key chords); this bound stays above every measured case.
    const float air = hostParameter (Air).getValue();
    const float drive = std::max ({ hostParameter (DriveLow).getValue(), hostParameter (DriveMid).getValue(), hostParameter (DriveHigh).getValue() });
    return std::min (30.0, 2.1 + 0.2 * std::sqrt (static_cast<double> (air)) + 0.2 * std::sqrt (static_cast<double> (drive)));
}

juce::AudioProcessorEditor* OrvelAudioProcessor::createEditor()
{
    return new OrvelAudioProcessorEditor (*this);
}

//==============================================================================
void OrvelAudioProcessor::localNoteOn (int note, float velocity)
{
    channel->midiNoteOn (1, note, velocity, 0, false);
}

void OrvelAudioProcessor::localNoteOff (int note, float velocity)
{
    channel->midiNoteOff (1, note, velocity, 0, false);
}

//==============================================================================
void OrvelAudioProcessor::loadFactoryPrograms()
{
    for (int c = 0; c < presetModel->getNumCategories(); ++c)
    {
        const auto category = presetModel->getCategory (c);
        if (category.isUserCategory)
            continue;
        for (const auto& preset : category.presets)
        {
            const auto payload = presetModel->loadPresetPayload (preset.file);
            if (payload == nullptr || payload->getSize() < sizeof (float) * NumParameters)
                continue;
            FactoryProgram program { preset.title, category.title, c, preset.presetIndex, {} };
            juce::MemoryInputStream in (*payload, false);
            for (auto& v : program.values)
                v = juce::jlimit (0.0f, 1.0f, in.readFloat());
            factoryPrograms.push_back (program);
        }
    }

    // Without factory presets the one program is the default sound.
    if (factoryPrograms.empty())
    {
        FactoryProgram init { "INIT", {}, -1, -1, {} };
        for (int i = 0; i < NumParameters; ++i)
            init.values[static_cast<size_t> (i)] = Parameters[i].defaultValue;
        factoryPrograms.push_back (init);
    }
}

int OrvelAudioProcessor::getNumPrograms()
{
    return static_cast<int> (factoryPrograms.size());
}

const juce::String OrvelAudioProcessor::getProgramName (int index)
{
    return juce::isPositiveAndBelow (index, getNumPrograms()) ? factoryPrograms[static_cast<size_t> (index)].title : juce::String();
}

juce::String OrvelAudioProcessor::getProgramCategory (int index) const
{
    return juce::isPositiveAndBelow (index, static_cast<int> (factoryPrograms.size())) ? factoryPrograms[static_cast<size_t> (index)].categoryTitle
                                                                                      : juce::String();
}

void OrvelAudioProcessor::setCurrentProgram (int index)
{
    if (! juce::isPositiveAndBelow (index, getNumPrograms()))
        return;
    applyProgram (index);
    if (juce::MessageManager::existsAndIsCurrentThread())
        selectPendingProgram();
}

void OrvelAudioProcessor::applyProgram (int index)
{
    const auto& program = factoryPrograms[static_cast<size_t> (index)];
    for (int i = 0; i < NumParameters; ++i)
        setParameterFromOutside (i, program.values[static_cast<size_t> (i)]);
    currentProgram.store (index, std::memory_order_relaxed);
    pendingSelection.store (index, std::memory_order_release);
}

void OrvelAudioProcessor::timerCallback()
{
    selectPendingProgram();
}

void OrvelAudioProcessor::selectPendingProgram()
{
    const int index = pendingSelection.exchange (-1, std::memory_order_acquire);
    if (index < 0)
        return;
    const auto& program = factoryPrograms[static_cast<size_t> (index)];
    if (program.categoryIndex >= 0)
        presetModel->setSelectedPreset (program.categoryIndex, program.presetIndex);
    sendChangeMessage();
}

//==============================================================================
void OrvelAudioProcessor::getStateInformation (juce::MemoryBlock& destination, bool isPreset)
{
    // A program chosen on the audio thread a moment ago is the selection the host saves.
    if (juce::MessageManager::existsAndIsCurrentThread())
        selectPendingProgram();

    juce::MemoryOutputStream out (destination, true);

    for (int i = 0; i < NumParameters; ++i)
        out.writeFloat (hostParameter (i).getValue());

    out.writeInt (auxiliaryIndex.load (std::memory_order_relaxed));
    out.writeInt (reservedWord.load (std::memory_order_relaxed));

    // Host state remembers the selected preset by the names of its category and itself.
    if (! isPreset && presetModel != nullptr)
        if (const auto hashes = presetModel->getSelectionHashes())
        {
            out.writeInt (hashes->category);
            out.writeInt (hashes->preset);
        }
}

void OrvelAudioProcessor::setStateInformation (const void* data, int sizeInBytes, bool isPreset)
{
    // Fewer bytes than the nine values cannot be a state of this instrument (an empty or unreadable host
    // chunk): taking the missing values as 0 would silence it, so nothing changes.
    if (data == nullptr || sizeInBytes < 4 * NumParameters)
        return;

    juce::MemoryInputStream in (data, static_cast<size_t> (sizeInBytes), false);

    for (int i = 0; i < NumParameters; ++i)
    {
        const float value = in.readFloat(); // 0 when fewer than four bytes are left

        // NaN or infinity is not a parameter value: that parameter stays as it was.
        if (std::isfinite (value))
            setParameterFromOutside (i, value);
    }

    if (in.getNumBytesRemaining() > 0)
    {
        const auto index = in.readInt();
        const auto reserved = in.readInt();

        // Foreign data: keep the values already applied, change nothing else.
        if (static_cast<juce::uint32> (index) > 8 || reserved != 0)
            return;

        auxiliaryIndex.store (index, std::memory_order_relaxed);
        reservedWord.store (0, std::memory_order_relaxed);
    }

    if (! isPreset && presetModel != nullptr && in.getNumBytesRemaining() > 0)
    {
        const auto categoryHash = in.readInt();
        const auto presetHash = in.readInt();
        presetModel->selectByHashes ({ categoryHash, presetHash });
    }

    sendChangeMessage();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrvelAudioProcessor();
}
