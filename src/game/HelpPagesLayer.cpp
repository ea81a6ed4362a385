/*
 * Shows two help pages in an overlay, one at a time, with arrows to turn them and a button to
 * close. The page index decides which picture is visible, and the arrow handlers move it within
 * its limits. Closing starts several fades that all end in removeHelp(), where the first to arrive
 * takes the overlay away. The button builders take the overlay as an argument and place everything
 * relative to the window's centre.
 */
#include "game/HelpPagesLayer.h"

#include "common/CommonFunction.h"
#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/AmoadButtonHost.h"

namespace {
constexpr float kBackgroundFadeSeconds = 0.3f;
constexpr float kButtonFadeSeconds = 0.2f;
constexpr float kIPadRate = 0.9f;

eng::Point windowCentre()
{
    const eng::Size window = eng::Director::instance().getWinSize();
    return {window.width / 2, window.height / 2};
}

eng::Sprite* addPage(eng::Node* parent, const char* picture)
{
    eng::Sprite* page = eng::Sprite::create(picture);
    if (!page) return nullptr;
    page->setPosition(windowCentre());
    // Both pages share one tag, so they are told apart by the pointers initPages() keeps, not by a
    // lookup.
    parent->addChild(page, HelpPagesLayer::kTagPage, HelpPagesLayer::kTagPage);
    return page;
}
}  // namespace

// ---- shared buttons

eng::Menu* HelpPagesLayer::addPageButton(ModalLayer* overlay, int tag, const char* picture, bool mirrored,
                                         eng::Vec2 offset, eng::MenuHandler handler)
{
    eng::MenuItemSprite* item = CommonFunction::createButton(picture, std::move(handler));
    if (!overlay || !item) return nullptr;
    // One arrow picture serves both directions. Both state images are flipped, or the arrow would
    // turn round while pressed.
    if (mirrored) {
        for (eng::Node* image : {item->getNormalImage(), item->getSelectedImage()})
            if (auto* sprite = dynamic_cast<eng::Sprite*>(image)) sprite->setFlipX(true);
    }
    eng::Menu* menu = eng::Menu::create({item});
    // In a window of 640 by 960 the centre is 320, 480, so the close button's offset of 110, 160
    // puts it at 430, 640.
    menu->setPosition(windowCentre() + offset);
    menu->setTouchPriority(overlay->getModalLayerMenuPriority());
    overlay->addChild(menu, tag, tag);
    return menu;
}

void HelpPagesLayer::addCloseButton(ModalLayer* overlay, eng::MenuHandler handler)
{
    addPageButton(overlay, kTagCloseMenu, "main_item_putou.png", false, {110, 160}, std::move(handler));
}

void HelpPagesLayer::addArrowButtons(ModalLayer* overlay, eng::MenuHandler prev, eng::MenuHandler next)
{
    addPageButton(overlay, kTagPrevMenu, "help_help_btn.png", true, {-60, -145}, std::move(prev));
    addPageButton(overlay, kTagNextMenu, "help_help_btn.png", false, {60, -145}, std::move(next));
}

// ---- the help pages

bool HelpPagesLayer::initPages()
{
    adjustRate_ = CommonFunction::getAdjustRate();
    scaleRate_ = CommonFunction::getScaleRate();
    if (CommonFunction::isIPad()) {
        // Both rates shrink by a tenth on an iPad: 2.0 becomes 1.8.
        adjustRate_ *= kIPadRate;
        scaleRate_ *= kIPadRate;
    }
    pageIndex_ = 0;
    // The last valid index, not the number of pages.
    pageMax_ = 1;
    page1_ = addPage(this, "help_help_1.png");
    page2_ = addPage(this, "help_help_2.png");
    updatePages();

    addCloseButton(this, eng::bind(this, &HelpPagesLayer::closeHelp));
    addArrowButtons(this, eng::bind(this, &HelpPagesLayer::tapPrev), eng::bind(this, &HelpPagesLayer::tapNext));
    return true;
}

void HelpPagesLayer::updatePages()
{
    if (page1_) page1_->setVisible(pageIndex_ == 0);
    if (page2_) page2_->setVisible(pageIndex_ == 1);
}

void HelpPagesLayer::tapPrev(eng::Ref*)
{
    CommonFunction::myEffectPlayWithFile("SE_Button2.mp3");
    if (pageIndex_ > 0) --pageIndex_;
    updatePages();
}

void HelpPagesLayer::tapNext(eng::Ref*)
{
    CommonFunction::myEffectPlayWithFile("SE_Button2.mp3");
    // Stops at the last page without wrapping; at index 1 a tap plays the sound and changes
    // nothing.
    if (pageIndex_ < pageMax_) ++pageIndex_;
    updatePages();
}

void HelpPagesLayer::closeHelp(eng::Ref*)
{
    CommonFunction::myEffectPlayWithFile("SE_Button2.mp3");
    // Each node that exists gets its own fade and its own call to removeHelp(), so closing works
    // without a background too. The buttons finish first, after 0.2 seconds, and end the overlay
    // then.
    auto fadeThenRemove = [this](eng::Node* node, float seconds) {
        if (!node) return;
        node->runAction(
            eng::Sequence::create({eng::FadeOut::create(seconds), eng::CallFunc::create([this] { removeHelp(); })}));
    };
    fadeThenRemove(getChildByTag(kTagBackground), kBackgroundFadeSeconds);
    for (int tag : {kTagCloseMenu, kTagPrevMenu, kTagNextMenu}) fadeThenRemove(getChildByTag(tag), kButtonFadeSeconds);
}

void HelpPagesLayer::removeHelp()
{
    // Every fade ends here; the first one closes the overlay.
    if (removed_) return;
    removed_ = true;
    // The parent has to be asked before the removal below, after which getParent() no longer leads
    // to the host.
    if (auto* host = dynamic_cast<AmoadButtonHost*>(getParent())) host->setAmoadButton(true, kAmoadButtonId);
    willRemoveHelp();
    // Lives to the end of the frame: the action that called this runs inside it.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}
