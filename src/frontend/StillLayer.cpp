/*
 * Builds a modal picture gallery over a fixed table of ten pages and lets the player leaf through
 * it. The table says which pictures a page shows and which save flag earns it. Initialisation lays
 * everything out for page 0 relative to the frame picture. The arrows then only move the page
 * index and swap pictures in the nodes already there, found again by tag. Tapping the thumbnail
 * lays a window-filling button for the same page on top, and closing fades parts of the gallery
 * until one fade's end removes the whole layer.
 */
#include "frontend/StillLayer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/CommonFunction.h"
#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "frontend/FrontendSupport.h"
#include "native/NativeInterface.h"
#include "save/PrivateUserDefault.h"

using frontend::PictureLookup;

namespace {

constexpr const char* kTag = "StillLayer";

// The last number counts within one of two separate sets of save flags, chosen by the bool before
// it. Both sets run from 0 to 4, so the same number can appear twice: the second page reads story
// still 0, while the first reads bad ending 0.
constexpr std::array<StillLayer::Page, StillLayer::kPageCount> kPages{{
    {"main_introduct_day_1.png", "ending_bad_mon.png", "0", true, 0},
    {"main_introduct_day_2.png", "still/main_still_1.png", "1", false, 0},
    {"main_introduct_day_2.png", "ending_bad_tue.png", "0", true, 1},
    {"main_introduct_day_3.png", "ending_bad_wed.png", "0", true, 2},
    {"main_introduct_day_4.png", "ending_bad_thu.png", "0", true, 3},
    {"main_introduct_day_5.png", "still/main_still_2.png", "1", false, 1},
    {"main_introduct_day_5.png", "still/main_still_3.png", "1", false, 2},
    {"main_introduct_day_5.png", "still/main_still_4.png", "1", false, 3},
    {"main_introduct_day_5.png", "still/main_still_5.png", "1", false, 4},
    {"main_introduct_day_5.png", "ending_bad_fri.png", "0", true, 4},
}};

constexpr eng::Color4B kDim{0, 0, 0, 200};
constexpr const char* kFrame = "main_introduct_still_back.png";
constexpr const char* kPlaceholder = "main_introduct_still_unknown.png";
constexpr const char* kPageNumberFormat = "main_introduct_page_%d.png";
constexpr const char* kCloseButton = "main_introduct_btn_back.png";
constexpr const char* kArrowButton = "main_btn_mov.png";
// Heights of the gallery's parts, as shares of the frame's height from its bottom.
constexpr float kStillShare = 0.5601966f;
// Measured from the bottom of the frame, so with a frame 1000 points high the day picture is
// centred about 958 points up, near the top edge.
constexpr float kDayShare = 0.958231f;
constexpr float kPageNumberShare = 0.15970516f;
constexpr float kCloseShare = 0.085995086f;
constexpr float kDimFadeSeconds = 0.3f;
constexpr float kButtonFadeSeconds = 0.2f;

// Only the full-screen view asks this; the thumbnail is always looked up as a frame first.
PictureLookup lookupOf(const StillLayer::Page& page)
{
    return std::strcmp(page.source, "0") == 0 ? PictureLookup::FrameFirst : PictureLookup::FileFirst;
}

// Returns null and adds nothing when the frame is missing. The tag doubles as the z-order, so a
// higher tag is drawn over a lower one.
eng::Sprite* addPicture(eng::Node* parent, const char* frame, int tag, eng::Point position)
{
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    sprite->setPosition(position);
    parent->addChild(sprite, tag, tag);
    return sprite;
}

}  // namespace

const StillLayer::Page& StillLayer::pageInfo(int page)
{
    // Out-of-range pages are pulled to the nearest end: -3 gives page 0 and 12 gives page 9, so
    // the reference is valid for any argument.
    return kPages[static_cast<std::size_t>(std::clamp(page, 0, kPageCount - 1))];
}

bool StillLayer::isPageEarned(int page)
{
    // Has to come before the lookup, which clamps: without it page 12 would report whether page 9
    // is earned.
    if (page < 0 || page >= kPageCount) return false;
    const Page& info = pageInfo(page);
    return info.byBadEnding ? PrivateUserDefault::getStageBadClear(info.flagIndex)
                            : PrivateUserDefault::getStillRemoval(info.flagIndex);
}

