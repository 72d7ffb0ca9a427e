// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the LV2 bundle just built through lilv, the reference LV2 host library, as a Linux DAW would.
#include "Lv2TestHost.h"
#include "TestDataFolders.h"

#include <gtest/gtest.h>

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
    constexpr double rate = Lv2TestHost::rate;
    constexpr int blockSize = Lv2TestHost::blockSize;
    const std::string uri = Lv2TestHost::orvelUri;

    /** The bundle just built. */
    struct Host : Lv2TestHost
    {
        Host() : Lv2TestHost (ORVEL_LV2_BUNDLE) {}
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

// The host hears every value from the start, and after a restore, so its parameter list shows them.
TEST_F (LV2HostTest, AnnouncesEveryValueAtStartAndAfterARestore)
{
    const auto announced = host.run();
    const std::pair<const char*, float> expected[] = { { "Main_20Volume", 0.7f }, { "Wobble_20Speed", 0.3f }, { "Air", 0.3f },
                                                       { "Drive_20High", 0.15f }, { "Sustain_20Length", 0.65f } };
    EXPECT_EQ (announced.size(), 9u);
    for (const auto& [name, value] : expected)
    {
        ASSERT_EQ (announced.count (uri + ":" + name), 1u) << name;
        EXPECT_FLOAT_EQ (announced.at (uri + ":" + name), value) << name;
    }
    EXPECT_TRUE (host.run().empty()) << "once told, the host hears only changes";

    LilvState* state = host.saveState();
    host.restoreState (state);
    lilv_state_free (state);
    EXPECT_EQ (host.run().size(), 9u);
}

// The factory presets in the host's preset menu: titled, each restoring its own sound and name.
TEST_F (LV2HostTest, FactoryPresetsAreListedByTitleAndRestoreTheirSound)
{
    LilvNode* presetClass = lilv_new_uri (host.world, LV2_PRESETS__Preset);
    LilvNode* label = lilv_new_uri (host.world, "http://www.w3.org/2000/01/rdf-schema#label");
    LilvNode* comment = lilv_new_uri (host.world, "http://www.w3.org/2000/01/rdf-schema#comment");
    LilvNodes* presets = lilv_plugin_get_related (host.plugin, presetClass);
    std::map<std::string, std::string> uris; // title → preset URI
    LILV_FOREACH (nodes, it, presets)
    {
        const LilvNode* preset = lilv_nodes_get (presets, it);
        lilv_world_load_resource (host.world, preset);
        LilvNode* l = lilv_world_get (host.world, preset, label, nullptr);
        LilvNode* c = lilv_world_get (host.world, preset, comment, nullptr);
        ASSERT_NE (l, nullptr);
        EXPECT_NE (c, nullptr) << "Ardour lists a preset with a comment as a factory preset";
        EXPECT_STRNE (lilv_node_as_string (l), "");
        uris[lilv_node_as_string (l)] = lilv_node_as_uri (preset);
        lilv_node_free (l);
        lilv_node_free (c);
    }
    lilv_nodes_free (presets);
    for (auto* n : { presetClass, label, comment })
        lilv_node_free (n);

    EXPECT_EQ (uris.size(), 16u);
    for (const char* title : { "INIT", "Suitcase", "Growl", "Cathedral Keys", "Dry Studio" })
        EXPECT_EQ (uris.count (title), 1u) << title;

    // Growl (Main Volume 0.55 in the factory table) through lilv, as a host applies a preset.
    LilvNode* growl = lilv_new_uri (host.world, uris["Growl"].c_str());
    LilvState* state = lilv_state_new_from_world (host.world, host.getMap(), growl);
    ASSERT_NE (state, nullptr);
    host.run();
    host.restoreState (state);
    const auto announced = host.run();
    ASSERT_EQ (announced.count (uri + ":Main_20Volume"), 1u);
    EXPECT_FLOAT_EQ (announced.at (uri + ":Main_20Volume"), 0.55f);
    lilv_state_free (state);
    lilv_node_free (growl);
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
