// SPDX-License-Identifier: GPL-3.0-or-later
// The maker's tab switcher and its radio buttons, and the editor's main content area.
#pragma once

#include "OBTooltipParent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

/** Told when a radio button is clicked. */
class OBRadioButtonDelegate
{
public:
    virtual ~OBRadioButtonDelegate() = default;
    virtual void radioButtonClick (int index) = 0;
};

/** A tab's button: its caption, whether it is selected, and the index it reports. */
class OBRadioButton : public juce::Component
{
public:
    OBRadioButton (int buttonId, const juce::String& caption, OBRadioButtonDelegate* receiver);

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

    const int id;
    juce::String text;
    bool selected = false;
    OBRadioButtonDelegate* delegate;
};

/** Switches between up to ten content components; each tab's content takes the size of one component. */
class DrapelTabs : public juce::Component, public OBRadioButtonDelegate
{
public:
    static constexpr int maximumTabs = 10;

    /** One tab: its content (not owned), its button (owned) and the button's size. */
    struct Entry
    {
        juce::Component* content = nullptr;
        std::unique_ptr<OBRadioButton> button;
        float width = 0.0f, height = 0.0f;
    };

    /** Adds a tab (ignored beyond the tenth); the button becomes a child of the tabs. */
    void addTab (juce::Component* content, const juce::String& caption, float width, float height);

    /** The component whose size the contents take. */
    void setContentSizeComponent (juce::Component* component) { contentSize = component; }

    void paint (juce::Graphics&) override {}
    void resized() override;
    void radioButtonClick (int index) override;

    int getNumTabs() const noexcept { return count; }
    int getSelectedIndex() const noexcept { return selected; }
    Entry& getEntry (int index) { return entries[static_cast<size_t> (index)]; }

    bool suspended = false;

private:
    juce::Component* contentSize = nullptr;
    std::array<Entry, maximumTabs> entries;
    int selected = 0;
    int count = 0;
};

/** The editor's main area: fills itself with one colour and hosts the tooltips of its descendants. */
class ContentComponent : public juce::Component, public OBTooltipParent
{
public:
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (fillColour)); }

    juce::uint32 fillColour = 0x00000000;
};
