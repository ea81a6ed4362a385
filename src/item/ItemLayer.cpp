/*
 * Keeps the held items, draws them as a bar of icons and shows one at a time as a large picture in
 * a frame. The first tap on an icon selects it; a tap on the selected one deselects it and opens
 * its frame. Opening and closing both go through showItemFrame, whose actions end in
 * finishedShowItemFrame, which sets up the tap area and name to match showItemId_, 0 meaning no
 * frame. Icons carry the item number as their tag, so an item must have its icon in the bar before
 * its frame can open. The delegate hears of taps, closes and removals after the layer has updated
 * its own state.
 */
#include "item/ItemLayer.h"

#include <algorithm>
#include <vector>

#include "common/CommonFunction.h"
#include "common/MenuItemToggleEx.h"
#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr const char* kTag = "ItemLayer";
constexpr const char* kBoxPicture = "main_item_box.png";
constexpr const char* kEmptyIconPicture = "main_item_icon_00.png";
constexpr const char* kFramePicture = "main_item_window.png";
constexpr const char* kCloseButtonPicture = "main_item_putou.png";
constexpr const char* kSelectMarkPicture = "main_item_select.png";
constexpr const char* kStorageSound = "SE_Item_Storage.mp3";
constexpr const char* kBookOpenSound = "SE_Book_Open.mp3";

constexpr eng::Color3B kGrey = CommonFunction::kPressedTint;
constexpr eng::Color4B kDimmingColour{0, 0, 0, 128};
constexpr float kFrameScale = 0.95f;
constexpr float kNameFontSize = 24;
// Stands in where a picture reports no size, such as the empty sprite used when a large picture
// can't be loaded; dividing by that size would be meaningless.
constexpr float kUnsizedPictureScale = 0.3f;
constexpr float kInnerItemScale = 0.25f;
// The inner item sits this share of the large picture's height below its centre.
constexpr float kInnerItemDrop = 0.12931034f;
// Item 3 holds item 2; its event bit 3 says item 2 has been taken out.
constexpr int kBoxItem = 3;
constexpr int kInnerItem = 2;
constexpr int kInnerItemTakenBit = 3;

// Books have two sides, chosen by surface_, and their tap area keeps working while other items'
// areas are locked with the bar.
bool isBook(int index)
{
    return index >= 5 && index <= 8;
}

// Items that vanish when their frame closes instead of shrinking back to
// their icon (pictures that are not a likeness of the icon).
bool vanishesOnClose(int index)
{
    // The books 5 to 8 fall inside the first range, so a book vanishes whichever side it was
    // showing.
    return (index >= 5 && index <= 10) || index == 25 || index == 26;
}

// The icon picture, or the empty icon when the sheets lack it.
std::string iconPicture(const std::string& name)
{
    return eng::SpriteFrameCache::instance().spriteFrameByName(name) ? name : kEmptyIconPicture;
}

// A menu item that shows nothing but takes taps on `area` (layer space):
// the picture at opacity 0, stretched to the area.
eng::MenuItem* createInvisibleItem(const char* picture, const eng::Rect& area, eng::MenuHandler handler)
{
    eng::MenuItem* item = nullptr;
    if (eng::Sprite* image = eng::Sprite::createWithSpriteFrameName(picture)) {
        image->setOpacity(0);
        item = eng::MenuItemSprite::create(image, nullptr, std::move(handler));
        const eng::Size size = image->getContentSize();
        // The scale turns the picture's size into the area's: a 64 by 64 picture over a 640 by 128
        // area gets 10 and 2. A picture without size is left unscaled, to avoid dividing by zero.
        if (size.width > 0 && size.height > 0) {
            item->setScaleX(area.size.width / size.width);
            item->setScaleY(area.size.height / size.height);
        }
    } else {
        item = eng::MenuItem::create(std::move(handler));
        item->setContentSize(area.size);
    }
    // With the anchor at the lower left corner, the area's origin can serve as the position and
    // the stretching runs from there.
    item->setAnchorPoint({0, 0});
    item->setPosition(area.origin);
    return item;
}

