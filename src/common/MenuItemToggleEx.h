// MenuItemToggleEx: a toggle menu item that can also report a long press.
// While a finger rests on it for longPressDuration seconds the long-press
// handler is called once; lifting the finger still toggles as usual.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Callback.h"
#include "engine/ui/MenuItem.h"

class MenuItemToggleEx : public eng::MenuItemToggle {
public:
    static constexpr float kDefaultLongPressDuration = 0.5f;

    // Like the engine's toggle: the sub-items in order (nulls skipped),
    // `selector` called on `target` when the item is activated.
    template <class T>
    static MenuItemToggleEx* createWithTarget(T* target, void (T::*selector)(eng::Ref*),
                                              const std::vector<eng::MenuItem*>& items)
    {
        return create(items, target && selector ? eng::bind(target, selector) : eng::MenuHandler());
    }
    static MenuItemToggleEx* create(const std::vector<eng::MenuItem*>& items, eng::MenuHandler handler);

    // Called with the item; empty for none (the item is then a plain toggle).
    const eng::MenuHandler& getLongPressSelector() const { return longPressSelector_; }
    void setLongPressSelector(eng::MenuHandler handler) { longPressSelector_ = std::move(handler); }
    float getLongPressDuration() const { return longPressDuration_; }
    void setLongPressDuration(float seconds) { longPressDuration_ = seconds; }
    // Carried for callers; the item does not use it.
    float getPressTime() const { return pressTime_; }
    void setPressTime(float time) { pressTime_ = time; }
    bool isPressing() const { return pressing_; }

    // A finger went down: toggle behaviour, then time the long press.
    void selected() override;
    // The finger lifted or left: toggle behaviour, and the timing stops.
    void unselected() override;
    // The long press is reached if the finger is still down.
    void longPressSelected(float dt);

    const char* getClassName() const override { return "MenuItemToggleEx"; }

private:
    eng::MenuHandler longPressSelector_;
    float longPressDuration_ = kDefaultLongPressDuration;
    float pressTime_ = 0;
    bool pressing_ = false;
};
