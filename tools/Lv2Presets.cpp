// SPDX-License-Identifier: GPL-3.0-or-later
// orvel-lv2-presets: the LV2 bundle's presets, one per factory preset in catalogue order, each holding the full
// state the plug-in restores (the nine values and the preset's name), so a host's preset menu lists them by
// title and a reordered or extended factory set in a later version still loads each one as it was saved.
#include "PluginProcessor.h"

#include <cstdlib>
#include <iostream>

namespace
{
    int fail (const juce::String& message)
    {
        std::cerr << "orvel-lv2-presets: " << message << std::endl;
        return 1;
    }

    // A URI-safe name: lower-case letters and digits joined by single hyphens.
    juce::String slug (const juce::String& text)
    {
        juce::String result;
        for (auto c : text.toLowerCase())
        {
            if (juce::CharacterFunctions::isLetterOrDigit (c) && c < 128)
                result << juce::String::charToString (c);
            else if (result.isNotEmpty() && ! result.endsWithChar ('-'))
                result << "-";
        }
        return result.trimCharactersAtEnd ("-");
    }

    juce::String quoted (const juce::String& text)
    {
        return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
    }
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: orvel-lv2-presets SHARED_DATA_ROOT OUTPUT_FOLDER PLUGIN_URI" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto sharedRoot = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    const juce::String uri (argv[3]);

    // The processor reads the factory presets just built, never the machine's own.
    const auto scratch = output.getChildFile (".scratch");
    setenv ("ORVEL_SHARED_DATA_DIR", sharedRoot.getFullPathName().toRawUTF8(), 1);
    setenv ("ORVEL_USER_DATA_DIR", scratch.getFullPathName().toRawUTF8(), 1);

    juce::String manifest, presets;
    presets << "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
               "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
               "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
               "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n";
    {
        OrvelAudioProcessor processor;
        if (processor.getNumPrograms() < 2)
            return fail ("no factory presets under " + sharedRoot.getFullPathName());

        juce::StringArray used;
        for (int i = 0; i < processor.getNumPrograms(); ++i)
        {
            processor.setCurrentProgram (i);
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            const auto title = processor.getProgramName (i);
            const auto category = processor.getProgramCategory (i);

            auto name = slug (category + " " + title);
            while (used.contains (name))
                name << "-" << i;
            used.add (name);
            const auto presetUri = "<" + uri + ":preset-" + name + ">";

            manifest << presetUri << "\n\ta pset:Preset ;\n\tlv2:appliesTo <" << uri << "> ;\n\trdfs:seeAlso <presets.ttl> .\n\n";
            presets << presetUri << "\n\ta pset:Preset ;\n\tlv2:appliesTo <" << uri << "> ;\n\trdfs:label " << quoted (title)
                    << " ;\n\trdfs:comment " << quoted ("Orvel factory preset, " + category) << " ;\n\tstate:state [ <" << uri
                    << ":StateString> " << quoted (state.toBase64Encoding()) << " ] .\n\n";
        }
    }
    scratch.deleteRecursively();

    if (! output.createDirectory() || ! output.getChildFile ("presets.ttl").replaceWithText (presets)
        || ! output.getChildFile ("manifest-presets.ttl").replaceWithText (manifest))
        return fail ("cannot write into " + output.getFullPathName());
    return 0;
}