eng::Menu* createMenu(eng::MenuItem* item, int priority)
{
    eng::Menu* menu = eng::Menu::create({item});
    menu->setTouchPriority(priority);
    return menu;
}

// Fits `picture` into the icon's box, keeping its proportions.
float iconFitScale(const eng::Node* icon, const eng::Node* picture)
{
    // The smaller ratio wins so neither side sticks out: a 400 by 320 picture in an 80 by 80 icon
    // gives min(0.2, 0.25) = 0.2.
    const eng::Size size = picture->getContentSize();
    if (size.width <= 0 || size.height <= 0) return kUnsizedPictureScale;
    const eng::Rect box = icon->boundingBox();
    return std::min(box.size.width / size.width, box.size.height / size.height);
}

}  // namespace

ItemLayer* ItemLayer::create()
{
    return eng::createAutoreleased<ItemLayer>();
}

bool ItemLayer::init()
{
    if (!eng::Layer::init()) return false;
    delegate_ = nullptr;
    showItemId_ = 0;
    selectedItemId_ = 0;
    surface_ = true;
    // Must exist before rebuildIcons at the end of init, which walks it without a null check.
    items_ = eng::Dictionary::create();
    const eng::Size win = eng::Director::instance().getWinSize();

    // Keeps its default value when the box picture is missing; the bar's tap cover and the icon
    // menu are placed from it either way.
    eng::Rect boxArea;
    if (eng::Sprite* box = eng::Sprite::createWithSpriteFrameName(kBoxPicture)) {
        box->setAnchorPoint({0.5f, 0});
        box->setPosition(win.width / 2, CommonFunction::isIPad() ? 25 : 50);
        addChild(box, kTagItemBox, kTagItemBox);
        boxArea = box->boundingBox();
    }
    // Taps on the bar between the icons never reach the scene.
    addChild(createMenu(createInvisibleItem(kEmptyIconPicture, boxArea, {}), kTouchPriority), 0);

    // Covers the whole window with an item that has no handler, to hold back taps while a frame is
    // open. showItemFrame and finishedShowItemFrame switch it by visibility.
    eng::Menu* backGuard =
        createMenu(createInvisibleItem(kFramePicture, {0, 0, win.width, win.height}, {}), kTouchPriority);
    backGuard->setVisible(false);
    addChild(backGuard, kTagBackDummyMenu, kTagBackDummyMenu);

    eng::LayerColor* dimming = eng::LayerColor::create(kDimmingColour, win.width, win.height);
    dimming->setVisible(false);
    addChild(dimming, kTagItemFrameBackLayer, kTagItemFrameBackLayer);

    eng::Rect frameArea;
    if (eng::Sprite* frame = eng::Sprite::createWithSpriteFrameName(kFramePicture)) {
        const eng::Point itemPosition = getItemPosition();
        frame->setPosition(itemPosition.x, itemPosition.y - 30);
        frame->setScale(kFrameScale);
        addChild(frame, kTagItemFrameSprite, kTagItemFrameSprite);
        // Read after setScale, so it is the frame's scaled area in layer space; the name label
        // below is measured from it.
        frameArea = frame->boundingBox();

        eng::Sprite* normal = eng::Sprite::create(kCloseButtonPicture);
        eng::Sprite* pressed = eng::Sprite::create(kCloseButtonPicture);
        eng::Sprite* disabled = eng::Sprite::create(kCloseButtonPicture);
        // The button needs all three sprites, one node for each state; if one fails to load, the
        // frame is built without a close button.
        if (normal && pressed && disabled) {
            pressed->setColor(kGrey);
            disabled->setColor(kGrey);
            eng::MenuHandler close = [this](eng::Ref* sender) { tapItemFrameClose(sender); };
            eng::Menu* closeMenu = createMenu(eng::MenuItemSprite::create(normal, pressed, disabled, std::move(close)),
                                              kFrameButtonPriority);
            // The menu is a child of the frame, so its place is given in the frame's own unscaled
            // size: the upper right corner. It also hides and shows with the frame.
            const eng::Size frameSize = frame->getContentSize();
            closeMenu->setPosition(frameSize.width, frameSize.height);
            frame->addChild(closeMenu, kTagItemFrameMenu, kTagItemFrameMenu);
        }
    }

    // The label belongs to the layer, not to the frame, so hiding the frame doesn't hide it;
    // showItemFrame empties its text on closing instead.
    eng::Label* name = eng::Label::create("", "", kNameFontSize, {0.9f * frameArea.size.width, 120},
                                          eng::TextAlignment::Center, eng::VerticalTextAlignment::Center);
    name->setAnchorPoint({0.5f, 0.5f});
    name->setPosition(frameArea.minX() + 0.5f * frameArea.size.width, frameArea.minY() + 40);
    addChild(name, kTagItemName, kTagItemName);
    if (eng::Sprite* frame = getItemFrameSprite()) frame->setVisible(false);

    eng::Menu* icons = eng::Menu::create();
    icons->setTouchPriority(kTouchPriority);
    icons->setPosition(boxArea.midX(), boxArea.midY() - 1);
    addChild(icons, kTagIconMenu, kTagIconMenu);
    // With no items yet, this fills the bar with placeholders alone.
    rebuildIcons();
    return true;
}

