/*
 * Runs the shared core of a day stage: it sets up the curtain, arrows and first room, then carries
 * the player between rooms behind a black fade. An animated move spans several frames: moveScene
 * darkens the curtain, halfFinishMoveScene builds the room under it, update sees the build trigger
 * and lifts the curtain, and finishMoveScene gives touches back. The flags moving_ and
 * trigerCreatingSceneLayer_ and the curtain's visibility tie these steps together, so their order
 * matters. The rest handles start and resume, delayed sounds, null-tolerant look-ups and the bit
 * words that record progress.
 */
#include "stage/StageLayer.h"

#include <algorithm>

#include "common/CommonFunction.h"
#include "common/SoundActions.h"
#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"
#include "engine/objects/Number.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "item/ItemLayer.h"
#include "save/PrivateUserDefault.h"
#include "stage/StageSupport.h"

using stage_support::windowSize;

namespace {

// Indexed by the day number, so the order must match _WeekDays: 4 gives "fri".
constexpr const char* kDayTexts[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
// Shared by the curtain's fade and by the wait before the rooms slide, so that nothing moves until
// the screen is black. Giving the two different values would let the slide show.
constexpr float kFadeSeconds = 0.2f;
constexpr float kDefaultMoveSeconds = 0.02f;

// Where the arrows lead: {next, previous} for scenes 0..9; the ring is
// 0, 2, 3, 1 forwards.
constexpr int kMoveTargets[10][2] = {
    {2, 1}, {0, 3}, {3, 0}, {1, 2}, {5, 5}, {4, 4}, {7, 7}, {6, 6}, {9, 9}, {8, 8},
};

// Tuesday and Thursday open in rooms 4 and 8, whose arrows lead only to 5 and 9 and back, as
// kMoveTargets shows. Any other day, -1 included, starts in room 0 on the main ring.
int startSceneOfDay(int day)
{
    if (day == StageLayer::kTuesday) return kSceneIndex4;
    if (day == StageLayer::kThursday) return kSceneIndex8;
    return kSceneIndex0;
}

}  // namespace

// ---- construction

StageLayer::StageLayer()
    : tabletInput_(eng::Array::create()),
      tabletKeys_(eng::Array::create()),
      tabletAnswer_(eng::Array::create()),
      tabletEventAnswer_(eng::Array::create()),
      tabletBadEndingAnswer_(eng::Array::create()),
      panelAnswer_(eng::Array::create())
{
}

StageLayer::~StageLayer()
{
    unscheduleUpdate();
    CommonFunction::stopAllMyEffects();
}

const char* StageLayer::getFlags(int day)
{
    // Callers have to allow for null: getDay() answers -1 when the host has no day.
    if (day < 0 || day > kSunday) return nullptr;
    return kDayTexts[day];
}

int StageLayer::getDay() const
{
    return stageHost().getStageIndex();
}

bool StageLayer::init(bool continued)
{
    if (!eng::Layer::init()) return false;

    clear_ = clearSecretEvent_ = badClear_ = inGame_ = false;
    moving_ = creatingSceneLayer_ = trigerCreatingSceneLayer_ = false;
    oldSceneIndex_ = -1;
    sceneIndex_ = kSceneIndex0;
    pickupIndex_ = oldPickupIndex_ = 0;
    itemDelegate_ = nullptr;
    conversationDelegate_ = nullptr;
    itemFlag_ = storyFlag_ = 0;

    eng::Size window = windowSize();
    if (!continued) {
        if (eng::Layer* chapter = createChapterLayer()) addChild(chapter, kChapterTag, kChapterTag);
    }
    // The curtain must exist, with its visibility set, before the first move below, because
    // halfFinishMoveScene asks isCurtainOpen whether the new room may take touches.
    eng::LayerColor* blackout = eng::LayerColor::create({0, 0, 0, 255}, window.width, window.height);
    addChild(blackout, kBlackOutTag, kBlackOutTag);
    // A continued game starts black and its gameResume fades in; a new game
    // shows the chapter layer instead.
    blackout->setVisible(continued);

    addMainMenu(kMainMenuTag, kMainMenuPriority,
                {eng::bind(this, &StageLayer::prevScene), eng::bind(this, &StageLayer::nextScene),
                 eng::bind(this, &StageLayer::mapScene)});
    // Unanimated, since inGame_ is still false and an animated move would be refused. The host has
    // to be known by now, as the day picks the room. On a Tuesday this leaves oldSceneIndex_ at 0
    // and sceneIndex_ at 4.
    moveScene(static_cast<_SceneIndexs>(startSceneOfDay(getDay())), false);
    // The per-frame update is what ends every curtained move; without it the screen would stay
    // black after the first arrow tap.
    scheduleUpdate();
    return true;
}

void StageLayer::addMainMenu(int tag, int priority, const std::array<std::function<void()>, 3>& selectors)
{
    eng::Size window = windowSize();
    const float scale = CommonFunction::isIPad() ? 0.9f : 1.0f;
    std::vector<eng::MenuItem*> items;
    for (int i = 0; i < 2; ++i) {
        eng::Sprite* normal = eng::Sprite::create("main_btn_mov.png");
        eng::Sprite* selected = eng::Sprite::create("main_btn_mov.png");
        if (selected) selected->setColor(CommonFunction::kPressedTint);
        if (i == 0) {
            if (normal) normal->setFlipX(true);
            if (selected) selected->setFlipX(true);
        }
        // Copied so that the item's callback owns its function: the array is a temporary of the
        // caller and is gone long before a tap.
        std::function<void()> selector = selectors[static_cast<std::size_t>(i)];
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, selected, [selector](eng::Ref*) {
            if (selector) selector();
        });
        item->setTag(i == 0 ? kPrevItemTag : kNextItemTag);
        item->setScale(scale);
        // Measured after setScale, so the gap to the screen edge stays 10 at either scale. An
        // arrow 60 wide at 0.9 has a half width of 27, and its centre goes to x = 37 on the left.
        float halfWidth = item->boundingBox().size.width / 2;
        float x = i == 0 ? halfWidth + 10 : window.width - 10 - halfWidth;
        item->setPosition(x, window.height / 2 - 50);
        stage_support::enlargeTouchArea(item);
        items.push_back(item);
    }
    eng::Menu* menu = eng::Menu::create(items);
    menu->setPosition(0, 0);
    addChild(menu, tag, tag);
    menu->setTouchPriority(priority);
}

