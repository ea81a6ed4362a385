/*
 * Shows the help pages over a full-window background picture and switches the icon ad when they
 * are about to go.
 */
#include "game/HelpLayer.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "native/NativeInterface.h"

HelpLayer* HelpLayer::create()
{
    return eng::createAutoreleased<HelpLayer>();
}

bool HelpLayer::init()
{
    if (!ModalLayer::init(kDefaultPriority)) return false;
    if (eng::Sprite* back = eng::Sprite::create("main_select_back.png")) {
        const eng::Size window = eng::Director::instance().getWinSize();
        const eng::Size picture = back->getContentSize();
        // The larger ratio covers the window without distortion: 640 x 960 over 320 x 640 gives
        // max(2, 1.5) = 2.
        if (picture.width > 0 && picture.height > 0)
            back->setScale(std::max(window.width / picture.width, window.height / picture.height));
        back->setPosition(window.width / 2, window.height / 2);
        addChild(back, kTagBackground, kTagBackground);
    }
    return initPages();
}

void HelpLayer::willRemoveHelp()
{
    NativeInterface::showIconAd(1);
}
