/*
 * Lines items up around the menu's origin and turns touches into highlighting and activation.
 * touchBegan() finds an item through itemForTouch() and highlights it, touchMoved() shifts the
 * highlight, and touchEnded() clears it and may activate the item. They share selectedItem_, the
 * highlighted item, which is null between touches and while the finger is off the items.
 */
#include "engine/ui/Menu.h"

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/ui/MenuItem.h"

namespace eng {

Menu* Menu::create() { return createAutoreleased<Menu>(); }

Menu* Menu::create(const std::vector<MenuItem*>& items)
{
    return createAutoreleased<Menu>(items);
}

bool Menu::init() { return init(std::vector<MenuItem*>{}); }

bool Menu::init(const std::vector<MenuItem*>& items)
{
    if (!Layer::init()) return false;
    touchPriority_ = kDefaultPriority;
    swallowsTouches_ = true;
    touchEnabled_ = true;
    int z = 0;
    // z grows with the list index, so where items overlap the earlier one in the list takes the
    // touch.
    for (MenuItem* item : items) addChild(item, z++);
    return true;
}

void Menu::removeChild(Node* child, bool cleanup)
{
    if (child == selectedItem_) selectedItem_ = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::setTouchEnabled(bool enabled)
{
    if (!enabled && selectedItem_) {
        selectedItem_->unselected();
        selectedItem_ = nullptr;
    }
    Layer::setTouchEnabled(enabled);
}

void Menu::setOpacity(uint8_t opacity)
{
    Layer::setOpacity(opacity);
    for (Node* child : getChildren()) child->setOpacity(opacity);
}

void Menu::setColor(const Color3B& color)
{
    Layer::setColor(color);
    for (Node* child : getChildren()) child->setColor(color);
}

void Menu::alignItemsHorizontallyWithPadding(float padding)
{
    // Starting at -padding cancels the gap added after the last item. Widths 100 and 60 with
    // padding 5 give 165, so x starts at -82.5 and the centres land at -32.5 and 52.5.
    float width = -padding;
    for (Node* child : getChildren()) width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2;
    for (Node* child : getChildren()) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding)
{
    float height = -padding;
    for (Node* child : getChildren()) height += child->getContentSize().height * child->getScaleY() + padding;
    // Works downwards from the top, so the first child ends up highest.
    float y = height / 2;
    for (Node* child : getChildren()) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

// Overlapping items: the first in child order (z, then the order of adding)
// takes the touch, not the one drawn on top. Layouts rely on it: an area
// added before a picture that covers it still answers there.
MenuItem* Menu::itemForTouch(Vec2 worldPoint)
{
    sortAllChildren();
    for (Node* child : getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(worldPoint)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch)
{
    // While an item is held, a further touch is refused and cannot replace it.
    if (selectedItem_ || !enabled_ || !isVisibleInTree()) return false;
    selectedItem_ = itemForTouch(touch->getLocation());
    if (!selectedItem_) return false;
    selectedItem_->selected();
    return true;
}

void Menu::touchMoved(Touch* touch)
{
    MenuItem* current = itemForTouch(touch->getLocation());
    // The selection follows the finger: sliding off clears it, and sliding onto another item makes
    // that one the candidate for touchEnded().
    if (current == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = current;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::touchEnded(Touch* touch)
{
    MenuItem* item = selectedItem_;
    // Cleared before any call out, so a handler that removes the item or closes the menu finds no
    // press in progress.
    selectedItem_ = nullptr;
    if (!item) return;
    // Holds the item through activate(), whose handler may drop the last other reference.
    RefPtr<MenuItem> keep(item);
    item->unselected();
    // Activated only when the finger lifts over the item it went down on,
    // and only while the menu still takes touches.
    if (enabled_ && item->getParent() == this && itemForTouch(touch->getLocation()) == item) item->activate();
}

void Menu::touchCancelled(Touch*)
{
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
}

void Menu::onExit()
{
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    Layer::onExit();
}

}  // namespace eng
