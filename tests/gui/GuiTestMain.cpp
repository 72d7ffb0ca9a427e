// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of the window's tests: JUCE's GUI runs (under Xvfb), text uses the Overpass face.
#include "BrowserAssets.h"
#include "OBGraphics.h"
#include "TestDataFolders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const TestDataFolders folders;
    OBGraphics::UseAsDefaultFace (BrowserAssets::regularFace());
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