// The centre of the large picture, which the frame, the tap area and the inner item's button also
// go by. In a 640 by 960 window it is (320, 555), or (320, 520) on an iPad.
eng::Point ItemLayer::getItemPosition() const
{
    const eng::Size win = eng::Director::instance().getWinSize();
    return {win.width / 2, win.height / 2 + 75 - (CommonFunction::isIPad() ? 35 : 0)};
}

// surface_ is one flag for the whole layer, not one per book, so it has to be reset to the cover
// whenever a book opens or closes.
ItemPictureNames ItemLayer::namesOf(const ItemInfo* item) const
{
    return itemPictureNames(item->getIndex(), item->getStatus(), surface_);
}

// --- the bar

eng::MenuItem* ItemLayer::createIcon(const ItemInfo* item)
{
    const std::string picture = iconPicture(namesOf(item).icon);
    // Not selected: the icon in grey.
    eng::Sprite* plain = eng::Sprite::createWithSpriteFrameName(picture);
    if (plain) plain->setColor(kGrey);
    // Selected: in full colour under the selection mark.
    eng::Sprite* chosen = eng::Sprite::createWithSpriteFrameName(picture);
    if (chosen) {
        if (eng::Sprite* mark = eng::Sprite::createWithSpriteFrameName(kSelectMarkPicture)) {
            mark->setAnchorPoint({0, 0});
            mark->setPosition(-0.75f, -0.5f);
            chosen->addChild(mark);
        }
    }
    // The order of the two sub-items matters: index 0 is the grey icon and index 1 the chosen one,
    // and tapItemIcon and clearSelectedItem rely on that.
    MenuItemToggleEx* icon = MenuItemToggleEx::createWithTarget(
        this, &ItemLayer::tapItemIcon,
        {eng::MenuItemSprite::create(plain, nullptr, {}), eng::MenuItemSprite::create(chosen, nullptr, {})});
    icon->setTag(item->getIndex());
    return icon;
}

// An unseen, disabled item with the empty icon's picture, which holds a slot open so that the row
// keeps its layout when few items are held.
eng::MenuItem* ItemLayer::createPlaceholder() const
{
    eng::Sprite* image = eng::Sprite::createWithSpriteFrameName(kEmptyIconPicture);
    if (image) {
        image->setOpacity(0);
        image->setColor(kGrey);
    }
    eng::MenuItemSprite* placeholder = eng::MenuItemSprite::create(image, nullptr, {});
    placeholder->setEnabled(false);
    placeholder->setTag(kTagPlaceholder);
    return placeholder;
}

