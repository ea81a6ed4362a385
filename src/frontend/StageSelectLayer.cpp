/*
 * Shows the five days as buttons in a horizontal list that comes to rest with one day in the
 * middle, and starts the tapped day. A tap goes from tableCellTouched through tapMenuToStory to
 * the archive check, which answers through didFinishDownload; success plays the chapter sequence,
 * whose last action asks for the game scene. Rest is found by polling: scrollUpdate compares
 * offsets, while the touch methods record whether a finger still holds the list. init measures a
 * Monday button before addButtonMenu runs, because the cell size feeds the whole layout.
 */
#include "frontend/StageSelectLayer.h"

#include <array>
#include <cmath>
#include <vector>

#include "common/BtnSprite.h"
#include "common/CommonFunction.h"
#include "download/ResourceDownloadLayer.h"
#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"
#include "engine/base/Log.h"
#include "engine/objects/Number.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "frontend/CharacterSelectLayer.h"
#include "frontend/FrontendSupport.h"
#include "frontend/StillLayer.h"
#include "frontend/TitleLayer.h"
#include "game/GameLayer.h"
#include "game/HelloWorld.h"
#include "native/NativeInterface.h"
#include "save/PrivateUserDefault.h"
#include "stage/StageLayer.h"

using frontend::PictureLookup;

namespace {

constexpr const char* kTag = "StageSelectLayer";

constexpr std::array<const char*, StageSelectLayer::kDayCount> kDayButtons{
    "main_select_btn_mon.png", "main_select_btn_tue.png", "main_select_btn_wed.png",
    "main_select_btn_thu.png", "main_select_btn_fri.png",
};
constexpr std::array<const char*, StageSelectLayer::kDayCount> kDayStartEvents{
    "MONDAY_GAME_START", "TUESDAY_GAME_START", "WEDNESDAY_GAME_START", "THURSDAY_GAME_START", "FRIDAY_GAME_START",
};
constexpr const char* kStarOn = "main_result_star_on.png";
constexpr const char* kStarOff = "main_result_star_off.png";
constexpr eng::Color3B kStarPressedTint{100, 100, 100};
// Where the stars stand on a day button, as shares of the button's size.
constexpr float kStarWidthShare = 0.122137405f;
constexpr float kStarsLeftShare = 0.49f;
constexpr float kStarsBottomShare = 0.4114713f;
// The band at the bottom that the banner ad covers.
constexpr float kAdBand = 50;
// The snap counts in eighths of the scroll range: half a day each.
constexpr float kSnapStepShare = 0.125f;

// The chapter sequence, in seconds.
constexpr float kBlackDelay = 0.1f;
constexpr float kBlackFade = 1.0f;
constexpr float kBlackHold = 1.0f;
constexpr float kChapterDelay = 1.0f;
constexpr float kChapterFade = 1.0f;
constexpr eng::Vec2 kChapterOffset{0, 50};

float heightOf(const eng::Node* node)
{
    return node ? node->getContentSize().height * node->getScaleY() : 0;
}

// Half-day steps for a distance of k whole half-days from Monday: the nearest
// day, and on an exact odd step the farther one.
int snapSteps(int k)
{
    // k = 1 and 2 give 2 (Tuesday), 3 and 4 give 4, and from 7 on the result stays 8 (Friday).
    // Raising odd counts also keeps a settled list in place: a rest on Tuesday may compute as
    // 1.999, which truncates to 1 and still yields 2.
    if (k <= 0) return 0;
    if (k >= 7) return 8;
    return (k + 1) / 2 * 2;
}

}  // namespace

eng::Scene* StageSelectLayer::scene()
{
    return eng::Scene::createWith(create());
}

StageSelectLayer* StageSelectLayer::create()
{
    return eng::createAutoreleased<StageSelectLayer>();
}

StageSelectLayer::~StageSelectLayer()
{
    // The list outlives this layer only if someone else holds it; it must not call back.
    if (eng::TableView* list = getMainMenu()) {
        list->setDataSource(nullptr);
        list->setDelegate(nullptr);
    }
}

const char* StageSelectLayer::dayButtonPicture(int day)
{
    return day >= 0 && day < kDayCount ? kDayButtons[static_cast<std::size_t>(day)] : nullptr;
}

bool StageSelectLayer::isDayUnlocked(int day)
{
    if (day < 0 || day >= kDayCount) return false;
    // Monday is open from the start; each later day opens once the day before it is cleared.
    // tableCellAtIndex asks while filling a cell, so a filled cell keeps its look until it is
    // filled again.
    return day == 0 || PrivateUserDefault::getStageClear(day - 1);
}