// ---- scenes

eng::Layer* StageLayer::getScene(_SceneIndexs index) const
{
    // Room n carries tag n + 1, so index 4 looks for tag 5. A room that has not been built gives
    // null as well, which callers must expect.
    if (index < 0 || index >= kSceneCount) return nullptr;
    return dynamic_cast<eng::Layer*>(getChildByTag(index + 1));
}

eng::Layer* StageLayer::getMainScene() const
{
    return getScene(static_cast<_SceneIndexs>(getSceneIndex()));
}

ModalLayer* StageLayer::getSubScene() const
{
    return dynamic_cast<ModalLayer*>(getChildByTag(kPickUpTag));
}

eng::Node* StageLayer::getBlackOutLayer() const
{
    return getChildByTag(kBlackOutTag);
}

// ---- navigation

void StageLayer::prevScene()
{
    // Taps before play starts or during a move are dropped, not queued, and make no sound. The
    // other two navigation handlers keep the same rule.
    if (!isInGame() || isMoving()) return;
    CommonFunction::myEffectPlayWithFile("SE_Button2.mp3");
    moveScene(false);
}

void StageLayer::nextScene()
{
    if (!isInGame() || isMoving()) return;
    CommonFunction::myEffectPlayWithFile("SE_Button2.mp3");
    moveScene(true);
}

void StageLayer::mapScene()
{
    if (!isInGame() || isMoving()) return;
    CommonFunction::myEffectPlayWithFile("SE_Button2.mp3");
    moveScene(kSceneIndexPassage);
}

void StageLayer::moveScene(bool next)
{
    int current = getSceneIndex();
    // The table has rows for rooms 0 to 9 only, so from room 10 the arrows lead nowhere.
    if (current < 0 || current > kSceneIndex9) return;
    // From room 0, next gives 2 and previous gives 1. The cast is needed: a bare int would convert
    // to bool and call this same overload again.
    moveScene(static_cast<_SceneIndexs>(kMoveTargets[current][next ? 0 : 1]));
}

