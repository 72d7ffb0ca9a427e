// Loads the LV2 bundle just built through lilv, the reference LV2 host library, as a Linux DAW would.
#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include "TestDataFolders.h"

#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <map>
#include <string>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr uint32_t sequenceSize = 16384;
    const std::string uri = "https://orbandale.example/plugins/orvel";

    // URIDs for the host and the plug-in.
    struct Urids
    {
        std::vector<std::string> uris;

        LV2_URID map (const char* u)
        {
            for (size_t i = 0; i < uris.size(); ++i)
                if (uris[i] == u)
                    return static_cast<LV2_URID> (i + 1);
            uris.emplace_back (u);
            return static_cast<LV2_URID> (uris.size());
        }

        const char* unmap (LV2_URID id) const { return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr; }

        static LV2_URID mapCallback (LV2_URID_Map_Handle h, const char* u) { return static_cast<Urids*> (h)->map (u); }
        static const char* unmapCallback (LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<Urids*> (h)->unmap (id); }
    };

    // A minimal host: the features JUCE's LV2 wrapper needs, the ports connected, MIDI in, notifications out.
    class Host
    {
    public:
        Host()
        {
            world = lilv_world_new();
            LilvNode* bundle = lilv_new_file_uri (world, nullptr, ORVEL_LV2_BUNDLE "/");
            lilv_world_load_bundle (world, bundle);
            lilv_node_free (bundle);

            LilvNode* pluginUri = lilv_new_uri (world, uri.c_str());
            plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginUri);
            lilv_node_free (pluginUri);
            if (plugin == nullptr)
                return;

            map = { &urids, &Urids::mapCallback };
            unmap = { &urids, &Urids::unmapCallback };
            atomInt = urids.map (LV2_ATOM__Int);
            atomFloat = urids.map (LV2_ATOM__Float);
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
            features = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

            instance = lilv_plugin_instantiate (plugin, rate, features.data());
            if (instance == nullptr)
                return;

            inBuffer.assign (sequenceSize / 8, 0);
            outBuffer.assign (sequenceSize / 8, 0);
            for (auto& channel : audio)
                channel.assign (blockSize, 0.0f);

            LilvNode* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
            LilvNode* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
            LilvNode* controlClass = lilv_new_uri (world, LV2_CORE__ControlPort);
            LilvNode* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);

            const uint32_t ports = lilv_plugin_get_num_ports (plugin);
            controls.assign (ports, 0.0f);
            int audioIndex = 0;
            for (uint32_t p = 0; p < ports; ++p)
            {
                const LilvPort* port = lilv_plugin_get_port_by_index (plugin, p);
                const bool isInput = lilv_port_is_a (plugin, port, inputClass);
                if (lilv_port_is_a (plugin, port, audioClass))
                {
                    if (isInput)
                        ++audioInputs;
                    else if (audioIndex < 2)
                        lilv_instance_connect_port (instance, p, audio[audioIndex++].data());
                }
                else if (lilv_port_is_a (plugin, port, atomClass))
                {
                    lilv_instance_connect_port (instance, p, isInput ? inBuffer.data() : outBuffer.data());
                    (isInput ? midiInputs : notifyOutputs)++;
                }
                else if (lilv_port_is_a (plugin, port, controlClass))
                {
                    LilvNode* def = nullptr;
                    lilv_port_get_range (plugin, port, &def, nullptr, nullptr);
                    controls[p] = def != nullptr ? lilv_node_as_float (def) : 0.0f;
                    lilv_node_free (def);
                    lilv_instance_connect_port (instance, p, &controls[p]);
                    symbols[lilv_node_as_string (lilv_port_get_symbol (plugin, port))] = p;
                }
            }
            audioOutputs = audioIndex;

            for (auto* n : { audioClass, atomClass, controlClass, inputClass })
                lilv_node_free (n);

            lv2_atom_forge_init (&forge, &map);
            lilv_instance_activate (instance);
        }

        ~Host()
        {
            if (instance != nullptr)
            {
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
            lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (inBuffer.data()), sequenceSize);
            LV2_Atom_Forge_Frame frame;
            lv2_atom_forge_sequence_head (&forge, &frame, 0);
            for (const auto& e : events)
            {
                lv2_atom_forge_frame_time (&forge, e.frame);
                lv2_atom_forge_atom (&forge, 3, urids.map (LV2_MIDI__MidiEvent));
                lv2_atom_forge_write (&forge, e.bytes, 3);
            }
            lv2_atom_forge_pop (&forge, &frame);

            auto* out = reinterpret_cast<LV2_Atom_Sequence*> (outBuffer.data());
            out->atom.type = urids.map (LV2_ATOM__Chunk);
            out->atom.size = sequenceSize - sizeof (LV2_Atom);

            lilv_instance_run (instance, blockSize);

            std::map<std::string, float> announced;
            const LV2_URID patchSet = urids.map (LV2_PATCH__Set);
            const LV2_URID patchProperty = urids.map (LV2_PATCH__property);
            const LV2_URID patchValue = urids.map (LV2_PATCH__value);
            LV2_ATOM_SEQUENCE_FOREACH (out, ev)
            {
                if (ev->body.type != urids.map (LV2_ATOM__Object))
                    continue;
                const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&ev->body);
                if (object->body.otype != patchSet)
                    continue;
                const LV2_Atom* property = nullptr;
                const LV2_Atom* value = nullptr;
                lv2_atom_object_get (object, patchProperty, &property, patchValue, &value, 0);
                if (property != nullptr && value != nullptr && value->type == atomFloat)
                    announced[urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body)] =
                        reinterpret_cast<const LV2_Atom_Float*> (value)->body;
            }
            return announced;
        }

        LilvState* saveState()
        {
            return lilv_state_new_from_instance (plugin, instance, &map, nullptr, nullptr, nullptr, nullptr, &Host::portValue, this,
                                                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
        }

        LV2_URID mapUri (const std::string& u) { return urids.map (u.c_str()); }

        void restoreState (LilvState* state) { lilv_state_restore (state, instance, nullptr, nullptr, 0, features.data()); }

        static const void* portValue (const char* symbol, void* user, uint32_t* size, uint32_t* type)
        {
            auto* host = static_cast<Host*> (user);
            auto it = host->symbols.find (symbol);
            if (it == host->symbols.end())
                return nullptr;
            *size = sizeof (float);
            *type = host->atomFloat;
            return &host->controls[it->second];
        }

        LilvWorld* world = nullptr;
        const LilvPlugin* plugin = nullptr;
        LilvInstance* instance = nullptr;
        std::vector<float> audio[2];
        int audioInputs = 0, audioOutputs = 0, midiInputs = 0, notifyOutputs = 0;

    private:
        Urids urids;
        LV2_URID_Map map {};
        LV2_URID_Unmap unmap {};
        LV2_URID atomInt = 0, atomFloat = 0;
        int32_t maxBlock = blockSize, minBlock = 1, seqSize = sequenceSize;
        float rateFloat = static_cast<float> (rate);
        std::vector<LV2_Options_Option> options;
        LV2_Feature mapFeature {}, unmapFeature {}, optionsFeature {}, boundedFeature {};
        std::vector<const LV2_Feature*> features;
        std::vector<uint64_t> inBuffer, outBuffer;
        std::vector<float> controls;
        std::map<std::string, uint32_t> symbols;
        LV2_Atom_Forge forge {};
    };

    float peak (const std::vector<float>& x, int from, int to)
    {
        float p = 0.0f;
        for (int i = from; i < to; ++i)
            p = std::max (p, std::abs (x[static_cast<size_t> (i)]));
        return p;
    }

    struct LV2HostTest : ::testing::Test
    {
        TestDataFolders folders; // before the host: the plug-in resolves its folders when instantiated
        void SetUp() override
        {
            ASSERT_NE (host.plugin, nullptr) << "no plug-in " << uri << " in " << ORVEL_LV2_BUNDLE;
            ASSERT_NE (host.instance, nullptr);
        }

        Host host;
    };
} // namespace