bool StageSelectLayer::init()
{
    // The sheet is loaded before the title, the day buttons and the stars are looked up by frame
    // name.
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile(kSheet);
    if (!eng::Layer::init()) return false;
    storyTapEnabled_ = true;
    touching_ = moving_ = false;
    currentOffsetX_ = previousOffsetX_ = 0;
    selectStageIndex_ = 0;

    const eng::Size window = frontend::windowSize();
    if (eng::Sprite* back = eng::Sprite::create("main_select_back.png")) {
        frontend::coverWindow(back);
        back->setPosition(frontend::windowCentre());
        addChild(back, kTagPicture, kTagPicture);
    }
    float titleBottom = 0.85f * window.height;
    if (eng::Sprite* title = eng::Sprite::createWithSpriteFrameName("main_select_title.png")) {
        title->setScale(CommonFunction::getAdjustRate());
        title->setPosition(0.5f * window.width, 0.85f * window.height);
        addChild(title, kTagPicture, kTagPicture);
        titleBottom = title->boundingBox().minY();
    }

    // The list's cells are as large as a Monday button.
    eng::RefPtr<BtnSprite> measure(BtnSprite::create(kDayButtons[0], kDayButtons[0], kDayButtons[0], 0, 0));
    // Without a cell size neither the list nor the gaps can be worked out, so the whole layer
    // fails here, whereas a missing background or title is merely left out.
    if (!measure) {
        ENG_LOGE(kTag, "no %s: the days cannot be shown", kDayButtons[0]);
        return false;
    }
    cellWidth_ = measure->boundingBox().size.width;
    cellHeight_ = measure->boundingBox().size.height;
    return addButtonMenu(titleBottom);
}

bool StageSelectLayer::addButtonMenu(float titleBottom)
{
    eng::MenuItemSprite* character =
        frontend::createButton("main_introduct_btn_start.png", eng::bind(this, &StageSelectLayer::tapMenuToCharacter),
                               PictureLookup::FrameFirst, true);
    eng::MenuItemSprite* still =
        frontend::createButton("main_introduct_btn_still.png", eng::bind(this, &StageSelectLayer::tapMenuStill),
                               PictureLookup::FrameFirst, true);
    eng::MenuItemSprite* back =
        frontend::createButton("main_introduct_btn_back.png", eng::bind(this, &StageSelectLayer::tapMenuToBack),
                               PictureLookup::FrameFirst, true);
    const float buttonsHeight = heightOf(back) + heightOf(character) + heightOf(still);

    // The title, the list and the buttons share the room above the ad band.
    const eng::Size window = frontend::windowSize();
    // Five equal gaps: one above the list, four around the three buttons. With the title's edge at
    // 400, cells 150 high and buttons 100 in all, the gap is (400 - 50 - 150 - 100) / 5 = 20 and
    // the list's bottom 400 - 150 - 20 = 230.
    const float gap = (titleBottom - kAdBand - cellHeight_ - buttonsHeight) / 5;
    const float listBottom = titleBottom - cellHeight_ - gap;

    eng::TableView* list = eng::TableView::create(this, {window.width, cellHeight_});
    if (!list) return false;
    list->setDirection(eng::ScrollViewDirection::Horizontal);
    list->setVerticalFillOrder(eng::TableViewFillOrder::TopDown);
    list->setDelegate(this);
    list->setTouchPriority(kTouchPriority);
    // This layer hears the same touches after the list, to know when a finger rests on it.
    list->setSwallowsTouches(false);
    list->setPosition(0, listBottom);
    // Room at both ends, so that Monday and Friday can stand in the middle too.
    const float inset = (window.width - cellWidth_) / 2;
    list->setInsets({inset, inset, 0, 0});
    // The same value as the inset, which puts Monday in the middle: 29 for a window of 320 and a
    // cell of 262.
    list->setContentOffset({window.width / 2 - cellWidth_ / 2, 0});
    addChild(list, kTagDayList, kTagDayList);

    std::vector<eng::MenuItem*> items;
    for (eng::MenuItem* item : {static_cast<eng::MenuItem*>(character), static_cast<eng::MenuItem*>(still),
                                static_cast<eng::MenuItem*>(back)})
        if (item) items.push_back(item);
    eng::Menu* menu = eng::Menu::create(items);
    // Yields the same gap again: (230 - 50 - 100) x 0.25 = 20 in the example above. The column is
    // then 140 high around y = 140, which leaves 20 above the ad band and 20 below the list.
    menu->alignItemsVerticallyWithPadding(((listBottom - kAdBand) - buttonsHeight) * 0.25f);
    menu->setPosition(0.5f * window.width, (listBottom - kAdBand) * 0.5f + kAdBand);
    addChild(menu, kTagButtonMenu, kTagButtonMenu);

    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return true;
}