StillLayer* StillLayer::create()
{
    return eng::createAutoreleased<StillLayer>();
}

bool StillLayer::init()
{
    if (!ModalLayer::init(kDefaultPriority)) return false;
    page_ = 0;
    lastPage_ = kPageCount - 1;
    const eng::Size window = frontend::windowSize();
    const eng::Point centre = frontend::windowCentre();

    eng::LayerColor* dim = eng::LayerColor::create(kDim, window.width, window.height);
    dim->setPosition(0, 0);
    addChild(dim, kTagDim, kTagDim);

    // Sits 25 points above the window's centre: in a window 960 high the frame's centre is at 505,
    // not 480.
    eng::Sprite* frame = addPicture(this, kFrame, kTagFrame, {centre.x, (window.height + 50) / 2});
    if (!frame) {
        // The frame is the one picture that cannot be missing, because its box positions all that
        // follows.
        ENG_LOGE(kTag, "no %s: the gallery cannot be laid out", kFrame);
        return false;
    }
    const eng::Rect box = frame->boundingBox();
    // With a box starting at y 100 and 800 high, a share of 0.5 gives y 500.
    auto atShare = [&box, &centre](float share) { return eng::Point(centre.x, box.minY() + share * box.size.height); };

    eng::Sprite* placeholder = addPicture(this, kPlaceholder, kTagPlaceholder, atShare(kStillShare));
    const int menuPriority = getModalLayerMenuPriority();
    const Page& first = pageInfo(0);
    if (eng::MenuItemSprite* thumbnail =
            frontend::createButton(first.still, eng::bind(this, &StillLayer::scaleChange), PictureLookup::FrameFirst)) {
        thumbnail->setTag(kThumbnailItemTag);
        const eng::Size size = thumbnail->getContentSize();
        // Stretches the still to cover the placeholder exactly, each axis on its own: a still 600
        // wide over a placeholder 300 wide gets scale 0.5. The size check keeps an empty picture
        // from dividing by zero.
        if (placeholder && size.width > 0 && size.height > 0) {
            thumbnail->setScaleX(placeholder->getContentSize().width / size.width);
            thumbnail->setScaleY(placeholder->getContentSize().height / size.height);
        }
        // Hiding the thumbnail is what uncovers the placeholder, which always stays beneath it.
        thumbnail->setVisible(isPageEarned(0));
        addMenu(thumbnail, kTagThumbnailMenu, atShare(kStillShare), menuPriority);
    } else {
        ENG_LOGW(kTag, "no %s: the stills cannot be shown", first.still);
    }

    addPicture(this, first.dayPicture, kTagDayPicture, atShare(kDayShare));
    addPicture(this, frontend::formatted(kPageNumberFormat, 1).c_str(), kTagPageNumber, atShare(kPageNumberShare));

    addMenu(frontend::createButton(kCloseButton, eng::bind(this, &StillLayer::closeStill), PictureLookup::FrameFirst),
            kTagCloseMenu, atShare(kCloseShare), menuPriority);
    eng::MenuItemSprite* prev =
        frontend::createButton(kArrowButton, eng::bind(this, &StillLayer::tapPrev), PictureLookup::FrameFirst);
    if (prev) {
        // Both arrows share one picture, so each state of this button is mirrored, or it would
        // turn round when pressed. The cast skips states that have no sprite.
        for (eng::Node* image : {prev->getNormalImage(), prev->getSelectedImage(), prev->getDisabledImage()})
            if (auto* sprite = dynamic_cast<eng::Sprite*>(image)) sprite->setFlipX(true);
    }
    // Halfway between the window's left edge and the frame: a frame starting at x 80 puts the
    // arrow at 40. The next arrow mirrors this on the right.
    addMenu(prev, kTagPrevMenu, {box.minX() / 2, box.midY()}, menuPriority);
    addMenu(frontend::createButton(kArrowButton, eng::bind(this, &StillLayer::tapNext), PictureLookup::FrameFirst),
            kTagNextMenu, {window.width - box.minX() / 2, box.midY()}, menuPriority);
    return true;
}