// Lays the bar out anew from items_, in the dictionary's order, and pads it with placeholders up
// to kIconSlots. Items past that number would still get an icon, as nothing here cuts the list.
void ItemLayer::rebuildIcons()
{
    eng::Menu* menu = getIconMenu();
    if (!menu) return;
    // Icons of items still held are kept, with their selection.
    std::vector<eng::RefPtr<eng::MenuItem>> icons;
    for (const auto& entry : *items_) {
        auto* item = dynamic_cast<ItemInfo*>(entry.object.get());
        if (!item) continue;
        eng::MenuItem* icon = getIconItem(item->getIndex());
        icons.emplace_back(icon ? icon : createIcon(item));
    }
    while (icons.size() < static_cast<std::size_t>(kIconSlots)) icons.emplace_back(createPlaceholder());
    // The vector's references keep the reused icons alive here, when the menu lets go of its
    // children; they are then added back under their old tags.
    menu->removeAllChildrenWithCleanup(true);
    for (const auto& icon : icons) menu->addChild(icon.get(), 0, icon->getTag());
    menu->alignItemsHorizontallyWithPadding(kIconSpacing);
}

// Returns false and changes nothing for a null record, a number below 1 or an item already held; a
// duplicate doesn't update the held item's status.
bool ItemLayer::addItem(const ItemInfo* info, bool show, bool animated)
{
    if (!info) return false;
    const int index = info->getIndex();
    // Numbers from 1 up are required because 0 means "none" in showItemId_ and selectedItemId_.
    if (index < 1) {
        ENG_LOGW(kTag, "refused item number %d", index);
        return false;
    }
    if (getItemInfo(index)) return false;
    // The inventory keeps its own record: the caller's stays untouched.
    ItemInfo* item = ItemInfo::create(index, info->getStatus());
    // The array of frame names is shared with the caller's record, not copied; showItemFrame later
    // clears the reference in this record alone.
    item->setFileName(info->getFileName());
    item->setFrameTime(info->getFrameTime());
    items_->setObject(item, index);
    // Has to come before showItemFrame, which finds the item by its icon and does nothing without
    // one.
    rebuildIcons();
    // A new item is looked at first; the bar waits until its frame closes.
    if (show) {
        // tapItemFrameClose unlocks the bar again, as far as playInputEnabled_ allows. Until then
        // the tap area of a shown item that isn't a book is locked too, since it copies the bar's
        // state.
        if (eng::Menu* icons = getIconMenu()) icons->setEnabled(false);
    }
    showItemFrame(index, show, animated);
    return true;
}

void ItemLayer::removeItem(int index)
{
    if (index <= 0) return;
    // The reference keeps the record alive past its removal from items_, because its status is
    // still needed for the delegate.
    eng::RefPtr<ItemInfo> item(getItemInfo(index));
    if (!item) return;
    if (selectedItemId_ == index) selectedItemId_ = 0;
    // An item on show is closed while its icon still exists. The finishing step and the picture's
    // removal are then done at once rather than left to the queued actions, so nothing of the item
    // stays on screen.
    if (showItemId_ == index) {
        showItemFrame(index, false, false);
        finishedShowItemFrame(nullptr);
        removeChildByTag(index + kLargePictureTagBase);
    }
    items_->removeObjectForKey(index);
    rebuildIcons();
    // Told last, when items_ and the bar no longer hold the item, and given a fresh record with
    // the final status.
    if (delegate_) {
        eng::RefPtr<ItemInfo> removed(ItemInfo::create(index, item->getStatus()));
        delegate_->removedItem(removed.get());
    }
}

void ItemLayer::changeItemStatus(int index, int status)
{
    ItemInfo* item = getItemInfo(index);
    if (!item) return;
    // Item 3 opened with item 2 inside: item 2 appears as a small button.
    // Only while item 3 is on show; elsewhere it would float over the scene.
    if (index == kBoxItem && status == 3 && showItemId_ == kBoxItem) addInnerItemMenu();
    // The new status must be set before namesOf, which picks the pictures by it. The large picture
    // and both faces of the icon are then swapped in place, so a running move and the icon's
    // selection survive.
    item->setStatus(status);
    const ItemPictureNames names = namesOf(item);
    if (eng::Sprite* picture = getLargePicture(index)) CommonFunction::setNodeFrameName(picture, names.large.c_str());
    if (auto* icon = dynamic_cast<eng::MenuItemToggle*>(getIconItem(index))) {
        const std::string picture = iconPicture(names.icon);
        for (const auto& sub : icon->getSubItems())
            if (auto* image = dynamic_cast<eng::MenuItemSprite*>(sub.get()))
                CommonFunction::setNodeFrameName(image, picture.c_str());
    }
    // Rebuilds the tap area and name from the new picture and status. It works on the item on
    // show, which needn't be the one that changed.
    finishedShowItemFrame(nullptr);
}

