// A layer of menu items. It claims a touch only when it and all its
// ancestors are visible, it is enabled, and the touch is on a visible,
// enabled item; that item is activated when the finger lifts over it.
#pragma once

#include <vector>

#include "engine/scene/Layer.h"

namespace eng {

class MenuItem;

class Menu : public Layer {
public:
    static constexpr int kDefaultPriority = -128;

    static Menu* create();
    static Menu* create(const std::vector<MenuItem*>& items);
    bool init() override;
    bool init(const std::vector<MenuItem*>& items);
    const char* getClassName() const override { return "Menu"; }

    void removeChild(Node* child, bool cleanup = true) override;

    // A menu's opacity and colour are its items' (fading a menu fades its buttons).
    void setOpacity(uint8_t opacity) override;
    void setColor(const Color3B& color) override;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // Switching touch off drops a press in progress, which would otherwise
    // never see its release.
    void setTouchEnabled(bool enabled) override;
    // Alias of setTouchPriority, as menus are usually configured.
    void setHandlerPriority(int priority) { setTouchPriority(priority); }

    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
    void alignItemsVerticallyWithPadding(float padding);

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;

    // The visible, enabled item under a window point, topmost first.
    MenuItem* itemForTouch(Vec2 worldPoint);
    MenuItem* getSelectedItem() const { return selectedItem_; }

private:
    bool enabled_ = true;
    MenuItem* selectedItem_ = nullptr;  // a child; cleared when it leaves
};

}  // namespace eng