// Accepts a null item and adds nothing, so callers can pass a button's creation result straight
// in.
eng::Menu* StillLayer::addMenu(eng::MenuItemSprite* item, int tag, eng::Point position, int priority)
{
    if (!item) return nullptr;
    eng::Menu* menu = eng::Menu::create({item});
    menu->setPosition(position);
    menu->setTouchPriority(priority);
    addChild(menu, tag, tag);
    return menu;
}

// Null when the first still could not be loaded during initialisation; callers must check.
eng::MenuItemSprite* StillLayer::getThumbnail() const
{
    eng::Node* menu = getChildByTag(kTagThumbnailMenu);
    return menu ? dynamic_cast<eng::MenuItemSprite*>(menu->getChildByTag(kThumbnailItemTag)) : nullptr;
}

void StillLayer::onEnter()
{
    ModalLayer::onEnter();
    NativeInterface::showBannerOnly();
    NativeInterface::showIconAd(-1);
    NativeInterface::setAmoadButton(0, false, 0, 0, 0, 0);
}

void StillLayer::onExit()
{
    NativeInterface::showIconAd(3);
    ModalLayer::onExit();
}

// ---- pages

void StillLayer::tapPrev(eng::Ref*)
{
    frontend::playButtonEffect();
    // Stops at the first page instead of wrapping round.
    if (page_ > 0) --page_;
    updatePanel();
}

void StillLayer::tapNext(eng::Ref*)
{
    frontend::playButtonEffect();
    if (page_ < lastPage_) ++page_;
    updatePanel();
}

void StillLayer::updatePanel()
{
    const Page& info = pageInfo(page_);
    CommonFunction::setNodeFrameName(getChildByTag(kTagDayPicture), info.dayPicture);
    if (eng::MenuItemSprite* thumbnail = getThumbnail()) {
        // The thumbnail keeps the scale it got for the first page's still.
        CommonFunction::setNodeFrameName(thumbnail, info.still);
        thumbnail->setVisible(isPageEarned(page_));
    }
    // Pages count from 0 but their number pictures from 1, so page 9 shows
    // "main_introduct_page_10.png".
    CommonFunction::setNodeFrameName(getChildByTag(kTagPageNumber),
                                     frontend::formatted(kPageNumberFormat, page_ + 1).c_str());
}

// ---- the full-screen still

void StillLayer::scaleChange(eng::Ref*)
{
    NativeInterface::showIconAd(4);
    // One full-screen still at a time. Its menu stays a child until the frame ends, so a tap
    // before then opens no second one.
    if (getChildByTag(kTagFullScreenMenu)) return;
    const Page& info = pageInfo(page_);
    eng::MenuItemSprite* still =
        frontend::createButton(info.still, eng::bind(this, &StillLayer::removeStillUp), lookupOf(info));
    if (!still) return;
    frontend::coverWindow(still);
    // The priority is one less than that of the gallery's own menus, which remain in place
    // underneath.
    addMenu(still, kTagFullScreenMenu, frontend::windowCentre(), getModalLayerMenuPriority() - 1);
}

void StillLayer::removeStillUp(eng::Ref*)
{
    NativeInterface::showIconAd(3);
    // Runs from the tap on this very menu, so removal waits for the end of the frame.
    frontend::removeChildAtFrameEnd(this, kTagFullScreenMenu);
    frontend::removeChildAtFrameEnd(this, kTagFullScreenExtra);
}

// ---- closing

void StillLayer::closeStill(eng::Ref*)
{
    frontend::playButtonEffect();
    auto fadeThenRemove = [this](int tag, float seconds) {
        eng::Node* node = getChildByTag(tag);
        if (!node) return;
        // Every fade ends in the same removal. The buttons take 0.2 seconds and the dimming 0.3,
        // so a button normally ends the gallery first.
        node->runAction(eng::Sequence::create(
            {eng::FadeOut::create(seconds), eng::CallFunc::create(this, &StillLayer::removeStill)}));
    };
    fadeThenRemove(kTagDim, kDimFadeSeconds);
    for (int tag : {kTagCloseMenu, kTagPrevMenu, kTagNextMenu}) fadeThenRemove(tag, kButtonFadeSeconds);
}

void StillLayer::removeStill()
{
    // Removal cleans up the gallery's actions: the other fades never call again.
    frontend::removeAtFrameEnd(this);
}