void ItemLayer::addInnerItemMenu()
{
    // Clears an earlier button first, so repeated calls never stack two of them.
    removeChildByTag(kTagInnerItemMenu);
    const std::string picture = itemPictureNames(kInnerItem, 0, true).large;
    eng::MenuItemSprite* button =
        CommonFunction::createButton(picture.c_str(), [this](eng::Ref* sender) { tapItemItem(sender); });
    if (!button) return;
    const eng::Sprite* box = getLargePicture(kBoxItem);
    const float boxHeight = box ? box->getContentSize().height : 0;
    const eng::Point itemPosition = getItemPosition();
    button->setScale(kInnerItemScale);
    // The drop follows the height of the box picture: at 400 units the button sits about 51.7
    // below the centre. Without a box picture it sits at the centre.
    button->setPosition(itemPosition.x, itemPosition.y - kInnerItemDrop * boxHeight);
    addChild(createMenu(button, kFrameButtonPriority), kTagInnerItemMenu, kTagInnerItemMenu);
}

// Records are looked up by the number written as text, "3" for item 3. Null means the item isn't
// held.
ItemInfo* ItemLayer::getItemInfo(int index) const
{
    return items_ ? items_->objectForKeyAs<ItemInfo>(std::to_string(index)) : nullptr;
}

bool ItemLayer::isSelectedItem(int index, int status) const
{
    const ItemInfo* item = getItemInfo(index);
    return isSelectedItem(index) && item && item->getStatus() == status;
}

// Resets every toggle as well as the number, since the two must agree. Placeholders aren't toggles
// and are skipped; an open frame stays open.
void ItemLayer::clearSelectedItem()
{
    if (eng::Menu* menu = getIconMenu())
        for (eng::Node* child : menu->getChildren())
            if (auto* icon = dynamic_cast<eng::MenuItemToggle*>(child)) icon->setSelectedIndex(0);
    selectedItemId_ = 0;
}

// --- the frame

void ItemLayer::showItemFrame(int index, bool open, bool animated)
{
    if (index <= 0) return;
    if (eng::MenuItem* icon = getIconItem(index)) showItemFrame(icon, open, animated);
}

