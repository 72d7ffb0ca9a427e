// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's list of text rows (categories or presets), each with an optional remove button.
#pragma once

#include "PMSimpleButton.h"

/** Told by a row when it was chosen or asked to be removed. */
class PMListItemDelegate
{
public:
    virtual ~PMListItemDelegate() = default;
    virtual void listItemSelected (int value) = 0;
    virtual void listItemRemoved (int value) = 0;
};

/** A column of 24-pixel rows; "[EMPTY]" when it has none. The list owns its rows. */
class PMList : public juce::Component, public PMListItemDelegate
{
public:
    static constexpr int rowHeight = 24;

    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void userSelectedListItem (int listId, int value) = 0;
        virtual void userRemovedListItem (int listId, int value) = 0;
    };

    /** One row: a click that did not scroll the list chooses it; its bin button asks to remove it. */
    class Item : public juce::Component, public PMSimpleButton::Delegate
    {
    public:
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;
        void resized() override;
        void buttonClick (PMSimpleButton* button) override;

        /** Marks the row as chosen or not, repainting when that changes. */
        void setSelected (bool shouldBeSelected);

        juce::Font font;
        int pressParentY = 0;
        bool pressed = false;
        PMListItemDelegate* delegate = nullptr;
        PMSimpleButton removeButton;
        juce::String text;
        int value = 0;
        bool removable = false;
        bool selected = false;
    };

    PMList (Delegate* listDelegate, int id);
    ~PMList() override;

    /** Appends a row. */
    void addItem (juce::String itemText, int itemValue, bool itemRemovable, bool itemSelected);

    /** Removes and deletes every row. */
    void clear();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void listItemSelected (int value) override;
    void listItemRemoved (int value) override;

    int getNumRows() const noexcept { return items.size(); }
    Item* getRow (int index) const noexcept { return items[index]; }

    juce::Font font;
    const int listId;
    Delegate* delegate;

private:
    juce::Array<Item*> items;
};