TEST_F (LV2HostTest, IsAnInstrumentNamedOrvelWithStereoOutAndMidiIn)
{
    LilvNode* name = lilv_plugin_get_name (host.plugin);
    EXPECT_STREQ (lilv_node_as_string (name), "Orvel");
    lilv_node_free (name);

    LilvNode* type = lilv_new_uri (host.world, "http://www.w3.org/1999/02/22-rdf-syntax-ns#type");
    LilvNode* instrument = lilv_new_uri (host.world, LV2_CORE__InstrumentPlugin);
    LilvNodes* types = lilv_plugin_get_value (host.plugin, type);
    EXPECT_TRUE (lilv_nodes_contains (types, instrument));
    lilv_nodes_free (types);
    lilv_node_free (type);
    lilv_node_free (instrument);

    EXPECT_EQ (host.audioInputs, 0);
    EXPECT_EQ (host.audioOutputs, 2);
    EXPECT_EQ (host.midiInputs, 1);

    // The two outputs form the main output group, named "Output".
    LilvNode* mainOutput = lilv_new_uri (host.world, "http://lv2plug.in/ns/ext/port-groups#mainOutput");
    LilvNodes* groups = lilv_plugin_get_value (host.plugin, mainOutput);
    ASSERT_EQ (lilv_nodes_size (groups), 1u);
    LilvNode* lv2Name = lilv_new_uri (host.world, LV2_CORE__name);
    LilvNode* groupName = lilv_world_get (host.world, lilv_nodes_get_first (groups), lv2Name, nullptr);
    ASSERT_NE (groupName, nullptr);
    EXPECT_STREQ (lilv_node_as_string (groupName), "Output");
    for (auto* n : { mainOutput, lv2Name, groupName })
        lilv_node_free (n);
    lilv_nodes_free (groups);
}