// Acts on the pair of `open` and whether the large picture exists. Opening needs it absent and
// closing needs it present, so asking twice doesn't start a second move. While a closing picture
// is still on its way out it counts as present.
void ItemLayer::showItemFrame(eng::MenuItem* icon, bool open, bool animated)
{
    if (!icon || !icon->getParent()) return;
    const int index = icon->getTag();
    const float duration = animated ? kFrameDuration : 0;
    // The icon's position is relative to the menu, but the large picture is a child of the layer,
    // so it is converted by way of world space.
    const eng::Point iconPosition = convertToNodeSpace(icon->getParent()->convertToWorldSpace(icon->getPosition()));

    if (eng::Menu* guard = getBackDummyMenu()) guard->setVisible(open);
    ItemInfo* item = getItemInfo(index);
    // Done before the picture is created, so that namesOf below already yields the closed box or
    // the cover.
    if (open && item) {
        // Item 3 opens closed again; books open on their cover.
        if (index == kBoxItem && (item->getStatus() == 3 || item->getStatus() == 4)) changeItemStatus(kBoxItem, 2);
        if (isBook(index)) surface_ = true;
    }

    eng::Sprite* picture = getLargePicture(index);
    const int pictureTag = index + kLargePictureTagBase;
    if (!picture && open) {
        // A missing picture (logged by the engine) still opens the frame, empty.
        picture = item ? eng::Sprite::create(namesOf(item).large) : nullptr;
        if (!picture) picture = eng::Sprite::create();
        // The picture starts over the icon at the icon's size and grows to full scale at the item
        // position, while the icon itself is hidden.
        picture->setPosition(iconPosition);
        picture->setScale(iconFitScale(icon, picture));
        addChild(picture, pictureTag, pictureTag);

        // Set before the actions run, because finishedShowItemFrame reads it to learn which item
        // to build the tap area for.
        showItemId_ = index;
        icon->setVisible(false);
        if (eng::Node* dimming = getItemFrameBackLayer()) dimming->setVisible(true);
        if (eng::Node* frame = getItemFrameSprite()) frame->setVisible(true);
        picture->runAction(eng::Sequence::create(
            {eng::Spawn::create({eng::FadeIn::create(duration), eng::MoveTo::create(duration, getItemPosition()),
                                 eng::ScaleTo::create(duration, 1)}),
             eng::CallFuncN::create(this, &ItemLayer::finishedShowItemFrame)}));
        if (index == kBoxItem && item && item->getStatus() == 3) addInnerItemMenu();
        // The one-time animation plays on the first showing only.
        if (item && item->hasAnimation()) {
            // Runs beside the opening move but waits out its duration, so the frames begin once
            // the picture has arrived.
            picture->runAction(
                eng::Sequence::create({eng::DelayTime::create(duration),
                                       CommonFunction::createCCAnimate(item->getFileName(), item->getFrameTime())}));
            item->setFileName(nullptr);
        }
    } else if (picture && !open) {
        const float iconScale = iconFitScale(icon, picture);
        // Cleared at once rather than after the move, so the callback at the end finds no item on
        // show and takes the guard and tap area away.
        showItemId_ = 0;
        icon->setVisible(true);
        if (eng::Node* dimming = getItemFrameBackLayer()) dimming->setVisible(false);
        if (eng::Node* frame = getItemFrameSprite()) frame->setVisible(false);
        if (eng::Label* name = getItemName()) name->setString("");
        removeChildByTag(kTagInnerItemMenu);
        // Stops an opening still in progress, which would otherwise go on moving and scaling the
        // picture against the closing actions.
        picture->stopAllActions();
        // A vanishing picture is hidden immediately but still waits the same duration, so the
        // finishing call and the removal come as late as they do for a shrinking one.
        eng::FiniteTimeAction* leave =
            vanishesOnClose(index)
                ? static_cast<eng::FiniteTimeAction*>(
                      eng::Sequence::create({eng::Hide::create(), eng::DelayTime::create(duration)}))
                : eng::Spawn::create({eng::FadeOut::create(duration), eng::MoveTo::create(duration, iconPosition),
                                      eng::ScaleTo::create(duration, iconScale)});
        picture->runAction(eng::Sequence::create(
            {leave, eng::CallFuncN::create(this, &ItemLayer::finishedShowItemFrame), eng::RemoveSelf::create()}));
    }
}

// Runs as the last callback of a move and is also called directly with null; the node is ignored.
// It rebuilds everything from showItemId_, so extra calls do no harm.
void ItemLayer::finishedShowItemFrame(eng::Node*)
{
    if (eng::Menu* guard = getBackDummyMenu()) guard->setVisible(showItemId_ > 0);
    removeChildByTag(kTagItemMenu);
    if (showItemId_ <= 0) return;
    ItemInfo* item = getItemInfo(showItemId_);
    if (!item) return;

    const std::string picture = namesOf(item).large;
    // The pictures are loaded again at opacity 0 to give the tap area the size of the large one.
    // If they can't be loaded, there is no tap area but the name is still shown.
    eng::Sprite* normal = eng::Sprite::create(picture);
    eng::Sprite* pressed = eng::Sprite::create(picture);
    if (normal && pressed) {
        normal->setOpacity(0);
        pressed->setOpacity(0);
        eng::MenuItemSprite* area =
            eng::MenuItemSprite::create(normal, pressed, [this](eng::Ref* sender) { tapItem(sender); });
        area->setPosition(getItemPosition());
        eng::Menu* menu = createMenu(area, kTouchPriority);
        // Books can be turned over even while the bar is locked.
        eng::Menu* icons = getIconMenu();
        if (!isBook(showItemId_)) menu->setEnabled(icons && icons->isEnabled());
        addChild(menu, kTagItemMenu, kTagItemMenu);
    }
    // The name source is optional; without one, or when it answers null, the label stays empty.
    const char* name = itemNameSource_ ? itemNameSource_(item) : nullptr;
    if (eng::Label* label = getItemName()) label->setString(name ? name : "");
}

