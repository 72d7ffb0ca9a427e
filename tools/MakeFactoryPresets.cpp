// SPDX-License-Identifier: GPL-3.0-or-later
// orvel-make-factory-presets: turns the readable factory preset table into the installed "Factory Presets"
// tree of headered preset files, through the real processor's preset payload.
#include "ParameterTables.h"
#include "PluginProcessor.h"
#include "PresetManagerModel.h"

#include <cstdlib>
#include <iostream>

namespace
{
    int fail (const juce::String& message)
    {
        std::cerr << "orvel-make-factory-presets: " << message << std::endl;
        return 1;
    }

    // Prefixes a two-digit, zero-padded index so listings sort in table order. For example, index
    // 3 and "Keys" give "03_Keys"; from index 100 on the prefix grows to three digits.
    juce::String numbered (int index, const juce::String& name)
    {
        return juce::String (index).paddedLeft ('0', 2) + "_" + name;
    }
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: orvel-make-factory-presets TABLE.tsv OUTPUT_FOLDER" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto table = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    if (! table.existsAsFile())
        return fail ("cannot read " + table.getFullPathName());

    // The processor resolves its data folders when it is built: keep it away from the real ones.
    const auto scratch = output.getChildFile (".scratch");
    setenv ("ORVEL_USER_DATA_DIR", scratch.getChildFile ("user").getFullPathName().toRawUTF8(), 1);
    setenv ("ORVEL_SHARED_DATA_DIR", scratch.getChildFile ("shared").getFullPathName().toRawUTF8(), 1);

    const auto tree = output.getChildFile ("Factory Presets");
    // Deletes the whole previous tree first, so a row removed or renamed in the table leaves no
    // stale file behind.
    tree.deleteRecursively();

    juce::StringArray lines;
    table.readLines (lines);

    juce::StringArray categories;
    juce::HashMap<juce::String, int> presetsIn;
    int written = 0;

    for (int n = 0; n < lines.size(); ++n)
    {
        const auto line = lines[n].trim();
        if (line.isEmpty() || line.startsWith ("#"))
            continue;

        // The columns are split from the untrimmed line, so one column per tab is kept.
        const auto fields = juce::StringArray::fromTokens (lines[n], "\t", {});
        if (fields.size() != 2 + NumParameters)
            return fail (table.getFileName() + ":" + juce::String (n + 1) + ": expected " + juce::String (2 + NumParameters) + " tab-separated columns");

        const auto category = fields[0].trim();
        const auto title = fields[1].trim();
        if (category.isEmpty() || title.isEmpty() || category.containsAnyOf ("/.") || title.containsAnyOf ("/."))
            return fail (table.getFileName() + ":" + juce::String (n + 1) + ": category and title must be non-empty, without '/' or '.'");

        // A fresh processor for each row starts from its own defaults; every parameter is then set
        // from the row.
        OrvelAudioProcessor processor;
        for (int i = 0; i < NumParameters; ++i)
        {
            const auto text = fields[2 + i].trim();
            const double value = text.getDoubleValue();
            // Only digits and '.' are accepted, so signs, exponents and values outside 0 to 1 all
            // stop the run with the row's line number.
            if (! text.containsOnly ("0123456789.") || value < 0.0 || value > 1.0)
                return fail (table.getFileName() + ":" + juce::String (n + 1) + ": " + Parameters[i].name + " must be from 0 to 1");
            processor.getParameters()[i]->setValue (static_cast<float> (value));
        }

        if (! categories.contains (category))
            categories.add (category);
        // A category seen for the first time reads as 0 from the map, so its first preset is
        // numbered 00. Categories are numbered in order of first appearance through their index in
        // `categories`.
        const int presetNumber = presetsIn[category];
        presetsIn.set (category, presetNumber + 1);

        juce::MemoryBlock file;
        // The saved state gets the preset model's header, so the written file has the same layout
        // as one saved in the plug-in.
        processor.getStateInformation (file, true);
        processor.getPresetModel()->addHeader (file);

        const auto folder = tree.getChildFile (numbered (categories.indexOf (category), category));
        const auto target = folder.getChildFile (numbered (presetNumber, title) + "." + processor.getPresetPostFix());
        if (! folder.createDirectory() || ! target.replaceWithData (file.getData(), file.getSize()))
            return fail ("cannot write " + target.getFullPathName());
        ++written;
    }

    // The scratch data folders exist only for the processors built above and are removed once
    // every row is written.
    scratch.deleteRecursively();
    std::cout << "wrote " << written << " factory presets in " << categories.size() << " categories to "
              << tree.getFullPathName() << std::endl;
    return 0;
}