eng::TableView* StageSelectLayer::getMainMenu() const
{
    return dynamic_cast<eng::TableView*>(getChildByTag(kTagDayList));
}

eng::Menu* StageSelectLayer::getSubMenu() const
{
    return dynamic_cast<eng::Menu*>(getChildByTag(kTagButtonMenu));
}

void StageSelectLayer::onEnter()
{
    eng::Layer::onEnter();
    NativeInterface::showBannerOnly();
    NativeInterface::showIconAd(3);
    NativeInterface::setAmoadButton(0, false, 0, 0, 0, 0);
    schedule("scrollUpdate", eng::bindSchedule(this, &StageSelectLayer::scrollUpdate), kScrollCheckInterval);
}

void StageSelectLayer::onExit()
{
    unschedule("scrollUpdate");
    // A finger still down now may lift unheard; left set, touching_ would make touchBegan refuse
    // later touches and keep scrollEnded from snapping.
    releaseTouch();
    eng::Layer::onExit();
}

// ---- the day list

eng::Size StageSelectLayer::cellSizeForTable(eng::TableView*)
{
    return {cellWidth_, cellHeight_};
}

unsigned StageSelectLayer::numberOfCellsInTableView(eng::TableView*)
{
    return kDayCount;
}

eng::TableViewCell* StageSelectLayer::tableCellAtIndex(eng::TableView* table, unsigned idx)
{
    eng::TableViewCell* cell = table ? table->dequeueCell() : nullptr;
    if (!cell) cell = eng::TableViewCell::create();
    // A reused cell still holds the button of the day it showed before, whose tag need not match
    // the new index.
    cell->removeAllChildrenWithCleanup(true);
    const int day = static_cast<int>(idx);
    const char* picture = dayButtonPicture(day);
    BtnSprite* button = picture ? BtnSprite::create(picture, picture, picture, 0, 0) : nullptr;
    if (!button) return cell;
    button->setAnchorPoint({0, 0});
    button->setPosition(0, 0);
    // The tag is the day, which equals the cell's index; buttonOfCell relies on that to find the
    // button.
    cell->addChild(button, 0, day);
    if (isDayUnlocked(day))
        setStarSprite(button, day);
    else
        button->changeMode(BtnSprite::kBtnModeLock);
    return cell;
}

void StageSelectLayer::setStarSprite(BtnSprite* button, int day)
{
    if (!button) return;
    const eng::Size size = button->getContentSize();
    const int earned = PrivateUserDefault::getStageClearNormCount(day);
    for (int i = 0; i < kStarCount; ++i) {
        const char* picture = i < earned ? kStarOn : kStarOff;
        eng::Sprite* normal = eng::Sprite::createWithSpriteFrameName(picture);
        eng::Sprite* pressed = eng::Sprite::createWithSpriteFrameName(picture);
        if (!normal || !pressed) continue;
        pressed->setColor(kStarPressedTint);
        // The star is a menu item only for its two pictures: it has no handler and stands in no
        // menu, and setButtonHighlighted switches it together with the button.
        eng::MenuItemSprite* star = eng::MenuItemSprite::create(normal, pressed, nullptr, eng::MenuHandler());
        const float width = star->getContentSize().width;
        if (width <= 0) continue;
        star->setAnchorPoint({0, 0});
        // Gives the star a fixed share of the button whatever its picture measures: on a button
        // 262 wide that is 32, so a picture 64 wide is scaled by 0.5. The next star starts 32
        // further right, edge to edge.
        star->setScale(kStarWidthShare * size.width / width);
        const float starWidth = width * star->getScaleX();
        star->setPosition(kStarsLeftShare * size.width + i * starWidth, kStarsBottomShare * size.height);
        button->addChild(star, 1, kFirstStarTag + i);
    }
}

BtnSprite* StageSelectLayer::buttonOfCell(eng::TableViewCell* cell) const
{
    if (!cell) return nullptr;
    return dynamic_cast<BtnSprite*>(cell->getChildByTag(static_cast<int>(cell->getIdx())));
}

