/*
 * Implements the menu items: a base that owns the handler and the hit test, and variants that show
 * their state through three pictures, a label or a rotating set of sub-items. A menu drives them
 * through selected(), unselected() and activate(), and the variants pass these on to what they
 * display. Each variant copies the size of its main picture, label or current sub-item into its
 * content size, which is the area containsWorldPoint() tests.
 */
#include "engine/ui/MenuItem.h"

#include "engine/scene/Sprite.h"

namespace eng {

namespace {
constexpr int kNormalTag = 1;
constexpr int kSelectedTag = 2;
constexpr int kDisabledTag = 3;
// Marks the one sub-item attached to a toggle; setSelectedIndex() finds the old one by it.
constexpr int kToggleCurrentTag = 0xC0C0;
}  // namespace

MenuItem* MenuItem::create(MenuHandler handler)
{
    return createAutoreleased<MenuItem>(std::move(handler));
}

bool MenuItem::init(MenuHandler handler)
{
    handler_ = std::move(handler);
    return true;
}

void MenuItem::activate()
{
    if (!enabled_ || !handler_) return;
    RefPtr<MenuItem> keep(this);  // the handler may remove the item
    // Runs a copy, so the callable stays alive even if handler_ is replaced during the call.
    MenuHandler handler = handler_;
    handler(this);
}

bool MenuItem::containsWorldPoint(Vec2 worldPoint) const
{
    // Testing in the item's own space takes its position, scale and parents into account.
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(local);
}

// --- MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, MenuHandler handler)
{
    return createAutoreleased<MenuItemSprite>(normal, selected, disabled, std::move(handler));
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, MenuHandler handler)
{
    MenuItem::init(std::move(handler));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

std::string MenuItemSprite::getPictureName() const
{
    return normal_ ? normal_->getPictureName() : "";
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag)
{
    // Setting the same picture again must stop here, or it would be removed with cleanup and then
    // added back.
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image, 0, tag);
    }
    // Runs even when the slot was emptied, since another picture may have to take over, and a
    // newly added one may have to be hidden.
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image)
{
    replaceImage(normal_, image, kNormalTag);
    // The normal picture alone sets the touch area; the other two never change it, and a null one
    // leaves the size as it was.
    if (image) setContentSize(image->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selected_image_, image, kSelectedTag); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabled_, image, kDisabledTag); }

void MenuItemSprite::updateImagesVisibility()
{
    // Disabled wins over selected, and a state without its own picture falls back to the normal
    // one. An enabled, selected item with no selected picture therefore keeps showing normal_.
    Node* shown = normal_;
    if (!enabled_ && disabled_) shown = disabled_;
    else if (enabled_ && selected_ && selected_image_) shown = selected_image_;
    for (Node* image : {normal_, selected_image_, disabled_})
        if (image) image->setVisible(image == shown);
}

void MenuItemSprite::selected()
{
    // The base goes first because the picture is then chosen from selected_.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::setOpacity(uint8_t opacity)
{
    MenuItem::setOpacity(opacity);
    // Hidden pictures are changed too, so a later switch of state does not show one at the old
    // opacity.
    for (Node* image : {normal_, selected_image_, disabled_})
        if (image) image->setOpacity(opacity);
}

void MenuItemSprite::setColor(const Color3B& color)
{
    MenuItem::setColor(color);
    for (Node* image : {normal_, selected_image_, disabled_})
        if (image) image->setColor(color);
}

// --- MenuItemImage

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, MenuHandler handler)
{
    return create(normal, selected, "", std::move(handler));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, MenuHandler handler)
{
    auto* item = new MenuItemImage();
    // An empty name becomes a null picture, which leaves that state to the normal one.
    item->init(normal.empty() ? nullptr : Sprite::create(normal), selected.empty() ? nullptr : Sprite::create(selected),
               disabled.empty() ? nullptr : Sprite::create(disabled), std::move(handler));
    item->autorelease();
    return item;
}

// --- MenuItemLabel

MenuItemLabel* MenuItemLabel::create(Node* label, MenuHandler handler)
{
    return createAutoreleased<MenuItemLabel>(label, std::move(handler));
}

bool MenuItemLabel::init(Node* label, MenuHandler handler)
{
    MenuItem::init(std::move(handler));
    if (!label) return false;
    label_ = label;
    // Remembered once, here: enabling the item again brings back this colour, not one given to the
    // label later.
    enabledColor_ = label->getColor();
    label->setAnchorPoint({0, 0});
    label->setPosition(0, 0);
    addChild(label, 0, kNormalTag);
    setContentSize(label->getContentSize());
    return true;
}

void MenuItemLabel::setEnabled(bool enabled)
{
    // Has to come before the base call, which would make the two values equal and hide the change.
    // Setting the current state again leaves the colour alone.
    if (enabled_ != enabled && label_) label_->setColor(enabled ? enabledColor_ : disabledColor_);
    MenuItem::setEnabled(enabled);
}

// --- MenuItemToggle

MenuItemToggle* MenuItemToggle::create(const std::vector<MenuItem*>& items, MenuHandler handler)
{
    return createAutoreleased<MenuItemToggle>(items, std::move(handler));
}

bool MenuItemToggle::init(const std::vector<MenuItem*>& items, MenuHandler handler)
{
    MenuItem::init(std::move(handler));
    for (MenuItem* item : items) addSubItem(item);
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item)
{
    if (item) subItems_.emplace_back(item);
}

std::string MenuItemToggle::getPictureName() const
{
    MenuItem* item = selectedItem();
    return item ? item->getPictureName() : "";
}

MenuItem* MenuItemToggle::selectedItem() const
{
    // The range check also covers a toggle with no sub-items, which gives null.
    return selectedIndex_ < subItems_.size() ? subItems_[selectedIndex_].get() : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index)
{
    if (index >= subItems_.size()) return;
    // The old sub-item goes before the new one arrives, as both use the same tag. It is removed
    // without cleanup because it stays in subItems_ and may be shown again.
    removeChildByTag(kToggleCurrentTag, false);
    selectedIndex_ = index;
    MenuItem* item = subItems_[index].get();
    addChild(item, 0, kToggleCurrentTag);
    item->setAnchorPoint({0, 0});
    item->setPosition(0, 0);
    setContentSize(item->getContentSize());
}

void MenuItemToggle::activate()
{
    // Checked here as well as in the base, or a disabled toggle would still move on.
    if (!enabled_) return;
    // Moves on before the handler runs, so the handler sees the new choice. With two sub-items the
    // index goes 0, 1, 0, as (1 + 1) % 2 is 0.
    if (!subItems_.empty()) setSelectedIndex((selectedIndex_ + 1) % static_cast<unsigned>(subItems_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected()
{
    MenuItem::selected();
    if (MenuItem* item = selectedItem()) item->selected();
}

void MenuItemToggle::unselected()
{
    MenuItem::unselected();
    // Reaches the sub-item that was highlighted only while the index is unchanged;
    // Menu::touchEnded() calls this before activate() for that reason to hold.
    if (MenuItem* item = selectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    // Covers the detached sub-items too, so whichever is shown next matches the toggle's state.
    for (auto& item : subItems_) item->setEnabled(enabled);
}

}  // namespace eng
