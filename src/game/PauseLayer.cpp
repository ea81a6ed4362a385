/*
 * Builds the pause menu over a dimmed window and passes its taps to the delegate, while a native
 * ad button is kept in place over one of the items. The ad button is not part of the scene, so the
 * handlers that leave the menu or cover it must hide it themselves. Help opens as a child of this
 * overlay, which lets the closing help reach setAmoadButton through its parent.
 */
#include "game/PauseLayer.h"

#include "common/CommonFunction.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/HelpGameLayer.h"
#include "native/NativeInterface.h"

namespace {
constexpr float kItemPadding = 15;
}

PauseLayer* PauseLayer::create(PauseDelegate* delegate)
{
    return eng::createAutoreleased<PauseLayer>(delegate);
}

bool PauseLayer::init(PauseDelegate* delegate)
{
    if (!ModalLayer::init(kDefaultPriority)) return false;
    adjustRate_ = CommonFunction::getAdjustRate();
    scaleRate_ = CommonFunction::getScaleRate();
    delegate_ = delegate;

    const eng::Size window = eng::Director::instance().getWinSize();
    const eng::Point centre(window.width / 2, window.height / 2);
    addChild(eng::LayerColor::create({0, 0, 0, 128}, window.width, window.height), kTagDim, kTagDim);

    // Only marks where the menu goes.
    eng::Point menuPosition = centre;
    if (eng::Sprite* picture = eng::Sprite::create("main_pause.png")) {
        picture->setPosition(centre);
        picture->setScale(scaleRate_);
        picture->setOpacity(0);
        addChild(picture, kTagPicture, kTagPicture);
        menuPosition = picture->getPosition();
    }

    struct Row {
        const char* picture;
        int tag;
        void (PauseLayer::*handler)(eng::Ref*);
    };
    // Help and back to the game have the same tag, so a lookup by that tag cannot tell them apart;
    // the more-apps item, which setAmoadButton looks up, has a tag of its own.
    static constexpr Row kRows[] = {
        {"main_btn_help.png", kTagHelpItem, &PauseLayer::helpTouched},
        {"main_btn_backgame.png", kTagBackGameItem, &PauseLayer::restartTouched},
        {"main_btn_backtitle.png", kTagTitleItem, &PauseLayer::titleTouched},
        {"main_btn_moreapps.png", kTagMoreAppsItem, &PauseLayer::moreAppsTouched},
    };
    std::vector<eng::MenuItem*> items;
    for (const Row& row : kRows) {
        eng::MenuItemSprite* item = CommonFunction::createButton(row.picture, eng::bind(this, row.handler));
        // A missing picture costs its own row; the others are still lined up.
        if (!item) continue;
        item->setTag(row.tag);
        item->setScale(scaleRate_);
        items.push_back(item);
    }
    eng::Menu* menu = eng::Menu::create(items);
    // The gap follows the screen: a rate of 2 makes it 30.
    menu->alignItemsVerticallyWithPadding(kItemPadding * adjustRate_);
    menu->setPosition(menuPosition);
    menu->setTouchPriority(getModalLayerMenuPriority());
    addChild(menu, kTagMenu, kTagMenu);

    // Comes last because it finds the item through the added menu and reads its final place.
    setAmoadButton(true, kAmoadButtonId);
    return true;
}

eng::Menu* PauseLayer::getMenu() const
{
    return dynamic_cast<eng::Menu*>(getChildByTag(kTagMenu));
}

// Gives the native side the item's left and top edges and its size as shares of the window. With
// the menu at (160, 240) in a 320 x 480 window, an item box from x = -50, 100 wide, with its top
// at y = -60, gives left 0.34375, top 0.375 and width 0.3125.
void PauseLayer::setAmoadButton(bool show, int id)
{
    eng::Menu* menu = getMenu();
    eng::Node* item = menu ? menu->getChildByTag(kTagMoreAppsItem) : nullptr;
    // Without the item there is no place to report, so neither showing nor hiding is passed on.
    if (!item) return;
    const eng::Size window = eng::Director::instance().getWinSize();
    const eng::Rect box = item->boundingBox();
    const eng::Point origin = menu->getPosition();
    NativeInterface::setAmoadButton(id, show, (origin.x + box.minX()) / window.width,
                                    (origin.y + box.maxY()) / window.height, box.size.width / window.width,
                                    box.size.height / window.height);
}

void PauseLayer::restartTouched(eng::Ref* sender)
{
    if (delegate_) delegate_->restartTouched();
    // Hidden before the overlay closes, while its menu can still be looked up.
    setAmoadButton(false, kAmoadButtonId);
    closeOverlay(sender);
}

void PauseLayer::titleTouched(eng::Ref* sender)
{
    if (delegate_) delegate_->titleTouched();
    setAmoadButton(false, kAmoadButtonId);
    closeOverlay(sender);
}

void PauseLayer::closeOverlay(eng::Ref* sender)
{
    // Lives to the end of the frame: the tap that closes it is still inside its menu.
    retain();
    autorelease();
    menuCloseCallBack(sender);
}

// The overlay stays open, and the ad button stays with it.
void PauseLayer::moreAppsTouched(eng::Ref*)
{
    if (delegate_) delegate_->moreAppsTouched();
}

void PauseLayer::helpTouched(eng::Ref*)
{
    if (delegate_) delegate_->restartTouched();
    // The help covers the menu, so the ad button goes; HelpPagesLayer::removeHelp brings it back
    // with the same id, 1.
    setAmoadButton(false, kAmoadButtonId);
    if (HelpGameLayer* help = HelpGameLayer::create()) addChild(help, kHelpZOrder, kTagHelp);
}
