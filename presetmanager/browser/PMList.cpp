// SPDX-License-Identifier: GPL-3.0-or-later
#include "PMList.h"

#include "BrowserAssets.h"

void PMList::Item::mouseDown (const juce::MouseEvent&)
{
    // The parent's position is recorded at press time, so mouseUp() can tell whether the list
    // moved under the pointer.
    pressParentY = getParentComponent() != nullptr ? getParentComponent()->getY() : 0;
    pressed = true;
    repaint();
}

void PMList::Item::mouseUp (const juce::MouseEvent& e)
{
    if (! pressed)
        return;

    pressed = false;
    const auto p = e.getPosition();
    const bool inside = p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < getHeight();
    const int parentY = getParentComponent() != nullptr ? getParentComponent()->getY() : 0;
    // A release counts as a click only inside the row, on an unselected item, and with the list
    // moved by at most one pixel since the press. A press that moved the list therefore selects
    // nothing.
    if (inside && ! selected && std::abs (parentY - pressParentY) <= 1 && delegate != nullptr)
        delegate->listItemSelected (value);
    repaint();
}

void PMList::Item::paint (juce::Graphics& g)
{
    if (selected)
        g.fillAll (juce::Colour (0xff555555));
    g.setColour (juce::Colours::white);
    g.setFont (font);
    // Text starts 5 pixels in and is clipped with an ellipsis when too long.
    g.drawText (text, juce::Rectangle<int> (5, 0, getWidth() - 5, getHeight()), juce::Justification::centredLeft, true);
}

void PMList::Item::resized()
{
    // The remove button takes the rightmost 20 pixels at full row height.
    if (removable)
        removeButton.setBounds (getWidth() - 20, 0, 20, getHeight());
}

void PMList::Item::buttonClick (PMSimpleButton*)
{
    // The item never removes itself; the list's delegate decides what happens.
    if (delegate != nullptr)
        delegate->listItemRemoved (value);
}

void PMList::Item::setSelected (bool shouldBeSelected)
{
    // Setting the same state again skips the repaint.
    if (selected == shouldBeSelected)
        return;
    selected = shouldBeSelected;
    repaint();
}

//==============================================================================
PMList::PMList (Delegate* listDelegate, int id) : font (BrowserAssets::semiBold (14.0f)), listId (id), delegate (listDelegate) {}

PMList::~PMList()
{
    // Items are raw pointers that the list owns, so they are deleted here.
    clear();
}

void PMList::clear()
{
    for (auto* item : items)
    {
        removeChildComponent (item);
        // Each child is detached before it is deleted.
        delete item;
    }
    items.clear();
}

void PMList::addItem (juce::String itemText, int itemValue, bool itemRemovable, bool itemSelected)
{
    auto* item = new Item();
    // Each item gets the semi-bold font at 13 points. The list's own font, which draws "[EMPTY]",
    // also keeps that height from here on.
    font = font.withHeight (13.0f);
    item->font = font;
    item->text = itemText;
    item->value = itemValue;
    item->removable = itemRemovable;
    item->selected = itemSelected;
    // The list acts as each item's delegate, and each remove button's delegate is its item: a
    // click runs buttonClick(), then listItemRemoved(), then the list's delegate.
    item->delegate = this;
    if (itemRemovable)
    {
        item->removeButton.setPictures (BrowserPicture::removeIcon, BrowserPicture::removeIconPressed, BrowserPicture::removeIcon, 18.0f, 18.0f);
        item->removeButton.delegate = item;
        item->addAndMakeVisible (item->removeButton);
    }
    // A new item has no bounds until resized() runs, so callers must make sure the list is laid
    // out after adding items.
    addAndMakeVisible (item);
    items.add (item);
}

void PMList::paint (juce::Graphics& g)
{
    if (! items.isEmpty())
        return;
    g.setColour (juce::Colour (0xff969696)); // faint, but legible on the list's #2b2b2b
    g.setFont (font);
    g.drawText ("[EMPTY]", getLocalBounds(), juce::Justification::centred, false);
}

void PMList::resized()
{
    for (int i = 0; i < items.size(); ++i)
        items[i]->setBounds (0, i * rowHeight, getWidth(), rowHeight);
    repaint();
}

void PMList::listItemSelected (int value)
{
    for (auto* item : items)
        item->setSelected (item->value == value);
    if (delegate != nullptr)
        delegate->userSelectedListItem (listId, value);
}

void PMList::listItemRemoved (int value)
{
    // The row stays in the list; the delegate must rebuild the list to drop it.
    if (delegate != nullptr)
        delegate->userRemovedListItem (listId, value);
}
