/*
 * Adds a long press to a toggle item by running a one-shot timer while the item is held.
 */
#include "common/MenuItemToggleEx.h"

#include "engine/base/RefPtr.h"

namespace {
constexpr const char* kLongPressKey = "longPressSelected";
}

MenuItemToggleEx* MenuItemToggleEx::create(const std::vector<eng::MenuItem*>& items, eng::MenuHandler handler)
{
    return eng::createAutoreleased<MenuItemToggleEx>(items, std::move(handler));
}

void MenuItemToggleEx::selected()
{
    eng::MenuItemToggle::selected();
    if (!longPressSelector_ || longPressDuration_ <= 0) return;
    pressing_ = true;
    scheduleOnce(kLongPressKey, eng::bindSchedule(this, &MenuItemToggleEx::longPressSelected), longPressDuration_);
}

// Ends the press before the timer fires. This clears every timer scheduled on the item, not just
// the long press.
void MenuItemToggleEx::unselected()
{
    eng::MenuItemToggle::unselected();
    pressing_ = false;
    unscheduleAllSelectors();
}

void MenuItemToggleEx::longPressSelected(float)
{
    if (!pressing_) return;
    pressing_ = false;
    eng::RefPtr<MenuItemToggleEx> keep(this);  // the handler may remove the item
    // Calls a copy, so the handler may replace longPressSelector_ while it is running.
    eng::MenuHandler handler = longPressSelector_;
    if (handler) handler(this);
}