void StageSelectLayer::setButtonHighlighted(eng::TableViewCell* cell, bool highlighted)
{
    BtnSprite* button = buttonOfCell(cell);
    // A locked day shows no press: changing its mode would lose the lock, which tableCellTouched
    // reads from that same mode.
    if (!button || button->getBtnMode() == BtnSprite::kBtnModeLock) return;
    button->changeMode(highlighted ? BtnSprite::kBtnModeHighlight : BtnSprite::kBtnModeNormal);
    for (int i = 0; i < kStarCount; ++i) {
        auto* star = dynamic_cast<eng::MenuItem*>(button->getChildByTag(kFirstStarTag + i));
        if (!star) continue;
        if (highlighted)
            star->selected();
        else
            star->unselected();
    }
}

void StageSelectLayer::tableCellHighlight(eng::TableView*, eng::TableViewCell* cell)
{
    setButtonHighlighted(cell, true);
}

void StageSelectLayer::tableCellUnhighlight(eng::TableView*, eng::TableViewCell* cell)
{
    setButtonHighlighted(cell, false);
}

void StageSelectLayer::tableCellTouched(eng::TableView* table, eng::TableViewCell* cell)
{
    BtnSprite* button = buttonOfCell(cell);
    if (!button || button->getBtnMode() == BtnSprite::kBtnModeLock) return;
    // Only the first accepted tap starts a day.
    if (storyTapEnabled_) {
        // Lowered before the day starts and raised again only by init, so a second tap cannot
        // count the day twice.
        storyTapEnabled_ = false;
        tapMenuToStory(static_cast<int>(cell->getIdx()));
    }
    if (table) table->setTouchEnabled(false);
}

// ---- snapping

void StageSelectLayer::setContentOffset()
{
    eng::TableView* list = getMainMenu();
    if (!list) return;
    const eng::Vec2 offset = list->getContentOffset();
    const float lo = list->minContainerOffset().x;
    const float hi = list->maxContainerOffset().x;
    const float distance = std::fabs(offset.x - hi);
    // Offsets run from hi (Monday centred) down to lo (Friday centred). With a window of 320 and
    // cells of 262, hi is 29 and lo -1019, so a step is 1048 / 8 = 131, half a cell.
    const float step = (std::fabs(lo) + std::fabs(hi)) * kSnapStepShare;
    if (step <= 0) return;
    const int steps = snapSteps(static_cast<int>(distance / step));
    // In that example offset -271 lies 300 from hi, or 2.29 steps. Truncated to 2, it leads to 29
    // - 262 = -233, Tuesday, and the time is counted for the 38 points still to go.
    const float target = hi - static_cast<float>(steps) * step;
    const float seconds = std::fabs(std::fabs(target - hi) - distance) * kSnapSecondsPerPoint;
    list->setContentOffsetInDuration({target, offset.y}, seconds);
}

void StageSelectLayer::scrollUpdate(float)
{
    eng::TableView* list = getMainMenu();
    if (!list) return;
    currentOffsetX_ = list->getContentOffset().x;
    // Zero stands for no sample yet: the first poll only records, so the starting position does
    // not count as movement.
    if (previousOffsetX_ == 0) {
        previousOffsetX_ = currentOffsetX_;
        return;
    }
    if (currentOffsetX_ != previousOffsetX_) {
        moving_ = true;
    } else if (moving_) {
        // One unchanged poll after a moving one counts as the end of a scroll. A snap moves the
        // list too, so its own end can come through here; setContentOffset then arrives at the
        // same day again.
        moving_ = false;
        scrollEnded();
    }
    previousOffsetX_ = currentOffsetX_;
}

void StageSelectLayer::scrollEnded()
{
    // While a finger rests on the list it may still be dragged on, so the snap is left to
    // touchEnded.
    if (!touching_) setContentOffset();
}

bool StageSelectLayer::touchBegan(eng::Touch* touch)
{
    eng::TableView* list = getMainMenu();
    if (touching_ || !touch || !list || !isVisibleInTree()) return false;
    if (!list->boundingBox().containsPoint(convertToNodeSpace(touch->getLocation()))) return false;
    touching_ = true;
    touchId_ = touch->getId();
    return true;
}

void StageSelectLayer::touchEnded(eng::Touch* touch)
{
    // Another finger's release must not free the list while the tracked one still holds it.
    if (!touch || touch->getId() != touchId_) return;
    releaseTouch();
    // The list has had the release first: a glide or a spring back it
    // started settles on a day by itself (scrollEnded, or the end's limit).
    eng::TableView* list = getMainMenu();
    if (!moving_ && list && !list->isScrolling()) setContentOffset();
}