void StageLayer::moveScene(_SceneIndexs index)
{
    moveScene(index, true);
}

void StageLayer::moveScene(_SceneIndexs index, float duration)
{
    // A negative duration asks for the default slide time; zero is a valid duration.
    if (duration >= 0) moveScene(index, true, duration);
    else moveScene(index, true);
}

void StageLayer::moveScene(_SceneIndexs index, bool animated)
{
    moveScene(index, animated, kDefaultMoveSeconds);
}

void StageLayer::moveScene(_SceneIndexs index, bool animated, float duration)
{
    // Before play only unanimated moves (the start scene, a resume) happen.
    if (!isInGame() && animated) return;
    // A second request during a move is ignored, so the old and current indexes always describe
    // one move.
    if (isMoving()) return;
    moving_ = true;
    if (animated) {
        // Switched off while the scene being left is still the current one,
        // so its hot spots are the ones that go quiet.
        setSceneTouchEnable(false);
        // A trigger left by an earlier build (an unanimated move in this
        // frame) belongs to no move; only this move's build may end it.
        trigerCreatingSceneLayer_ = false;
    }
    oldSceneIndex_ = sceneIndex_;
    sceneIndex_ = index;

    eng::Size window = windowSize();
    // Every built room is placed, not just the two involved: the current one at the origin, the
    // others two window widths to the right, x = 640 for a width of 320. A target not built yet
    // has no node here and is made in halfFinishMoveScene.
    for (int i = 0; i < getSceneCount(); ++i) {
        eng::Layer* scene = getScene(static_cast<_SceneIndexs>(i));
        if (!scene) continue;
        eng::Point target = i == sceneIndex_ ? eng::Point(0, 0) : eng::Point(window.width * 2, 0);
        if (animated)
            scene->runAction(eng::Sequence::create({eng::DelayTime::create(kFadeSeconds),
                                                    eng::MoveTo::create(duration, target)}));
        else
            scene->setPosition(target);
    }

    eng::Node* blackout = getBlackOutLayer();
    if (!animated) {
        // Cleared before the build, because no finishMoveScene follows. Left set, it would make
        // halfFinishMoveScene switch the room's touches off with nothing to switch them on again.
        moving_ = false;
        halfFinishMoveScene(nullptr);
        return;
    }
    if (!blackout) {
        // Without a curtain an animated move ends at once.
        halfFinishMoveScene(nullptr);
        trigerCreatingSceneLayer_ = false;
        finishMoveScene(nullptr);
        return;
    }
    // Ends any fade still running on the curtain, which would otherwise work against this one.
    // With the default duration the room is built after 0.2 + 0.02 = 0.22 seconds, when the slide
    // is due to end as well.
    blackout->stopAllActions();
    blackout->runAction(eng::Sequence::create({eng::Show::create(), eng::FadeIn::create(kFadeSeconds),
                                               eng::DelayTime::create(duration),
                                               eng::CallFuncN::create(this, &StageLayer::halfFinishMoveScene)}));
}

void StageLayer::halfFinishMoveScene(eng::Node*)
{
    // Builds the room sceneIndex_ already names, so the index must be set before this runs.
    eng::Layer* scene = createSceneLayer(static_cast<_SceneIndexs>(getSceneIndex()), true);
    // A scene is built taking touches; under a curtain that is not fully
    // open yet it must take none until the move has finished, or (built
    // at once, as a resume does) until the curtain opens, if at all.
    if (isMoving()) {
        setSceneTouchEnable(false);
    } else if (!isCurtainOpen()) {
        // Read before switching off, because a request to disable passes through
        // holdSceneTouchForCurtain and erases the wait. If there was one, it is asked for again on
        // the new room.
        const bool waiting = sceneTouchWaitsForCurtain_;
        setSceneTouchEnable(false);
        if (waiting) setSceneTouchEnable(true);
    }
    // The room left behind gives its pictures back before the new room's
    // are decoded.
    if (scene) eng::TextureCache::instance().viewChanged();
    // A scene that cannot be built must not leave the move (and the black
    // curtain) hanging: let the next frame end it all the same.
    if (!scene && !isCreatingSceneLayer()) trigerCreatingSceneLayer_ = true;
}

