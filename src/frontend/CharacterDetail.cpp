/*
 * A picture placed by its centre that gains a back button in show() and takes itself off its
 * parent in hide(); both report to the delegate directly, so the opener sets it before calling
 * show().
 */
#include "frontend/CharacterDetail.h"

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "frontend/FrontendSupport.h"

namespace {
constexpr const char* kBackButton = "main_introduct_btn_back.png";
// The back button's height above the card's bottom edge.
constexpr float kBackButtonY = 32;
}  // namespace

CharacterDetail* CharacterDetail::create(const char* frame, float x, float y)
{
    return eng::createAutoreleased<CharacterDetail>(frame, x, y);
}

bool CharacterDetail::init(const char* frame, float x, float y)
{
    if (!BaseSprite::init(frame, x, y, 0, 0)) return false;
    x_ = x;
    y_ = y;
    // A card is placed by its centre.
    setAnchorPoint({0.5f, 0.5f});
    setPosition(x, y);
    return true;
}

void CharacterDetail::show()
{
    // A repeated show() finds the menu by its tag and adds no second button.
    if (!getChildByTag(kBackMenuTag)) {
        eng::MenuItemSprite* back = frontend::createButton(kBackButton, eng::bind(this, &CharacterDetail::hide),
                                                           frontend::PictureLookup::FrameFirst);
        if (back) {
            eng::Menu* menu = eng::Menu::create({back});
            menu->setPosition(0.5f * getContentSize().width, kBackButtonY);
            addChild(menu, kBackMenuTag, kBackMenuTag);
        }
    }
    if (delegate_) delegate_->showEvent();
}

void CharacterDetail::hide(eng::Ref*)
{
    // Told first, while the card is still in place; the running tap belongs to the card's own
    // button, hence the delayed release.
    if (delegate_) delegate_->hiddenEvent();
    frontend::removeAtFrameEnd(this);
}