void StageSelectLayer::touchCancelled(eng::Touch* touch)
{
    touchEnded(touch);
}

void StageSelectLayer::releaseTouch()
{
    touching_ = false;
    touchId_ = -1;
}

// ---- starting a day

void StageSelectLayer::tapMenuToStory(int day)
{
    CommonFunction::stopBackPlayMusic();
    frontend::playButtonEffect();
    // These buttons leave the screen or open the gallery, which must not happen once a day is
    // starting.
    if (eng::Menu* menu = getSubMenu()) menu->setTouchEnabled(false);
    NativeInterface::reportFlurryWithEvent("ALLDAY_GAME_START");
    if (day < 0 || day >= kDayCount) return;

    // Counted at the tap, before the archive check, so a start that then fails on the download has
    // been counted too.
    const int count = PrivateUserDefault::getCountByStageNumber(day) + 1;
    PrivateUserDefault::setCountByStageNumber(day, count);
    NativeInterface::reportGameCountToFlurry(count, day);
    NativeInterface::reportFlurryWithEvent(kDayStartEvents[static_cast<std::size_t>(day)]);

    // Must be set before prepareDay: with nothing to fetch, that calls didFinishDownload before it
    // returns, and the chapter sequence reads the index.
    selectStageIndex_ = day;
    ResourceDownloadLayer::prepareDay(day, this, kTagDownload, this);
}

void StageSelectLayer::didFinishDownload(bool ok)
{
    if (!ok) {
        frontend::replaceSceneWithFade(TitleLayer::scene());
        return;
    }
    // The chapter sequence runs once.
    if (getChildByTag(kTagChapter)) return;
    const eng::Size window = frontend::windowSize();
    eng::LayerColor* black = eng::LayerColor::create({0, 0, 0, 255}, window.width, window.height);
    black->setVisible(false);
    addChild(black, kTagChapter, kTagChapter);
    // Black appears at 0.1 s, is full at 1.1 and holds until 2.1, when the game scene is asked
    // for. The chapter picture runs alongside from 1.0 to 2.0, so it is fully shown just before
    // the change. The day travels as an Integer because the action hands on an object.
    black->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kBlackDelay), eng::Show::create(), eng::FadeIn::create(kBlackFade),
         eng::DelayTime::create(kBlackHold),
         eng::CallFuncO::create(this, &StageSelectLayer::replaceGameScene, eng::Integer::create(selectStageIndex_))}));
    NativeInterface::showIconAd(4);

    const char* dayText = StageLayer::getFlags(selectStageIndex_);
    if (eng::Sprite* chapter =
            eng::Sprite::createWithSpriteFrameName(frontend::formatted("main_chapte_%s.png", dayText ? dayText : ""))) {
        chapter->setPosition(frontend::windowCentre() + kChapterOffset);
        chapter->setVisible(false);
        chapter->runAction(eng::Sequence::create(
            {eng::DelayTime::create(kChapterDelay), eng::Show::create(), eng::FadeIn::create(kChapterFade)}));
        black->addChild(chapter);
    }
}

void StageSelectLayer::replaceGameScene(eng::Ref* sender)
{
    auto* day = dynamic_cast<eng::Integer*>(sender);
    if (!day) return;
    GameLayer::clearStageData();
    frontend::replaceSceneWithFade(
        HelloWorld::scene(kGameModeNormal, static_cast<StageLayer::_WeekDays>(day->getValue()), false));
}

// ---- the buttons

void StageSelectLayer::tapMenuToCharacter(eng::Ref* sender)
{
    if (!sender) return;
    frontend::playButtonEffect();
    frontend::replaceSceneWithFade(CharacterSelectLayer::scene());
}

void StageSelectLayer::tapMenuStill(eng::Ref* sender)
{
    // The open gallery is found by its tag, so a second tap does not stack another on top.
    if (!sender || getChildByTag(kTagStill)) return;
    frontend::playButtonEffect();
    if (StillLayer* gallery = StillLayer::create()) {
        gallery->setPosition(0, 0);
        addChild(gallery, kTagStill, kTagStill);
    }
}

void StageSelectLayer::tapMenuToBack(eng::Ref* sender)
{
    if (!sender) return;
    frontend::playButtonEffect();
    frontend::replaceSceneWithFade(TitleLayer::scene());
}