void StageLayer::finishMoveScene(eng::Node*)
{
    // Reached after the curtain is hidden, so the touches come on at once instead of waiting for
    // it.
    moving_ = false;
    setSceneTouchEnable(true);
}

eng::Node* StageLayer::getShownView() const
{
    if (eng::Node* closeUp = getSubScene()) return closeUp;
    return getMainScene();
}

void StageLayer::runInView(float delay, std::function<void()> work)
{
    // The view is chosen now, not when the delay ends, so work asked for with a close-up open
    // belongs to that close-up. With no view or no work the request is silently dropped.
    eng::Node* view = getShownView();
    if (!view || !work) return;
    view->runAction(eng::Sequence::create({eng::DelayTime::create(delay), eng::CallFunc::create(std::move(work))}));
}

bool StageLayer::isCurtainOpen() const
{
    eng::Node* blackout = getBlackOutLayer();
    // Visibility counts, not opacity: during a fade-out the curtain is still not open until the
    // Hide step. A stage without a curtain counts as open.
    return !blackout || !blackout->isVisible();
}

bool StageLayer::holdSceneTouchForCurtain(bool enabled)
{
    // Each call replaces the earlier wish. Enabling under a visible curtain records the wait and
    // returns true; disabling cancels a pending wait and returns false, so the caller goes on to
    // switch touches off.
    sceneTouchWaitsForCurtain_ = enabled && !isCurtainOpen();
    return sceneTouchWaitsForCurtain_;
}

void StageLayer::update(float)
{
    const bool curtainOpen = isCurtainOpen();
    if (sceneTouchWaitsForCurtain_ && curtainOpen) {
        sceneTouchWaitsForCurtain_ = false;
        setSceneTouchEnable(true);
    }
    // The open close-up (a drag puzzle's receiver among them) takes no
    // touch under the curtain either; a finger on it ends there, as if
    // lifted, rather than be forgotten half way.
    if (ModalLayer* closeUp = getSubScene(); closeUp && closeUp->isTouchEnabled() != curtainOpen) {
        // The cancel comes first, while the close-up still takes touches. Once the setting matches
        // the curtain this block is skipped, so the cancel is sent once per closing and not every
        // frame.
        if (!curtainOpen) closeUp->touchCancelled(nullptr);
        closeUp->setTouchEnabled(curtainOpen);
    }
    if (!getTrigerCreatingSceneLayer()) return;
    // Consumed even when no move is under way, so a trigger from an unanimated build does not
    // linger into later frames.
    trigerCreatingSceneLayer_ = false;
    eng::Node* blackout = getBlackOutLayer();
    if (!isMoving() || !blackout) return;
    blackout->stopAllActions();
    // Hide has to come before finishMoveScene: with the curtain still visible, the touches it
    // enables would be held back for another frame.
    blackout->runAction(eng::Sequence::create({eng::FadeOut::create(kFadeSeconds), eng::Hide::create(),
                                               eng::CallFuncN::create(this, &StageLayer::finishMoveScene)}));
}

// ---- start, resume, saving

void StageLayer::gameStart()
{
    setSceneTouchEnable(true);
    inGame_ = true;
    // Only a fresh start saves here; gameResume does the same without saving.
    stageHost().saveStageData();
}

void StageLayer::gameResume()
{
    setSceneTouchEnable(true);
    inGame_ = true;
}

void StageLayer::setGameContinue()
{
    // Run this after init, which resets the item and story words and clearSecretEvent_ and would
    // wipe the restored values.
    itemFlag_ = PrivateUserDefault::getCurrentStageItemFlag();
    eventFlag_ = PrivateUserDefault::getCurrentStageEventFlag();
    storyFlag_ = PrivateUserDefault::getCurrentStageStoryFlag();
    for (int n = 0; n < 4; ++n) bookFlag_[n] = PrivateUserDefault::getCurrentStageBookFlag(n);
    clearSecretEvent_ = PrivateUserDefault::getCurrentStageClearSecretEvent();
}

bool StageLayer::hasItem(int id) const
{
    ItemLayer* items = stageHost().getItemLayer();
    // Without an inventory the answer is false, the same as for an item not held.
    return items && items->getItemInfo(id) != nullptr;
}

