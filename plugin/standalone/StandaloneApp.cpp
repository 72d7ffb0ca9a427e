// SPDX-License-Identifier: GPL-3.0-or-later
// The standalone Orvel app: JUCE's standalone window around the instrument, as a Linux audio app - JACK (the
// default when a server runs, with a MIDI input port of its own) or ALSA, its icon on the window, a prompt and
// orderly end on SIGINT, SIGTERM and SIGHUP with its settings saved, and --version and --help.
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "DesktopScale.h"
#include "JackMidiInput.h"
#include "OrvelAppIcon.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <iostream>

namespace
{
    std::atomic<int> endRequestedBy { 0 };

    extern "C" void requestEnd (int signalNumber)
    {
        endRequestedBy.store (signalNumber);
    }

    const char* const helpText =
        "usage: Orvel [--version] [--help]\n"
        "\n"
        "Orvel, a 32-voice FM electric piano, as an application: it plays MIDI from ALSA MIDI devices or from\n"
        "its JACK MIDI input (\"Orvel MIDI:midi_in\") through JACK (the default while a JACK or PipeWire server\n"
        "runs) or ALSA; the Options button chooses devices. Settings are kept in ~/.config/Orvel.settings.\n"
        "\n"
        "  --version   print the version and exit\n"
        "  -h, --help  show this text and exit\n";
} // namespace

class OrvelStandaloneApp : public juce::JUCEApplication, private juce::Timer
{
public:
    OrvelStandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.folderName = "~/.config";
        settings.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // A signal only sets a flag; the message thread ends the app as its close button would.
        struct sigaction action {};
        action.sa_handler = &requestEnd;
        sigemptyset (&action.sa_mask);
        for (int s : { SIGINT, SIGTERM, SIGHUP })
            sigaction (s, &action, nullptr);
        startTimer (50);

        // The desktop's scale (GDK_SCALE, Xft.dpi) for every window of the app; JUCE reads neither.
        juce::Desktop::getInstance().setGlobalScaleFactor (DesktopScale::read().total());

        window = std::make_unique<juce::StandaloneFilterWindow> (getApplicationName(), juce::LookAndFeel::getDefaultLookAndFeel().findColour (
                                                                                           juce::ResizableWindow::backgroundColourId),
                                                                 settings.getUserSettings(), false);
        auto& holder = *window->pluginHolder;
        preferJackWhileAServerRuns (holder);

        // JACK users get a MIDI port to route a keyboard or sequencer to; the device callback hands its
        // messages on before the instrument's own callback takes its block's MIDI.
        if (jackMidi.open (getApplicationName(), holder.player.getMidiMessageCollector()))
        {
            holder.deviceManager.removeAudioCallback (&holder.player);
            holder.deviceManager.addAudioCallback (&jackMidi);
            holder.deviceManager.addAudioCallback (&holder.player);
        }

        window->setVisible (true);
        int size = 0;
        if (const auto* png = OrvelAppIcon::find ("orvel-128.png", size))
            if (auto* peer = window->getPeer())
                peer->setIcon (juce::ImageFileFormat::loadFrom (png, static_cast<size_t> (size)));
    }

    void shutdown() override
    {
        stopTimer();
        if (window != nullptr)
            window->pluginHolder->deviceManager.removeAudioCallback (&jackMidi);
        jackMidi.close();
        window = nullptr;
        settings.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            juce::Timer::callAfterDelay (100, [] {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        else
            quit();
    }

private:
    void timerCallback() override
    {
        if (const int signalNumber = endRequestedBy.exchange (0); signalNumber != 0)
        {
            setApplicationReturnValue (0);
            systemRequestedQuit();
        }
    }

    // With no audio device chosen yet, JACK is the natural one on a desktop whose JACK or PipeWire server runs.
    static void preferJackWhileAServerRuns (juce::StandalonePluginHolder& holder)
    {
        if (holder.settings != nullptr && holder.settings->containsKey ("audioSetup"))
            return;
        for (auto* type : holder.deviceManager.getAvailableDeviceTypes())
            if (type->getTypeName() == "JACK")
            {
                type->scanForDevices();
                if (! type->getDeviceNames (false).isEmpty())
                    holder.deviceManager.setCurrentAudioDeviceType ("JACK", true);
            }
    }

    juce::ApplicationProperties settings;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
    JackMidiInput jackMidi;
};

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new OrvelStandaloneApp();
}

// Text options are answered here, before JUCE starts (no display, no audio device is touched).
int main (int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--version") == 0)
        {
            std::cout << JucePlugin_Name << " " << JucePlugin_VersionString << std::endl;
            return 0;
        }
        if (std::strcmp (argv[i], "--help") == 0 || std::strcmp (argv[i], "-h") == 0)
        {
            std::cout << helpText;
            return 0;
        }
        if (argv[i][0] == '-' && std::strncmp (argv[i], "-psn", 4) != 0)
        {
            std::cerr << "Orvel: unknown option " << argv[i] << " (see --help)" << std::endl;
            return 2;
        }
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
