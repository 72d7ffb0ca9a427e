// SPDX-License-Identifier: GPL-3.0-or-later
// A minimal LV2 host over lilv, the reference host library, for the host tests and the host-level benchmarks.
#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

// URIDs for the host and the plug-in.
struct Urids
{
    // A URI's URID is its index plus one, so 0 never names a URI.
    std::vector<std::string> uris;

    // Linear search: mapping a URI again returns its first id, and a new URI is appended, so the
    // first three distinct URIs get 1, 2 and 3.
    LV2_URID map (const char* u)
    {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == u)
                return static_cast<LV2_URID> (i + 1);
        uris.emplace_back (u);
        return static_cast<LV2_URID> (uris.size());
    }

    // Zero and ids past the end give nullptr.
    const char* unmap (LV2_URID id) const { return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr; }

    // The handle is the Urids object that the map and unmap structs carry, so the plug-in and the
    // host share one table.
    static LV2_URID mapCallback (LV2_URID_Map_Handle h, const char* u) { return static_cast<Urids*> (h)->map (u); }
    static const char* unmapCallback (LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<Urids*> (h)->unmap (id); }
};

/** A minimal LV2 host: the features JUCE's LV2 wrapper needs, the ports connected, MIDI in, notifications out. */
class Lv2TestHost
{
public:
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 512;
    static constexpr const char* orvelUri = "https://orbandale.example/plugins/orvel";

    /** Loads the bundle and instantiates the plug-in (instance stays null when that fails); the atom ports hold
        sequenceSize bytes. */
    explicit Lv2TestHost (const std::string& bundlePath, const std::string& uri = orvelUri, uint32_t sequenceBytes = 16384)
        : sequenceSize (sequenceBytes)
    {
        world = lilv_world_new();
        // The bundle is a directory, so its file URI gets a trailing slash.
        LilvNode* bundle = lilv_new_file_uri (world, nullptr, (bundlePath + "/").c_str());
        lilv_world_load_bundle (world, bundle);
        lilv_node_free (bundle);

        LilvNode* pluginUri = lilv_new_uri (world, uri.c_str());
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginUri);
        lilv_node_free (pluginUri);
        // Returns with instance still null; the destructor then frees only the world.
        if (plugin == nullptr)
            return;

