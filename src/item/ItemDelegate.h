// ItemDelegate: what the inventory reports and asks about items. The stage
// implements it (the day stages override what they need) and the game layer
// forwards the item layer's events to it. Every default does nothing or
// answers "yes"; the int forms make a temporary record and ask the record
// form, so a day stage only overrides the record forms.
//
// A subclass that overrides one form of an overloaded operation hides the
// others: add `using ItemDelegate::getItem;` (and the like) beside it.
#pragma once

#include "engine/base/RefPtr.h"
#include "item/ItemInfo.h"

class ItemDelegate {
public:
    virtual ~ItemDelegate() = default;

    // The bit in the stage's item flags that marks the item as obtained,
    // -1 when it has none.
    virtual int getBelongingBit(int id)
    {
        eng::RefPtr<ItemInfo> item(ItemInfo::create(id));
        return getBelongingBit(item.get());
    }
    virtual int getBelongingBit(const ItemInfo* /*item*/) { return -1; }

    // Obtaining an item: the stage records it and passes it on to the
    // game layer, which adds it to the inventory.
    virtual bool getItem(int id)
    {
        eng::RefPtr<ItemInfo> item(ItemInfo::create(id));
        return getItem(item.get());
    }
    virtual bool getItem(const ItemInfo* /*item*/) { return true; }
    virtual bool getItem(const ItemInfo* /*item*/, bool /*show*/, bool /*animated*/) { return true; }
    // Puts an item back without ceremony (restoring a saved game).
    virtual bool prepareItem(const ItemInfo* /*item*/) { return true; }

    // The item is used up; `save` saves the stage first.
    virtual void useItem(int /*id*/, bool /*save*/) {}
    // Closes the item's close-up frame.
    virtual void closeItem(int /*id*/) {}
    virtual void closeItem(int /*id*/, bool /*flag*/) {}

    // Events of the item layer.
    virtual void removedItem(const ItemInfo* /*item*/) {}
    virtual void closedItem(const ItemInfo* /*item*/) {}
    virtual void tapItem(const ItemInfo* /*item*/) {}
    virtual void tapItemItem(const ItemInfo* /*item*/) {}
};