TEST_F (LV2HostTest, PublishesNineParametersWithTheirDefaults)
{
    const std::map<std::string, float> expected {
        { "Main Volume", 0.7f }, { "Wobble Speed", 0.3f }, { "Wobble Amplitude", 0.08f }, { "Wobble L/R Phase Offset", 0.8f },
        { "Sustain Length", 0.65f }, { "Air", 0.3f }, { "Drive Low", 0.1f }, { "Drive Mid", 0.25f }, { "Drive High", 0.15f },
    };

    LilvNode* writable = lilv_new_uri (host.world, LV2_PATCH__writable);
    LilvNode* label = lilv_new_uri (host.world, "http://www.w3.org/2000/01/rdf-schema#label");
    LilvNode* deflt = lilv_new_uri (host.world, LV2_CORE__default);
    LilvNodes* parameters = lilv_plugin_get_value (host.plugin, writable);
    ASSERT_EQ (lilv_nodes_size (parameters), 9u);

    std::map<std::string, float> found;
    LILV_FOREACH (nodes, it, parameters)
    {
        const LilvNode* parameter = lilv_nodes_get (parameters, it);
        LilvNode* l = lilv_world_get (host.world, parameter, label, nullptr);
        LilvNode* d = lilv_world_get (host.world, parameter, deflt, nullptr);
        ASSERT_TRUE (l != nullptr && d != nullptr);
        found[lilv_node_as_string (l)] = lilv_node_as_float (d);
        lilv_node_free (l);
        lilv_node_free (d);
    }
    EXPECT_EQ (found.size(), expected.size());
    for (const auto& [n, v] : expected)
        EXPECT_NEAR (found[n], v, 1e-6f) << n;

    lilv_nodes_free (parameters);
    for (auto* n : { writable, label, deflt })
        lilv_node_free (n);
}