        map = { &urids, &Urids::mapCallback };
        unmap = { &urids, &Urids::unmapCallback };
        atomInt = urids.map (LV2_ATOM__Int);
        atomFloat = urids.map (LV2_ATOM__Float);
        // Each option points at a member of this object, so the features are only valid while this
        // object stays where it is. The all-zero entry ends the list.
        options = {
            { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), atomInt, &maxBlock },
            { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), atomInt, &minBlock },
            { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), atomInt, &seqSize },
            { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_PARAMETERS__sampleRate), sizeof (float), atomFloat, &rateFloat },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
        };
        mapFeature = { LV2_URID__map, &map };
        unmapFeature = { LV2_URID__unmap, &unmap };
        optionsFeature = { LV2_OPTIONS__options, options.data() };
        boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        // The null entry ends the feature array.
        features = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

        instance = lilv_plugin_instantiate (plugin, rate, features.data());
        if (instance == nullptr)
            return;

        // sequenceSize / 8 64-bit words hold sequenceSize bytes with the 8-byte alignment atoms
        // need; 16384 bytes is 2048 words.
        inBuffer.assign (sequenceSize / 8, 0);
        outBuffer.assign (sequenceSize / 8, 0);
        // Each audio buffer holds blockSize floats, the frame count runPlugin always runs.
        for (auto& channel : audio)
            channel.assign (blockSize, 0.0f);

        LilvNode* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
        LilvNode* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
        LilvNode* controlClass = lilv_new_uri (world, LV2_CORE__ControlPort);
        LilvNode* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);

        const uint32_t ports = lilv_plugin_get_num_ports (plugin);
        // One slot per port, so port p reads controls[p]. The plug-in is handed these addresses,
        // so the vector must not be resized after this.
        controls.assign (ports, 0.0f);
        int audioIndex = 0;
        for (uint32_t p = 0; p < ports; ++p)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index (plugin, p);
            const bool isInput = lilv_port_is_a (plugin, port, inputClass);
            if (lilv_port_is_a (plugin, port, audioClass))
            {
                // Audio inputs are counted but left unconnected, and only the first two outputs
                // get buffers; audioOutputs is then the number connected.
                if (isInput)
                    ++audioInputs;
                else if (audioIndex < 2)
                    lilv_instance_connect_port (instance, p, audio[audioIndex++].data());
            }
            else if (lilv_port_is_a (plugin, port, atomClass))
            {
                // Every atom input shares inBuffer and every atom output shares outBuffer.
                lilv_instance_connect_port (instance, p, isInput ? inBuffer.data() : outBuffer.data());
                (isInput ? midiInputs : notifyOutputs)++;
            }
            else if (lilv_port_is_a (plugin, port, controlClass))
            {
                LilvNode* def = nullptr;
                // Only the default is asked for; ports without one start at 0.
                lilv_port_get_range (plugin, port, &def, nullptr, nullptr);
                controls[p] = def != nullptr ? lilv_node_as_float (def) : 0.0f;
                lilv_node_free (def);
                lilv_instance_connect_port (instance, p, &controls[p]);
                // Lets portValue find a control's slot by its symbol when state is saved.
                symbols[lilv_node_as_string (lilv_port_get_symbol (plugin, port))] = p;
            }
        }
        audioOutputs = audioIndex;

        for (auto* n : { audioClass, atomClass, controlClass, inputClass })
            lilv_node_free (n);

        // The forge gets the same map the plug-in gets, so both sides write the same URIDs.
        lv2_atom_forge_init (&forge, &map);
        lilv_instance_activate (instance);
    }

    ~Lv2TestHost()
    {
        if (instance != nullptr)
        {
            // Deactivated before it is freed; the world goes last, as the plugin description
            // belongs to it.
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
        lilv_world_free (world);
    }

    struct Event
    {
        uint32_t frame;
        uint8_t bytes[3];
    };

    /** One block with these MIDI events; returns the parameter changes the plug-in announced. */
    std::map<std::string, float> run (const std::vector<Event>& events = {})
    {
        prepareInput (events);
        runPlugin();
        return announcedValues();
    }

    /** Writes a block's MIDI events into the input port and clears the output port. */
    void prepareInput (const std::vector<Event>& events)
    {
        // The sequence is written from the buffer's start, at most sequenceSize bytes, with event
        // times in frames of the block.
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (inBuffer.data()), sequenceSize);
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_sequence_head (&forge, &frame, 0);
        for (const auto& e : events)
        {
            lv2_atom_forge_frame_time (&forge, e.frame);
            // Each event is a 3-byte MIDI message.
            lv2_atom_forge_atom (&forge, 3, urids.map (LV2_MIDI__MidiEvent));
            lv2_atom_forge_write (&forge, e.bytes, 3);
        }
        lv2_atom_forge_pop (&forge, &frame);

        // Marking the output port as a Chunk whose size is the whole capacity tells the plug-in
        // how much it may write there; the plug-in replaces it with its own sequence.
        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (outBuffer.data());
        out->atom.type = urids.map (LV2_ATOM__Chunk);
        out->atom.size = sequenceSize - sizeof (LV2_Atom);
    }

    /** Runs one block (with what prepareInput() wrote) and notes its CPU time. */
    void runPlugin()
    {
        timespec before {}, after {};
        // Thread CPU time counts only the calling thread's work, not waiting or other threads.
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &before);
        lilv_instance_run (instance, blockSize);
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &after);
        // Seconds and nanoseconds are subtracted separately: 1.2 s to 2.1 s gives 1 + 1e-9 *
        // (-1e8) = 0.9 s.
        lastRunCpuSeconds = static_cast<double> (after.tv_sec - before.tv_sec) + 1.0e-9 * static_cast<double> (after.tv_nsec - before.tv_nsec);
    }

    /** The parameter values the plug-in announced (patch:Set) in its last block, by property URI. */
    std::map<std::string, float> announcedValues()
    {
        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (outBuffer.data());
        std::map<std::string, float> announced;
        const LV2_URID patchSet = urids.map (LV2_PATCH__Set);
        const LV2_URID patchProperty = urids.map (LV2_PATCH__property);
        const LV2_URID patchValue = urids.map (LV2_PATCH__value);
        LV2_ATOM_SEQUENCE_FOREACH (out, ev)
        {
            // Skips anything that is not an object, any object that is not patch:Set, and any
            // value that is not a float. A later Set for the same property overwrites an earlier
            // one.
            if (ev->body.type != urids.map (LV2_ATOM__Object))
                continue;
            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&ev->body);
            if (object->body.otype != patchSet)
                continue;
            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get (object, patchProperty, &property, patchValue, &value, 0);
            // The property atom holds a URID, which is unmapped back to the URI used as the key.
            if (property != nullptr && value != nullptr && value->type == atomFloat)
                announced[urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body)] =
                    reinterpret_cast<const LV2_Atom_Float*> (value)->body;
        }
        return announced;
    }

    LilvState* saveState()
    {
        // Control port values come from portValue, and the state is saved as plain, portable data
        // with the instance's features.
        return lilv_state_new_from_instance (plugin, instance, &map, nullptr, nullptr, nullptr, nullptr, &Lv2TestHost::portValue, this,
                                             LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
    }

    LV2_URID mapUri (const std::string& u) { return urids.map (u.c_str()); }

    /** The URID map the plug-in was given. */
    LV2_URID_Map* getMap() { return &map; }

    // No port-setting callback is passed, and the restore uses the same features the plug-in was
    // instantiated with.
    void restoreState (LilvState* state) { lilv_state_restore (state, instance, nullptr, nullptr, 0, features.data()); }

    // Unknown symbols give nullptr; otherwise the value is the float in that port's controls slot.
    static const void* portValue (const char* symbol, void* user, uint32_t* size, uint32_t* type)
    {
        auto* host = static_cast<Lv2TestHost*> (user);
        auto it = host->symbols.find (symbol);
        if (it == host->symbols.end())
            return nullptr;
        *size = sizeof (float);
        *type = host->atomFloat;
        return &host->controls[it->second];
    }

    double lastRunCpuSeconds = 0.0; // the CPU time of the plug-in's last run call
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::vector<float> audio[2];
    // Set by the constructor's port walk, and left at 0 when instantiation fails.
    int audioInputs = 0, audioOutputs = 0, midiInputs = 0, notifyOutputs = 0;

private:
    uint32_t sequenceSize;
    Urids urids;
    LV2_URID_Map map {};
    LV2_URID_Unmap unmap {};
    LV2_URID atomInt = 0, atomFloat = 0;
    // seqSize can copy sequenceSize because sequenceSize is declared, and so initialised, earlier.
    // maxBlock matches the fixed blockSize that every run uses.
    int32_t maxBlock = blockSize, minBlock = 1, seqSize = sequenceSize;
    float rateFloat = static_cast<float> (rate);
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature {}, unmapFeature {}, optionsFeature {}, boundedFeature {};
    std::vector<const LV2_Feature*> features;
    // 64-bit elements keep the atom buffers 8-byte aligned.
    std::vector<uint64_t> inBuffer, outBuffer;
    std::vector<float> controls;
    std::map<std::string, uint32_t> symbols;
    LV2_Atom_Forge forge {};
};
