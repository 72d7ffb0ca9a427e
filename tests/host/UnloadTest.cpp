// SPDX-License-Identifier: GPL-3.0-or-later
// A host unloads the plug-in: after an instance (LV2) or the factory (VST3) is gone and the library is closed,
// nothing of it stays mapped in the host. Each case runs in a process of its own.
#include "Lv2TestHost.h"
#include "TestDataFolders.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    bool mapped (const std::string& fileName)
    {
        std::ifstream maps ("/proc/self/maps");
        for (std::string line; std::getline (maps, line);)
            if (line.find (fileName) != std::string::npos)
                return true;
        return false;
    }

    // Runs f in a child process; its exit status (or 100 + the signal that ended it).
    template <typename F>
    int inChild (F f)
    {
        const pid_t pid = fork();
        if (pid == 0)
            _exit (f());
        int status = 0;
        waitpid (pid, &status, 0);
        return WIFEXITED (status) ? WEXITSTATUS (status) : 100 + WTERMSIG (status);
    }
} // namespace

TEST (PluginUnloadTest, TheLV2LeavesNothingMappedOnceClosed)
{
    TestDataFolders folders;
    EXPECT_EQ (inChild ([] {
                   {
                       Lv2TestHost host (ORVEL_LV2_BUNDLE);
                       if (host.instance == nullptr)
                           return 2;
                       host.run ({ { 0, { 0x90, 60, 100 } } });
                       host.run();
                       if (! mapped ("libOrvel.so"))
                           return 3;
                   } // the instance is freed and lilv closes the library
                   return mapped ("libOrvel.so") ? 1 : 0;
               }),
               0)
        << "1: still mapped after dlclose, 2: no instance, 3: never loaded";
}

TEST (PluginUnloadTest, TheVST3LeavesNothingMappedOnceClosed)
{
    TestDataFolders folders;
    EXPECT_EQ (inChild ([] {
                   void* library = dlopen (ORVEL_VST3_BINARY, RTLD_NOW | RTLD_LOCAL);
                   if (library == nullptr)
                       return 2;
                   using Entry = bool (*) (void*);
                   using Exit = bool (*)();
                   using Factory = void* (*)();
                   auto* entry = reinterpret_cast<Entry> (dlsym (library, "ModuleEntry"));
                   auto* exit = reinterpret_cast<Exit> (dlsym (library, "ModuleExit"));
                   auto* factory = reinterpret_cast<Factory> (dlsym (library, "GetPluginFactory"));
                   if (entry == nullptr || exit == nullptr || factory == nullptr || ! entry (library))
                       return 4;
                   // The factory is a reference-counted interface: release() is the third entry of its table.
                   if (void* f = factory())
                   {
                       auto** table = *reinterpret_cast<void***> (f);
                       reinterpret_cast<unsigned (*) (void*)> (table[2]) (f);
                   }
                   exit();
                   dlclose (library);
                   return mapped ("Orvel.vst3") ? 1 : 0;
               }),
               0)
        << "1: still mapped after dlclose, 2: cannot load, 4: no entry points";
}
