// SPDX-License-Identifier: GPL-3.0-or-later
// orvel-render: renders a Standard MIDI File (or the bundled demo song) through the Orvel processor to WAV.
#include "DemoSong.h"
#include "OBFileReplacement.h"
#include "ParameterTables.h"
#include "PluginProcessor.h"
#include "PresetManagerModel.h"
#include "RhodesChannel.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <unistd.h>

namespace
{
    // Printed by --help. Keep it in step with parseArguments, which defines the options that are
    // actually accepted.
    const char* const usageText =
        "usage: orvel-render [options] [input.mid] [-o out.wav]\n"
        "\n"
        "Renders a Standard MIDI File through the Orvel electric piano to a WAV file.\n"
        "Without an input file it renders the bundled demo song to orvel-demo.wav.\n"
        "\n"
        "options:\n"
        "  -o, --output FILE      the WAV file to write (default: the input's name with .wav)\n"
        "  --rate HZ              sample rate (default 48000)\n"
        "  --block N              block size in samples (default 512)\n"
        "  --bits 16|24|32f       sample format (default 24)\n"
        "  --tail SECONDS         after the last event, render until silence or this long (default 5)\n"
        "  --max-length SECONDS   refuse a performance longer than this (default 3600)\n"
        "  --param NAME=VALUE     set a parameter (by name or index 0-8) to a normalised value 0-1; repeatable\n"
        "  --preset FILE|TITLE    start from a preset file or a factory preset's title\n"
        "  --bench                print the realtime factor of the rendering alone\n"
        "  --version              print the version\n"
        "  -h, --help             show this text\n";

    // Thrown anywhere in a run and caught in main, which prints the message and exits with
    // exitCode. Usage errors use 2, and errors in the work itself use 1.
    struct Failure
    {
        juce::String message;
        int exitCode = 1;
    };

    struct Options
    {
        juce::File input;
        juce::File output;
        double rate = 48000.0;
        int block = 512;
        int bits = 24;
        double tail = 5.0;
        double maxLength = 3600.0;
        std::vector<std::pair<int, float>> parameters;
        juce::String preset;
        bool bench = false;
        bool help = false;
        bool version = false;
    };

