// ItemLayer: the inventory. A bar of up to five icons at the bottom of the
// game screen (more when more items are held) and the close-up frame that
// shows one item large with its name. Tapping an icon selects it (for use
// on a hot spot); tapping the selected icon again deselects it and opens
// its frame. The layer reports what the player does to its ItemDelegate
// (the game layer, which passes it on to the stage).
//
// Touch priorities: -140 the bar, its guards and the large picture; -141
// the frame's buttons (close, and the inner item of item 3).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/objects/Dictionary.h"
#include "engine/scene/Layer.h"
#include "item/ItemDelegate.h"
#include "item/ItemInfo.h"
#include "item/ItemPictureNames.h"

namespace eng {
class Label;
class Menu;
class MenuItem;
class Sprite;
}  // namespace eng

class ItemLayer : public eng::Layer {
public:
    static constexpr int kTouchPriority = -140;
    static constexpr int kFrameButtonPriority = -141;
    static constexpr int kIconSlots = kHeldItemSlots;
    static constexpr float kIconSpacing = 10;
    static constexpr float kFrameDuration = 0.25f;

    // Children, tag = z-order (the box guard has no tag, z 0).
    enum : int {
        kTagBackDummyMenu = 1,  // full-screen guard while the frame is open
        kTagItemBox = 2,
        kTagIconMenu = 3,
        kTagItemFrameBackLayer = 4,  // dimming
        kTagItemFrameSprite = 5,
        kTagItemFrameMenu = 6,     // child of the frame: the close button
        kLargePictureTagBase = 7,  // the large picture of item n has tag n + 7
        kTagInnerItemMenu = 108,
        kTagItemName = 110,
        kTagItemMenu = 111,  // the large picture as a tappable item
        kTagPlaceholder = 99999,
    };

    // What the inventory reads from the game around it: the item's display
    // name (null for none) and the stage's event flags (nullopt while there
    // is no stage). The game layer, which owns the inventory, sets both when
    // it creates it (its getItemName and its stage's getEventFlag); without
    // them the name stays empty and item 3 cannot be opened.
    using ItemNameSource = std::function<const char*(ItemInfo* item)>;
    using EventFlagSource = std::function<std::optional<int>()>;

    static ItemLayer* create();
    bool init() override;

    virtual ItemDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(ItemDelegate* delegate) { delegate_ = delegate; }
    // The item open in the frame, 0 when it is closed.
    virtual int getShowItemId() const { return showItemId_; }
    // The item selected in the bar, 0 for none.
    virtual int getSelectedItemId() const { return selectedItemId_; }
    // The held records by index, in the order they were added.
    virtual eng::Dictionary* getItems() const { return items_.get(); }
    // The effect the layer played last.
    virtual unsigned getSoundId() const { return soundId_; }
    // For the books 5 to 8: the cover is shown (else the open page).
    virtual bool isSurface() const { return surface_; }

    void setItemNameSource(ItemNameSource source) { itemNameSource_ = std::move(source); }
    void setEventFlagSource(EventFlagSource source) { eventFlagSource_ = std::move(source); }

    // Adds a copy of the record and shows it in the frame (show, animated).
    // False, changing nothing, for a null record, an index below 1 or an
    // index already held.
    bool addItem(const ItemInfo* info) { return addItem(info, true, false); }
    bool addItem(const ItemInfo* info, bool show, bool animated);
    // Removes a held item (closing its frame at once) and reports it.
    void removeItem(int index);
    // Sets a held item's status and shows its pictures for it.
    void changeItemStatus(int index, int status);
    ItemInfo* getItemInfo(int index) const;
    bool isSelectedItem(int index) const { return index == selectedItemId_; }
    bool isSelectedItem(int index, int status) const;
    void clearSelectedItem();

    // Opens or closes the frame on the item of `icon`, over 0.25 s when
    // animated. The index forms find the icon (nothing for 0 or below).
    void showItemFrame(eng::MenuItem* icon, bool open, bool animated);
    void showItemFrame(eng::MenuItem* icon, bool open) { showItemFrame(icon, open, true); }
    void showItemFrame(int index, bool open, bool animated);
    void showItemFrame(int index, bool open) { showItemFrame(index, open, true); }
    // Closes the frame on another item, then opens this icon's item.
    void showItem(eng::Ref* icon);
    // End of an open or close animation: the large-picture menu and name.
    void finishedShowItemFrame(eng::Node* node);

    // Handlers.
    void tapItemIcon(eng::Ref* sender);
    void tapSelectedItemIcon(eng::Ref* sender);
    void tapItem(eng::Ref* sender);
    void tapItemItem(eng::Ref* sender);
    void tapItemFrameClose(eng::Ref* sender) { tapItemFrameClose(sender, true); }
    void tapItemFrameClose(eng::Ref* sender, bool animated);
    // The bar and the open frame's picture take taps together; a line
    // shuts both, and closing a frame meanwhile does not open the bar.
    void setPlayInputEnabled(bool enabled);
    bool isPlayInputEnabled() const { return playInputEnabled_; }

    // Picture names of a held item for its status; "" when not held.
    std::string getItemFileName(int index) const;
    std::string getItemIconFileName(int index) const;

    eng::Menu* getBackDummyMenu() const;
    eng::Menu* getIconMenu() const;
    eng::LayerColor* getItemFrameBackLayer() const;
    eng::Sprite* getItemFrameSprite() const;
    eng::Menu* getItemFrameMenu() const;
    eng::Label* getItemName() const;
    eng::Menu* getItemMenu() const;
    eng::MenuItem* getIconItem(int index) const;
    eng::Sprite* getSprite(int tag) const;
    // The large picture of item `index` while it is shown (or closing).
    eng::Sprite* getLargePicture(int index) const { return getSprite(index + kLargePictureTagBase); }

    // Where the large picture stands while open, in this layer's space.
    eng::Point getItemPosition() const;

    const char* getClassName() const override { return "ItemLayer"; }

private:
    void rebuildIcons();
    eng::MenuItem* createIcon(const ItemInfo* item);
    eng::MenuItem* createPlaceholder() const;
    void addInnerItemMenu();
    ItemPictureNames namesOf(const ItemInfo* item) const;

    ItemDelegate* delegate_ = nullptr;  // weak
    int showItemId_ = 0;
    int selectedItemId_ = 0;
    eng::RefPtr<eng::Dictionary> items_;
    unsigned soundId_ = 0;
    bool surface_ = true;
    bool playInputEnabled_ = true;
    ItemNameSource itemNameSource_;
    EventFlagSource eventFlagSource_;
};
