// SPDX-License-Identifier: GPL-3.0-or-later
// Points the product's user and shared data roots at fresh temporary folders for the life of the object,
// so that tests never touch the real ones.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

class TestDataFolders
{
public:
    TestDataFolders()
    {
        for (int i = 0; i < 2; ++i)
            if (const char* old = std::getenv (names[i]))
                previous[i] = old, hadPrevious[i] = true;

        std::string pattern = (std::filesystem::temp_directory_path() / "orvel-test-XXXXXX").string();
        if (mkdtemp (pattern.data()) != nullptr)
            root = pattern;
        user = root / "user";
        shared = root / "shared";
        setenv ("ORVEL_USER_DATA_DIR", user.c_str(), 1);
        setenv ("ORVEL_SHARED_DATA_DIR", shared.c_str(), 1);
    }

    ~TestDataFolders()
    {
        for (int i = 0; i < 2; ++i)
        {
            if (hadPrevious[i])
                setenv (names[i], previous[i].c_str(), 1);
            else
                unsetenv (names[i]);
        }
        std::error_code ignored;
        if (! root.empty())
            std::filesystem::remove_all (root, ignored);
    }

    TestDataFolders (const TestDataFolders&) = delete;
    TestDataFolders& operator= (const TestDataFolders&) = delete;

    std::filesystem::path root, user, shared;

private:
    static constexpr const char* names[2] = { "ORVEL_USER_DATA_DIR", "ORVEL_SHARED_DATA_DIR" };
    std::string previous[2];
    bool hadPrevious[2] = { false, false };
};