    // Accepts only characters a decimal number can hold, and rejects empty text. It also rejects
    // results that are not finite, such as "1e999", which overflows to infinity.
    std::optional<double> parseNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();
        if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.-+eE"))
            return std::nullopt;
        const double value = trimmed.getDoubleValue();
        return std::isfinite (value) ? std::optional<double> (value) : std::nullopt;
    }

    // A number option's value, or a usage failure with the given message.
    double numberIn (const juce::String& text, double low, double high, bool whole, const char* message)
    {
        const auto v = parseNumber (text);
        // With `whole` set, a value with a fraction is refused, so "--block 512.5" fails even
        // though it lies in range.
        if (! v || *v < low || *v > high || (whole && *v != std::floor (*v)))
            throw Failure { message, 2 };
        return *v;
    }

    int parameterIndex (const juce::String& name)
    {
        // A plain digit string is read as an index and is never compared with names. For example,
        // "9" gives -1 because it is beyond the last index, 8.
        if (name.containsOnly ("0123456789") && name.isNotEmpty())
        {
            const int index = name.getIntValue();
            return index >= 0 && index < NumParameters ? index : -1;
        }

        // Names are matched without regard to case, so "air" and "AIR" both find the parameter
        // named "Air".
        for (int i = 0; i < NumParameters; ++i)
            if (name.equalsIgnoreCase (Parameters[i].name))
                return i;

        return -1;
    }

    Options parseArguments (const juce::StringArray& args)
    {
        Options o;
        bool outputGiven = false;

        // Consumes the next argument as this option's value by advancing the caller's index.
        // Without that advance, the value would be read again as an option or as the input file.
        auto value = [&] (int& i) -> juce::String {
            if (i + 1 >= args.size())
                throw Failure { args[i] + " needs a value", 2 };
            return args[++i];
        };

        for (int i = 0; i < args.size(); ++i)
        {
            const auto& a = args[i];

            if (a == "-h" || a == "--help")
                o.help = true;
            else if (a == "--version")
                o.version = true;
            else if (a == "-o" || a == "--output")
            {
                o.output = juce::File::getCurrentWorkingDirectory().getChildFile (value (i));
                outputGiven = true;
            }
            else if (a == "--rate")
                o.rate = numberIn (value (i), 8000.0, 384000.0, false, "--rate must be a sample rate from 8000 to 384000 Hz");
            else if (a == "--block")
                o.block = static_cast<int> (numberIn (value (i), 1.0, 65536.0, true, "--block must be a whole number from 1 to 65536"));
            else if (a == "--bits")
            {
                const auto v = value (i);
                if (v == "16")
                    o.bits = 16;
                else if (v == "24")
                    o.bits = 24;
                else if (v == "32f" || v == "32")
                    o.bits = 32;
                else
                    throw Failure { "--bits must be 16, 24 or 32f", 2 };
            }
            else if (a == "--tail")
                o.tail = numberIn (value (i), 0.0, 600.0, false, "--tail must be a number of seconds from 0 to 600");
            else if (a == "--max-length")
                o.maxLength = numberIn (value (i), 1.0, 1.0e7, false, "--max-length must be a number of seconds from 1 to 10000000");
            else if (a == "--param")
            {
                const auto v = value (i);
                // The split is at the last '=', so "--param Main Volume=0.5" gives the name "Main
                // Volume" and the value "0.5".
                const auto name = v.upToLastOccurrenceOf ("=", false, false).trim();
                const auto number = v.fromLastOccurrenceOf ("=", false, false);
                if (! v.contains ("="))
                    throw Failure { "--param takes NAME=VALUE, for example --param Air=0.5", 2 };

                const int index = parameterIndex (name);
                if (index < 0)
                    throw Failure { "unknown parameter \"" + name + "\" (use a name such as \"Air\" or an index 0-8)", 2 };

                const auto x = parseNumber (number);
                if (! x || *x < 0.0 || *x > 1.0)
                    throw Failure { "value of \"" + name + "\" must be a normalised number from 0 to 1", 2 };
                // Settings are kept in command-line order, so a later --param for the same
                // parameter overrides an earlier one when they are applied.
                o.parameters.emplace_back (index, static_cast<float> (*x));
            }
            else if (a == "--preset")
                o.preset = value (i);
            else if (a == "--bench")
                o.bench = true;
            else if (a.startsWith ("-") && a.length() > 1)
                throw Failure { "unknown option " + a + " (see --help)", 2 };
            else if (o.input == juce::File())
                o.input = juce::File::getCurrentWorkingDirectory().getChildFile (a);
            else
                throw Failure { "only one input file can be given", 2 };
        }

        // The default output goes in the working directory, not beside the input. For example,
        // "songs/tune.mid" is written as "tune.wav" in the current folder.
        if (! outputGiven)
            o.output = juce::File::getCurrentWorkingDirectory().getChildFile (
                o.input == juce::File() ? "orvel-demo.wav" : o.input.getFileNameWithoutExtension() + ".wav");

        return o;
    }

    juce::MidiMessageSequence loadSequence (const Options& o)
    {
        juce::MidiFile file;

        // With no input file, the built-in demo song is used, and the file checks below do not
        // apply.
        if (o.input == juce::File())
        {
            file = DemoSong::create();
        }
        else
        {
            if (! o.input.existsAsFile())
                throw Failure { "cannot open " + o.input.getFullPathName() + ": no such file" };

            juce::FileInputStream stream (o.input);
            if (! stream.openedOk())
                throw Failure { "cannot open " + o.input.getFullPathName() + ": " + stream.getStatus().getErrorMessage() };

            // As played: a key struck again while held is not ended first (JUCE would add note-offs).
            if (! file.readFrom (stream, false))
                throw Failure { o.input.getFullPathName() + " is not a readable Standard MIDI File" };

            // Ticks per beat (or per SMPTE frame) of 0 would put every event at an infinite time.
            const auto format = file.getTimeFormat();
            // A negative time format is SMPTE timing, whose low byte holds the ticks per frame. A
            // positive one holds the ticks per beat directly.
            if (format == 0 || (format < 0 && (format & 0xff) == 0))
                throw Failure { o.input.getFullPathName() + " is not a readable Standard MIDI File: its time division is 0" };
        }

        file.convertTimestampTicksToSeconds();

        juce::MidiMessageSequence all;
        // All tracks are merged at offset 0, and the merged events are then sorted by time. The
        // render loop relies on that order to stop at the first event beyond a block.
        for (int t = 0; t < file.getNumTracks(); ++t)
            all.addSequence (*file.getTrack (t), 0.0);
        all.sort();

        // The length is known before anything is written: a few bytes of MIDI can ask for days of audio.
        const double length = all.getNumEvents() > 0 ? all.getEndTime() : 0.0;
        if (! std::isfinite (length) || length > o.maxLength)
            throw Failure { "the performance is " + (std::isfinite (length) ? juce::String (static_cast<juce::int64> (std::ceil (length))) + " s" : juce::String ("endlessly"))
                                + " long, more than the limit of " + juce::String (static_cast<juce::int64> (o.maxLength)) + " s (--max-length SECONDS raises it)",
                            2 };
        return all;
    }

    // A preset file, or the title of a preset in the installed catalogue (factory categories first).
    void applyPreset (const Options& o, OrvelAudioProcessor& processor)
    {
        if (o.preset.isEmpty())
            return;

        const auto& model = *processor.getPresetModel();
        auto file = juce::File::getCurrentWorkingDirectory().getChildFile (o.preset);

        // An existing path, relative to the working directory, wins over a preset with the same
        // title.
        if (! file.existsAsFile())
        {
            file = model.findPresetByTitle (o.preset).file;
            if (file == juce::File())
                throw Failure { "no preset file or preset titled \"" + o.preset + "\" (presets are looked for in "
                                    + model.getFactoryFolder().getFullPathName() + " and "
                                    + model.getCategoryFolder (model.getCategory (model.getUserCategoryIndex())).getFullPathName() + ")",
                                2 };
        }

        juce::String error;
        const auto payload = model.loadPresetPayload (file, &error);
        if (payload == nullptr)
            throw Failure { error };

        processor.setStateInformation (payload->getData(), static_cast<int> (payload->getSize()), true);
    }

    juce::String decibels (float magnitude)
    {
        // A magnitude of zero would give the floor of -300 dB, so it is shown as "-inf dBFS"
        // instead.
        return magnitude > 0.0f ? juce::String (juce::Decibels::gainToDecibels (magnitude, -300.0f), 1) + " dBFS" : "-inf dBFS";
    }

    class ProgressBar
    {
    public:
        explicit ProgressBar (bool enabled) : show (enabled) {}

        void update (double fraction)
        {
            if (! show)
                return;
            const int width = 40;
            const int filled = juce::jlimit (0, width, static_cast<int> (fraction * width));
            const int percent = juce::jlimit (0, 100, static_cast<int> (fraction * 100));
            // The bar is redrawn only when the whole percentage changes, so a render of thousands
            // of blocks writes at most 101 updates.
            if (percent == lastPercent)
                return;
            lastPercent = percent;
            std::cerr << "\r[" << std::string (static_cast<size_t> (filled), '#') << std::string (static_cast<size_t> (width - filled), '.')
                      << "] " << percent << "%" << std::flush;
        }

        void finish()
        {
            // Blanks 50 columns, which covers the longest bar: 1 + 40 + 2 + 4 ("100%") = 47
            // characters. Nothing is blanked if no bar was drawn.
            if (show && lastPercent >= 0)
                std::cerr << "\r" << std::string (50, ' ') << "\r" << std::flush;
        }

    private:
        bool show;
        int lastPercent = -1;
    };

    int run (const juce::StringArray& args)
    {
        // Arguments are parsed and checked before JUCE starts, so a usage error never starts the
        // runtime.
        const auto options = parseArguments (args);
        if (options.help)
        {
            std::cout << usageText;
            return 0;
        }
        if (options.version)
        {
            std::cout << "orvel-render " << JucePlugin_VersionString << std::endl;
            return 0;
        }

        // JUCE starts only for a render: help and version need none of it.
        const juce::ScopedJuceInitialiser_GUI juceRuntime;
        const auto sequence = loadSequence (options);

        OrvelAudioProcessor processor;
        processor.setPlayConfigDetails (0, 2, options.rate, options.block);
        processor.prepareToPlay (options.rate, options.block);

        // The preset is applied first, and the --param values then override it.
        applyPreset (options, processor);
        for (const auto& [index, value] : options.parameters)
        {
            auto& parameter = *processor.getParameters()[index];
            parameter.setValueNotifyingHost (value);
        }

        // The performance starts at the chosen sound: the engine takes the values at once instead of ramping
        // to them across the first block, where the first notes already play.
        for (int i = 0; i < NumParameters; ++i)
            processor.getChannel().setParameter (i, processor.getParameters()[i]->getValue());

        // Only a finished render replaces what is at the target (a device or FIFO receives it when finished).
        const auto& target = options.output;
        OBFileReplacement replacement (target);
        if (replacement.getStatus().failed())
            throw Failure { "cannot write " + target.getFullPathName() + ": " + replacement.getStatus().getErrorMessage() };

        std::unique_ptr<juce::AudioFormatWriter> writer;
        {
            auto stream = replacement.createStream();
            juce::WavAudioFormat wav;
            // If the writer is created it owns the stream, so release() only hands ownership over
            // after success. On failure, `stream` still owns the stream and frees it.
            writer.reset (wav.createWriterFor (stream.get(), options.rate, 2, options.bits, {}, 0));
            if (writer == nullptr)
                throw Failure { "cannot write a " + juce::String (options.bits) + "-bit WAV file at " + juce::String (options.rate) + " Hz" };
            stream.release();
        }

        const double lastEvent = sequence.getNumEvents() > 0 ? sequence.getEndTime() : 0.0;
        // For example, at 48000 Hz a last event at 10.2 s gives eventsEnd 489600. A 5 s tail gives
        // a limit of 729600, and silenceNeeded is 12000 frames.
        const auto eventsEnd = static_cast<juce::int64> (std::ceil (lastEvent * options.rate));
        const auto limit = eventsEnd + static_cast<juce::int64> (std::ceil (options.tail * options.rate));
        const auto silenceNeeded = static_cast<juce::int64> (0.25 * options.rate);
        constexpr float silence = 1.0e-5f; // −100 dBFS

        // The file ends a quarter of a second after the last sample above −100 dBFS (but not before the last
        // event, nor after the tail limit): a point in the sound, not in the block grid, so every block size
        // writes the same file. Frames that may still fall beyond the end wait in `pending`.
        juce::AudioBuffer<float> buffer (2, options.block);
        // Holds up to silenceNeeded - 1 frames of trailing quiet plus one block. The loop stops
        // once position - surelyKept() reaches silenceNeeded, so this room is always enough.
        juce::AudioBuffer<float> pending (2, static_cast<int> (silenceNeeded) + options.block);
        int pendingFrames = 0;
        juce::MidiBuffer midi;
        ProgressBar progress (isatty (STDERR_FILENO) != 0);

        int nextEvent = 0;
        juce::int64 position = 0, written = 0, lastLoud = -1;
        float peak = 0.0f;
        juce::int64 clipped = 0; // samples beyond full scale, which a fixed-point file cuts off
        double sumOfSquares = 0.0;
        std::clock_t cpu = 0;

        // Frames before this point are always in the file: every frame up to the last event, and
        // every frame up to and including the last loud sample.
        auto surelyKept = [&] { return juce::jmax (eventsEnd, lastLoud + 1); };

        auto writePending = [&] (juce::int64 upTo) {
            // Writes min(pendingFrames, upTo - written) frames, never fewer than 0. An `upTo` at
            // or behind `written` therefore writes nothing.
            const int n = static_cast<int> (juce::jlimit<juce::int64> (0, pendingFrames, upTo - written));
            if (n == 0)
                return;
            if (! writer->writeFromAudioSampleBuffer (pending, 0, n))
                throw Failure { "cannot write " + target.getFullPathName() + ": the disk may be full" };
            for (int c = 0; c < 2; ++c)
            {
                peak = juce::jmax (peak, pending.getMagnitude (c, 0, n));
                const float* x = pending.getReadPointer (c);
                for (int i = 0; i < n; ++i)
                {
                    sumOfSquares += static_cast<double> (x[i]) * x[i];
                    clipped += std::abs (x[i]) > 1.0f ? 1 : 0;
                }
                // Keep what is left at the front.
                std::memmove (pending.getWritePointer (c), x + n, sizeof (float) * static_cast<size_t> (pendingFrames - n));
            }
            pendingFrames -= n;
            written += n;
        };

        while (position < limit)
        {
            // The last block is shortened so the render never passes `limit`.
            const int n = static_cast<int> (juce::jmin<juce::int64> (options.block, limit - position));
            buffer.setSize (2, n, false, false, true);
            buffer.clear();
            midi.clear();

            while (nextEvent < sequence.getNumEvents())
            {
                const auto& message = sequence.getEventPointer (nextEvent)->message;
                // Timestamps are rounded to the nearest frame. An event whose frame falls before
                // this block's start is played at offset 0 rather than dropped.
                const auto at = static_cast<juce::int64> (std::llround (message.getTimeStamp() * options.rate));
                if (at >= position + n)
                    break;
                // Meta events and SysEx messages are consumed but never passed to the processor.
                if (! message.isMetaEvent() && ! message.isSysEx())
                    midi.addEvent (message, static_cast<int> (juce::jmax<juce::int64> (0, at - position)));
                ++nextEvent;
            }

            // Only processBlock is timed, so the realtime factor leaves out MIDI gathering, the
            // silence scan and disk writing.
            const std::clock_t start = std::clock();
            processor.processBlock (buffer, midi);
            cpu += std::clock() - start;

            for (int c = 0; c < 2; ++c)
            {
                const float* x = buffer.getReadPointer (c);
                for (int i = 0; i < n; ++i)
                    if (std::abs (x[i]) >= silence)
                        lastLoud = juce::jmax (lastLoud, position + i);
                pending.copyFrom (c, pendingFrames, buffer, c, 0, n);
            }
            pendingFrames += n;
            position += n;
            writePending (surelyKept());

            // Stops once all events are past and a quarter second of quiet has followed the last
            // loud sample. Because this test uses sample positions, the end does not depend on the
            // block size.
            if (position >= eventsEnd && position - surelyKept() >= silenceNeeded)
                break;

            progress.update (static_cast<double> (position) / static_cast<double> (juce::jmax<juce::int64> (limit, 1)));
        }

        // Keeps at most silenceNeeded frames after the last loud sample, and never goes past the
        // tail limit.
        writePending (juce::jmin (limit, surelyKept() + silenceNeeded));
        // From here, position is the file's length, so the duration, RMS and ns-per-frame figures
        // describe what was written.
        position = written;

        progress.finish();
        if (! writer->flush())
            throw Failure { "cannot write " + target.getFullPathName() + ": the disk may be full" };
        writer.reset();

        const auto committed = replacement.commit();
        if (committed.failed())
            throw Failure { "cannot write " + target.getFullPathName() + ": " + committed.getErrorMessage() };

        const double seconds = static_cast<double> (position) / options.rate;
        const double cpuSeconds = static_cast<double> (cpu) / CLOCKS_PER_SEC;
        // Averages over both channels, 2 × position samples. The jmax avoids a division by zero
        // for an empty file.
        const double rms = std::sqrt (sumOfSquares / juce::jmax (1.0, 2.0 * static_cast<double> (position)));
        const double factor = cpuSeconds > 0.0 ? seconds / cpuSeconds : 0.0;

        std::cout << target.getFileName() << ": " << juce::String (seconds, 2) << " s, peak " << decibels (peak) << ", RMS "
                  << decibels (static_cast<float> (rms)) << ", CPU " << juce::String (cpuSeconds, 3) << " s, "
                  << juce::String (factor, 1) << "x realtime" << std::endl;

        // A 32-bit float file keeps samples above full scale, so only the fixed-point formats
        // report clipping.
        if (clipped > 0 && options.bits != 32)
        {
            // A volume that brings the peak to −1 dBFS, as the host parameter's normalised value.
            const float volume = processor.getParameterObject (MainVolume)->getValue();
            // 0.891 is the gain of -1 dB. For example, volume 0.8 and peak 1.2 give 0.8 × 0.891 /
            // 1.2 = 0.594, floored to 0.59.
            const float suggested = std::floor (volume * 0.891f / peak * 100.0f) / 100.0f;
            std::cout << "clipped: " << clipped << " samples above full scale were cut off; render with --bits 32f, or lower the volume with --param \"Main Volume="
                      << juce::String (suggested, 2) << "\"" << std::endl;
        }

        if (options.bench)
            std::cout << "realtime factor: " << juce::String (factor, 1) << " (" << juce::String (cpuSeconds * 1e9 / juce::jmax<double> (1.0, static_cast<double> (position)), 1)
                      << " ns per frame)" << std::endl;

        return 0;
    }
} // namespace

int main (int argc, char** argv)
{
    // An interrupted render leaves no temporary file behind.
    OBFileReplacement::removeTemporariesOnSignals();

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    try
    {
        return run (args);
    }
    catch (const Failure& failure)
    {
        // When stderr is a terminal, a newline first moves the message off any half-drawn progress
        // bar.
        std::cerr << (isatty (STDERR_FILENO) != 0 ? "\n" : "") << "orvel-render: " << failure.message << std::endl;
        return failure.exitCode;
    }
}
