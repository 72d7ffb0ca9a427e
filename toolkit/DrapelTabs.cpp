// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrapelTabs.h"

OBRadioButton::OBRadioButton (int buttonId, const juce::String& caption, OBRadioButtonDelegate* receiver)
    : id (buttonId), text (caption), delegate (receiver)
{
}

void OBRadioButton::paint (juce::Graphics& g)
{
    // The same grey at full alpha when selected and at alpha 0x40 otherwise.
    g.setColour (juce::Colour (selected ? 0xff4a4a4a : 0x404a4a4a));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (12.0f));
    // With the last argument true, a caption too wide for the button is shortened with an
    // ellipsis.
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}

void OBRadioButton::mouseUp (const juce::MouseEvent& e)
{
    // Reports only when released inside the button, so dragging off before release cancels the
    // click.
    if (delegate != nullptr && getLocalBounds().contains (e.getPosition()))
        delegate->radioButtonClick (id);
}

void DrapelTabs::addTab (juce::Component* content, const juce::String& caption, float width, float height)
{
    // Tabs past the tenth are dropped without any notice.
    if (count >= maximumTabs)
        return;

    auto& entry = entries[static_cast<size_t> (count)];
    entry.content = content;
    // The button's id is its slot index, which radioButtonClick compares with the index it
    // receives.
    entry.button = std::make_unique<OBRadioButton> (count, caption, this);
    entry.width = width;
    entry.height = height;
    addAndMakeVisible (*entry.button);
    ++count;
}

void DrapelTabs::resized()
{
    // Without a size component the contents keep whatever bounds they had.
    if (contentSize == nullptr)
        return;

    for (int i = 0; i < count; ++i)
        if (auto* content = entries[static_cast<size_t> (i)].content)
            content->setBounds (0, 0, contentSize->getWidth(), contentSize->getHeight());
}

void DrapelTabs::radioButtonClick (int index)
{
    // The index is stored even while suspended, but contents and buttons are only updated by a
    // later unsuspended click.
    selected = index;
    if (suspended)
        return;

    for (int i = 0; i < count; ++i)
    {
        auto& entry = entries[static_cast<size_t> (i)];
        // Only the tab whose id matches is shown; an index matching no tab hides every content.
        const bool on = entry.button->id == index;
        if (entry.content != nullptr)
            entry.content->setVisible (on);
        entry.button->selected = on;
        entry.button->repaint();
    }

    if (contentSize != nullptr)
        if (auto* parent = contentSize->getParentComponent())
        {
            // The parent is laid out again and repainted so the change of visible content takes
            // effect.
            parent->resized();
            parent->repaint();
        }
}