void StageLayer::tutorial(TutorialLayerDelegate* delegate)
{
    stageHost().tutorial(delegate);
}

void StageLayer::tutorial2(TutorialLayerDelegate* delegate)
{
    stageHost().tutorial2(delegate);
}

void StageLayer::skipConversation(int id)
{
    endConversation(id);
}

// ---- sound

void StageLayer::playBGMWithDelay(const char* name, bool loop, float delay)
{
    if (!name || delay <= 0) return;
    // Runs on the stage and not on the shown view, so unlike runInView work it survives a change
    // of room or the closing of a close-up.
    runAction(eng::Sequence::create({eng::DelayTime::create(delay), PlayBgmAction::create(name, loop)}));
}

void StageLayer::playSEWithDelay(const char* name, bool loop, float delay)
{
    if (!name || delay <= 0) return;
    runAction(eng::Sequence::create({eng::DelayTime::create(delay), PlaySeAction::create(name, loop)}));
}

void StageLayer::playSEWithDelay(const char* name, bool loop, float pitch, float pan, float gain, float delay)
{
    if (!name || delay <= 0) return;
    // The effect action takes the values in the audio engine's order.
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(delay), PlaySeAction::create(name, loop, pitch, pan, gain)}));
}

void StageLayer::loopSE_Ambulance()
{
    // Only one loop id is kept, so stop a running loop with stopSE before starting another.
    loopEffectId_ = CommonFunction::myEffectPlayWithFile("SE_Ambulance_Loop.mp3", true);
}

void StageLayer::stopSE()
{
    CommonFunction::stopEffect(loopEffectId_);
    loopEffectId_ = 0;
}

// ---- look-ups

eng::Menu* StageLayer::getMenu(eng::Node* layer, int tag)
{
    // A null layer, a missing child and a child of another type all give null, which lets the
    // look-ups be chained without checks in between.
    return layer ? dynamic_cast<eng::Menu*>(layer->getChildByTag(tag)) : nullptr;
}

eng::MenuItem* StageLayer::getMenuItem(eng::Node* menu, int tag)
{
    return menu ? dynamic_cast<eng::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

eng::MenuItem* StageLayer::getMenuItem(eng::Node* layer, int menuTag, int itemTag)
{
    return getMenuItem(getMenu(layer, menuTag), itemTag);
}

float StageLayer::getLowPointY()
{
    // A window 568 high gives 88; one of 480 or less gives 0.
    return std::max(0.0f, windowSize().height - 480);
}

// ---- bit sets

bool StageLayer::isBitSet(int word, int bit)
{
    if (bit < 0 || bit > 31) return false;
    // Masking after the shift keeps bit 31 right: a negative word shifts in ones from the left,
    // and & 1 drops all but the wanted bit.
    return ((word >> bit) & 1) != 0;
}

int StageLayer::withBit(int word, int bit)
{
    if (bit < 0 || bit > 31) return word;
    // Done in unsigned so that bit 31 does not touch signed arithmetic. Word 5 with bit 1 becomes
    // 7, and withoutBit takes 7 back to 5.
    return static_cast<int>(static_cast<unsigned>(word) | (1u << bit));
}

int StageLayer::withoutBit(int word, int bit)
{
    if (bit < 0 || bit > 31) return word;
    return static_cast<int>(static_cast<unsigned>(word) & ~(1u << bit));
}

void StageLayer::setItemFlagBit(int bit)
{
    // Bit 0 is a valid bit for withBit but means "no bit" for items, so it is filtered here. Bit 3
    // adds 8 to the word; bits above 31 are left to withBit, which ignores them.
    if (bit > 0) itemFlag_ = withBit(itemFlag_, bit);
}

void StageLayer::clearItemFlagBit(int bit)
{
    if (bit > 0) itemFlag_ = withoutBit(itemFlag_, bit);
}

void StageLayer::fillIntegers(eng::Array* array, std::initializer_list<int> values)
{
    if (!array) return;
    // Appends to what the array already holds, so filling the same list twice doubles it.
    for (int value : values) array->addObject(eng::Integer::create(value));
}