TEST_F (LV2HostTest, NoteSoundsFromItsSampleOffset)
{
    host.run ({ { 100, { 0x90, 69, 127 } } });
    EXPECT_LT (peak (host.audio[0], 0, 100), 1e-6f);
    EXPECT_GT (peak (host.audio[0], 100, blockSize), 1e-3f);
    EXPECT_GT (peak (host.audio[1], 100, blockSize), 1e-3f);
}

TEST_F (LV2HostTest, ControllerNinetyOneMovesAirAndTheHostIsTold)
{
    std::map<std::string, float> announced;
    for (int block = 0; block < 3 && announced.empty(); ++block)
        announced = host.run (block == 0 ? std::vector<Host::Event> { { 0, { 0xb0, 91, 127 } } } : std::vector<Host::Event> {});

    ASSERT_EQ (announced.count (uri + ":Air"), 1u);
    EXPECT_FLOAT_EQ (announced[uri + ":Air"], 1.0f);
}

TEST_F (LV2HostTest, StateSurvivesASaveAndRestore)
{
    host.run();
    LilvState* original = host.saveState();
    ASSERT_NE (original, nullptr);

    host.run ({ { 0, { 0xb0, 91, 127 } }, { 0, { 0xb0, 81, 3 } } });
    host.run();
    LilvState* changed = host.saveState();
    EXPECT_FALSE (lilv_state_equals (original, changed));

    host.restoreState (original);
    host.run();
    LilvState* restored = host.saveState();
    EXPECT_TRUE (lilv_state_equals (original, restored));

    for (auto* s : { original, changed, restored })
        lilv_state_free (s);
}

namespace
{
    // Runs a host in a child process and returns its exit status (or −signal). The child plays, saves and
    // restores state; `whilePlaying` runs in the parent once the child has instantiated the plug-in.
    template <typename Setup, typename WhilePlaying>
    int hostInChild (Setup setup, WhilePlaying whilePlaying)
    {
        int ready[2];
        if (pipe (ready) != 0)
            return -1000;

        const pid_t child = fork();
        if (child == 0)
        {
            close (ready[0]);
            setup();
            int status = 1;
            {
                Host host;
                if (host.instance != nullptr)
                {
                    host.run ({ { 0, { 0x90, 60, 100 } } });
                    const char go = 1;
                    [[maybe_unused]] auto written = write (ready[1], &go, 1);
                    // Keep playing for a while; the message thread meanwhile sees what happened to the display.
                    for (int block = 0; block < 200; ++block)
                    {
                        host.run();
                        usleep (5000);
                    }
                    LilvState* state = host.saveState();
                    host.restoreState (state);
                    lilv_state_free (state);
                    status = peak (host.audio[0], 0, blockSize) > 0.0f ? 0 : 2;
                }
            }
            _exit (status);
        }

        close (ready[1]);
        char go = 0;
        [[maybe_unused]] auto got = read (ready[0], &go, 1);
        close (ready[0]);
        whilePlaying();
        int status = 0;
        waitpid (child, &status, 0);
        return WIFEXITED (status) ? WEXITSTATUS (status) : -WTERMSIG (status);
    }
} // namespace

// A host without any display: the plug-in loads, plays and saves its state.
TEST (HeadlessLV2HostTest, PlaysAndSavesWithoutADisplay)
{
    TestDataFolders folders;
    EXPECT_EQ (hostInChild ([] { unsetenv ("DISPLAY"); }, [] {}), 0);
}