void ItemLayer::showItem(eng::Ref* sender)
{
    auto* icon = dynamic_cast<eng::MenuItem*>(sender);
    if (!icon) return;
    // The old item must be closed before the new one opens, as closing sets showItemId_ to 0. The
    // old picture's late callback then just rebuilds the tap area for the new item.
    if (showItemId_ > 0 && showItemId_ != icon->getTag()) showItemFrame(showItemId_, false, true);
    showItemFrame(icon, true, true);
}

// --- handlers

void ItemLayer::tapItemIcon(eng::Ref* sender)
{
    auto* icon = dynamic_cast<eng::MenuItemToggle*>(sender);
    if (!icon) return;
    // The toggle has already switched: back at 0 means the selected icon
    // was tapped again.
    if (icon->getSelectedIndex() == 0) {
        selectedItemId_ = 0;
        tapSelectedItemIcon(icon);
        return;
    }
    // With item 7 selected, a tap on item 5 stores 5 here and sets icon 7 back to grey; a second
    // tap on 5 ends in the branch above.
    selectedItemId_ = icon->getTag();
    if (eng::Menu* menu = getIconMenu())
        for (eng::Node* child : menu->getChildren())
            if (child != icon && child->getTag() != kTagPlaceholder)
                if (auto* other = dynamic_cast<eng::MenuItemToggle*>(child)) other->setSelectedIndex(0);
}

void ItemLayer::tapSelectedItemIcon(eng::Ref* sender)
{
    soundId_ = CommonFunction::myEffectPlayWithFile(kStorageSound);
    showItem(sender);
}

void ItemLayer::tapItem(eng::Ref*)
{
    // Null when no frame is open. The reference also keeps the record valid through the delegate
    // call at the end.
    eng::RefPtr<ItemInfo> item(getItemInfo(showItemId_));
    if (!item) return;
    const int index = item->getIndex();
    if (index == kBoxItem) {
        // Opening the box needs a stage to tell whether item 2 was taken out.
        std::optional<int> eventFlag = eventFlagSource_ ? eventFlagSource_() : std::nullopt;
        // A flag value of 8 has bit 3 set and gives status 4, the box without item 2; a value of 0
        // gives status 3, which adds the inner button. With no flag the box stays shut, but the
        // delegate is still told of the tap.
        if (item->getStatus() == 2 && eventFlag) {
            soundId_ = CommonFunction::myEffectPlayWithFile(kStorageSound);
            changeItemStatus(kBoxItem, ((*eventFlag >> kInnerItemTakenBit) & 1) ? 4 : 3);
        }
    } else if (isBook(index)) {
        // Books of status 0 turn over with each tap, with a sound when leaving the cover and none
        // when returning. Books of any other status stay on the cover.
        if (item->getStatus() == 0) {
            const bool wasCover = surface_;
            surface_ = !surface_;
            if (wasCover) soundId_ = CommonFunction::myEffectPlayWithFile(kBookOpenSound);
        } else {
            surface_ = true;
        }
        if (eng::Sprite* picture = getLargePicture(index))
            CommonFunction::setNodeFrameName(picture, namesOf(item.get()).large.c_str());
        finishedShowItemFrame(nullptr);
    }
    if (delegate_) delegate_->tapItem(item.get());
}

// Passes on the item whose frame is open, the box, and not the inner item that was tapped.
void ItemLayer::tapItemItem(eng::Ref*)
{
    eng::RefPtr<ItemInfo> item(getItemInfo(showItemId_));
    if (item && delegate_) delegate_->tapItemItem(item.get());
}

