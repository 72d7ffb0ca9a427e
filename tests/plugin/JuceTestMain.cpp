// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry point for code that needs JUCE's message manager (change messages, parameter listeners).
#include "TestDataFolders.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const TestDataFolders folders; // tests that need their own folders make another inside
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