// The display JUCE's plug-in message thread connected to goes away while no window is open: the host lives on.
TEST (HeadlessLV2HostTest, SurvivesItsDisplayGoingAway)
{
    TestDataFolders folders;

    // A display of its own, on a number the server picks.
    int numberPipe[2];
    ASSERT_EQ (pipe (numberPipe), 0);
    const pid_t server = fork();
    if (server == 0)
    {
        close (numberPipe[0]);
        const auto fd = std::to_string (numberPipe[1]);
        execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24", static_cast<char*> (nullptr));
        _exit (127);
    }
    close (numberPipe[1]);
    char number[16] = {};
    const auto n = read (numberPipe[0], number, sizeof (number) - 1);
    close (numberPipe[0]);
    if (n <= 0)
    {
        kill (server, SIGKILL);
        waitpid (server, nullptr, 0);
        GTEST_SKIP() << "no Xvfb to start";
    }
    const std::string display = ":" + std::string (number).substr (0, std::string (number).find ('\n'));

    const int status = hostInChild ([&display] { setenv ("DISPLAY", display.c_str(), 1); },
                                    [server] {
                                        kill (server, SIGTERM);
                                        waitpid (server, nullptr, 0);
                                    });
    EXPECT_EQ (status, 0) << "Xlib ends a process whose display went away unless the plug-in guards its connection";
}

namespace
{
    // Hands the plug-in's state interface one string as its saved state, as a host restoring a session would.
    struct StringState
    {
        const std::string* text;
        LV2_URID key, stringType;

        static const void* retrieve (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
        {
            const auto* self = static_cast<const StringState*> (handle);
            if (key != self->key)
                return nullptr;
            *size = self->text->size() + 1;
            *type = self->stringType;
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return self->text->c_str();
        }
    };

    long peakMemoryKiB()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }
} // namespace

// Corrupt saved states (as found in sessions) are refused before anything is allocated; the host lives on and
// the instrument keeps its state and its sound. Each string runs in a process of its own, as a host would.
TEST (LV2CorruptStateTest, IsRefusedAndChangesNothing)
{
    TestDataFolders folders;
    const std::string strings[] = {
        "-1.", "-5.AAAAAA", "4000000000.AAAA", "99999999999999999999.AAAA", "2000000000.", // sizes that used to be allocated
        "", "no dot here at all", "52.", "8.AAAA",                                         // too short to be a state
    };

    for (const auto& text : strings)
    {
        const pid_t child = fork();
        if (child == 0)
        {
            Host host;
            if (host.instance == nullptr)
                _exit (10);
            host.run ({ { 0, { 0xb0, 91, 20 } } }); // a state of its own, not the defaults
            host.run();
            LilvState* before = host.saveState();
            const long memoryBefore = peakMemoryKiB();

            const auto* state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (host.instance, LV2_STATE__interface));
            StringState source { &text, host.mapUri (uri + ":StateString"), host.mapUri (LV2_ATOM__String) };
            LV2_State_Status status = LV2_STATE_SUCCESS;
            try
            {
                status = state->restore (lilv_instance_get_handle (host.instance), &StringState::retrieve, &source, 0, nullptr);
            }
            catch (...)
            {
                _exit (16); // what ends a real host: an exception out of the plug-in
            }

            host.run ({ { 0, { 0x90, 60, 100 } } });
            const bool sounds = peak (host.audio[0], 0, blockSize) > 1e-3f;
            LilvState* after = host.saveState();
            const bool unchanged = lilv_state_equals (before, after);
            const bool smallMemory = peakMemoryKiB() - memoryBefore < 64 * 1024;
            lilv_state_free (before);
            lilv_state_free (after);
            _exit ((status == LV2_STATE_SUCCESS || status == LV2_STATE_ERR_UNKNOWN ? 0 : 8) + (unchanged ? 0 : 1) + (sounds ? 0 : 2) + (smallMemory ? 0 : 4));
        }

        int status = 0;
        waitpid (child, &status, 0);
        ASSERT_TRUE (WIFEXITED (status)) << "\"" << text << "\" ended the host with signal " << WTERMSIG (status);
        EXPECT_EQ (WEXITSTATUS (status), 0) << "\"" << text << "\": 1 state changed, 2 silent, 4 memory grew, 8 odd status, 16 exception";
    }
}