void ItemLayer::setPlayInputEnabled(bool enabled)
{
    // Remembered because closing a frame sets the bar back to this value. The close button isn't
    // affected, so a frame can be closed while play input is off.
    playInputEnabled_ = enabled;
    if (eng::Menu* icons = getIconMenu()) icons->setEnabled(enabled);
    // Books can be turned over even while the bar is locked.
    if (eng::Menu* picture = getItemMenu(); picture && !isBook(showItemId_)) picture->setEnabled(enabled);
}

void ItemLayer::tapItemFrameClose(eng::Ref*, bool animated)
{
    // Copied first, since showItemFrame resets showItemId_ and the rest of the method still needs
    // the number.
    const int index = showItemId_;
    eng::MenuItem* icon = getIconItem(index);
    if (index <= 0 || !icon) return;
    // Holds the layer until the method returns, even if the delegate drops it from the scene in
    // closedItem.
    eng::RefPtr<eng::Node> keep(this);
    showItemFrame(icon, false, animated);
    if (eng::Menu* icons = getIconMenu()) icons->setEnabled(playInputEnabled_);
    if (eng::Menu* menu = getItemMenu()) menu->setEnabled(true);
    ItemInfo* item = getItemInfo(index);
    if (item) {
        // showItemId_ is already 0 here, so this only puts the status and pictures back. The
        // delegate therefore hears status 2 for a box closed at 3 or 4.
        if (index == kBoxItem && (item->getStatus() == 3 || item->getStatus() == 4)) changeItemStatus(kBoxItem, 2);
        if (isBook(index)) surface_ = true;
    }
    if (delegate_) {
        eng::RefPtr<ItemInfo> closed(ItemInfo::create(index, item ? item->getStatus() : 0));
        delegate_->closedItem(closed.get());
    }
}

// --- names and finders

std::string ItemLayer::getItemFileName(int index) const
{
    const ItemInfo* item = getItemInfo(index);
    return item ? namesOf(item).large : "";
}

std::string ItemLayer::getItemIconFileName(int index) const
{
    const ItemInfo* item = getItemInfo(index);
    return item ? namesOf(item).icon : "";
}

eng::Menu* ItemLayer::getBackDummyMenu() const
{
    return dynamic_cast<eng::Menu*>(getChildByTag(kTagBackDummyMenu));
}

eng::Menu* ItemLayer::getIconMenu() const
{
    return dynamic_cast<eng::Menu*>(getChildByTag(kTagIconMenu));
}

eng::LayerColor* ItemLayer::getItemFrameBackLayer() const
{
    return dynamic_cast<eng::LayerColor*>(getChildByTag(kTagItemFrameBackLayer));
}

eng::Sprite* ItemLayer::getItemFrameSprite() const
{
    return getSprite(kTagItemFrameSprite);
}

eng::Menu* ItemLayer::getItemFrameMenu() const
{
    eng::Sprite* frame = getItemFrameSprite();
    // The close menu hangs under the frame rather than the layer, so a search among the layer's
    // own children wouldn't find it.
    return frame ? dynamic_cast<eng::Menu*>(frame->getChildByTag(kTagItemFrameMenu)) : nullptr;
}

eng::Label* ItemLayer::getItemName() const
{
    return dynamic_cast<eng::Label*>(getChildByTag(kTagItemName));
}

eng::Menu* ItemLayer::getItemMenu() const
{
    return dynamic_cast<eng::Menu*>(getChildByTag(kTagItemMenu));
}

// Finds an icon by its tag, the item number; null means the bar has no such item.
eng::MenuItem* ItemLayer::getIconItem(int index) const
{
    eng::Menu* menu = getIconMenu();
    return menu ? dynamic_cast<eng::MenuItem*>(menu->getChildByTag(index)) : nullptr;
}

eng::Sprite* ItemLayer::getSprite(int tag) const
{
    return dynamic_cast<eng::Sprite*>(getChildByTag(tag));
}
