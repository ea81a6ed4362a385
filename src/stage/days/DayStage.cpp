/*
 * Carries what the day stages have in common: it lays each day's tables over the base scenes and
 * close-ups, passes items and conversations to the delegates, and runs the endings, music and
 * engine sound. Progress lives in the bits of eventFlag_ and itemFlag_; applyDayView() reads the
 * event bits whenever it fills a view, so a rebuilt scene shows what has already happened. The
 * story steps are timed actions on the stage and its black layers, whose delays are matched to one
 * another, so changing one usually means changing its partners. In a bad ending, startBadEnding()
 * blacks out, liftBadEndingBlack() uncovers the picture and endBadEnding() tells the host.
 */
#include "stage/days/DayStage.h"

#include "common/CommonFunction.h"
#include "common/SoundActions.h"
#include "common/UtilClock.h"
#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"
#include "engine/director/Director.h"
#include "engine/objects/Number.h"
#include "engine/platform/AudioEngine.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "item/ItemInfo.h"
#include "item/ItemLayer.h"

// ---- items

template <class Base>
int DayStage<Base>::getBelongingBit(const ItemInfo* item)
{
    // -1 stands for both a null item and one that has no entry in the day's table.
    if (!item) return -1;
    for (const day_tables::BelongingBit& entry : belongingBits())
        if (entry.item == item->getIndex()) return entry.bit;
    return -1;
}

template <class Base>
bool DayStage<Base>::getItem(const ItemInfo* item)
{
    // This form leaves itemFlag_ alone; the one with show and animated also records the item
    // there.
    return this->itemDelegate_ ? this->itemDelegate_->getItem(item) : false;
}

template <class Base>
bool DayStage<Base>::getItem(const ItemInfo* item, bool show, bool animated)
{
    const int itemBit = getBelongingBit(item);
    // The bit is recorded before the delegate is asked, so it stays set whatever the delegate
    // answers.
    if (itemBit > 0 && !StageLayer::isBitSet(this->itemFlag_, itemBit)) this->setItemFlagBit(itemBit);
    return this->itemDelegate_ ? this->itemDelegate_->getItem(item, show, animated) : false;
}

template <class Base>
void DayStage<Base>::useItem(int id, bool save)
{
    if (this->itemDelegate_) this->itemDelegate_->useItem(id, save);
}

template <class Base>
void DayStage<Base>::closeItem(int id)
{
    if (this->itemDelegate_) this->itemDelegate_->closeItem(id);
}

template <class Base>
void DayStage<Base>::closeItem(int id, bool animated)
{
    if (this->itemDelegate_) this->itemDelegate_->closeItem(id, animated);
}

template <class Base>
void DayStage<Base>::removedItem(const ItemInfo* item)
{
    // Undoes the record made by getItem(), so the flag follows what the player holds.
    this->clearItemFlagBit(getBelongingBit(item));
}

// ---- conversations

template <class Base>
void DayStage<Base>::startConversation(int id)
{
    if (this->conversationDelegate_) this->conversationDelegate_->startConversation(id);
}

template <class Base>
void DayStage<Base>::startConversation(int id, float delay)
{
    // Input goes off at once, not when the conversation opens, so nothing can be tapped during the
    // delay.
    if (this->isInGame()) setSceneTouchEnable(false);
    using Self = DayStage<Base>;
    // The cast picks the overload that takes an object, since the action can hand over only a Ref.
    // The id travels inside an Integer and is unpacked there.
    this->runAction(eng::Sequence::create(
        {eng::DelayTime::create(delay),
         eng::CallFuncO::create(this, static_cast<void (Self::*)(eng::Ref*)>(&Self::startConversation),
                                eng::Integer::create(id))}));
}

template <class Base>
void DayStage<Base>::startConversation(eng::Ref* number)
{
    // An object of another type is ignored.
    if (auto* id = dynamic_cast<eng::Integer*>(number)) startConversation(id->getValue());
}

// ---- views and menus

template <class Base>
void DayStage<Base>::setSceneTouchEnable(bool enabled)
{
    // When this answers true, the request ends here and no menu changes.
    if (this->holdSceneTouchForCurtain(enabled)) return;
    // Only menus listed in switchedMenus() are switched. A day that puts rows into a further menu
    // must list its tag there, or that menu ignores this call. The arrows hang on the stage itself
    // and are handled apart.
    for (eng::Node* view : {static_cast<eng::Node*>(this->getMainScene()), static_cast<eng::Node*>(this->getSubScene())})
        for (int tag : switchedMenus())
            if (eng::Menu* menu = StageLayer::getMenu(view, tag)) menu->setEnabled(enabled);
    if (eng::Menu* arrows = StageLayer::getMenu(this, StageLayer::kMainMenuTag)) arrows->setEnabled(enabled);
}

template <class Base>
void DayStage<Base>::gameResume()
{
    if (eng::Node* blackout = this->getBlackOutLayer()) blackout->setVisible(true);
    Base::gameResume();
}

template <class Base>
void DayStage<Base>::applyDayView(eng::Node* view, bool isCloseUp, const day_tables::DayView* day)
{
    // The order matters: rows and menus first, because the changes find their nodes by tag; then
    // pictures; then visibility.
    if (!view || !day) return;

    // Items by the menu they go into, in the order the menus first appear.
    std::vector<std::pair<int, MenuItemList>> menus;
    // The pointer is good only until the next new tag, because a growing vector moves its entries.
    // The loop below uses it at once and does not keep it.
    auto itemsOf = [&menus](int tag) -> MenuItemList* {
        for (auto& [menuTag, items] : menus)
            if (menuTag == tag) return &items;
        return &menus.emplace_back(tag, MenuItemList{}).second;
    };
    for (const day_tables::DayRow& entry : day->rows) {
        // A copy, because the flags alter the row for this view while the day's table must stay as
        // it is.
        LayoutRow row = entry.row;
        // A row whose condition fails is still built, only hidden, so it can be shown later by its
        // tag.
        if (!entry.shownWhile.holds(this->eventFlag_)) row.shown = false;
        if (entry.onceBit >= 0 && hasEvent(entry.onceBit)) row.picture = entry.pictureOnce;
        // Menu 0 in a row means the day's own menu.
        MenuItemList* items = itemsOf(entry.menu ? entry.menu : dayMenuTag());
        this->addLayoutRows(view, items, this->sceneTopMenuHandler(), std::span<const LayoutRow>(&row, 1));
    }
    auto* modal = isCloseUp ? dynamic_cast<ModalLayer*>(view) : nullptr;
    for (auto& [menuTag, items] : menus) {
        if (modal)
            this->setPickUpMenu(modal, &items, menuTag);
        else
            this->setSceneMenu(view, &items, menuTag);
    }

    // Item changes search only the kSceneMenuTag menu, where the base scene's items are. If two
    // changes that hold name the same node, the later one wins.
    for (const day_tables::PictureChange& change : day->changes) {
        if (!change.when.holds(this->eventFlag_)) continue;
        if (change.sprite)
            this->setNodeSpriteFrameName(view, change.itemTag, this->pictureName(change.picture));
        else
            this->setNodeMenuItemFrameName(view, StageLayer::kSceneMenuTag, change.itemTag,
                                           this->pictureName(change.picture));
    }

    // Runs after the picture changes because those make their node visible; here it can still be
    // hidden.
    for (const day_tables::ShownChange& change : day->shownChanges) {
        if (!change.when.holds(this->eventFlag_)) continue;
        if (change.item)
            this->setVisibleMenuItem(view, StageLayer::kSceneMenuTag, change.tag, change.shown);
        else
            this->setVisibleSprite(view, change.tag, change.shown);
    }
}

template <class Base>
eng::Layer* DayStage<Base>::createDayScene(_SceneIndexs index, bool flag, std::span<const day_tables::DayView> views)
{
    if (flag) {
        if (this->isCreatingSceneLayer()) return nullptr;
        this->creatingSceneLayer_ = true;
        this->trigerCreatingSceneLayer_ = false;
    }
    // The guard is already taken above, so the base gets false; with true it would answer null.
    // Holding it here covers the day's rows as well.
    eng::Layer* scene = Base::createSceneLayer(index, false);
    if (scene) applyDayView(scene, false, day_tables::findView(views, index));
    if (flag) {
        // Released even when no scene came back, or later builds would be refused.
        this->creatingSceneLayer_ = false;
        this->trigerCreatingSceneLayer_ = true;
    }
    return scene;
}

template <class Base>
void DayStage<Base>::finishDayInit(bool continued, int day)
{
    // Only a fresh start begins behind the chapter's black; a continued game leaves that layer as
    // it is.
    if (!continued) {
        if (eng::Node* black = this->getChapterBlackout()) black->setVisible(true);
    }
    if (eng::Layer* badEnding = this->createBadEndingLayer(day))
        this->addChild(badEnding, StageLayer::kBadEndingTag, StageLayer::kBadEndingTag);
    setSceneTouchEnable(false);
}

namespace {
// The sheet over the small lock, and the lock under it.
constexpr int kSheetTag = 51;
constexpr int kSmallLockTag = 50;
}  // namespace

template <class Base>
bool DayStage<Base>::moveSheetAside(ModalLayer* closeUp)
{
    eng::MenuItem* sheet = StageLayer::getMenuItem(closeUp, StageLayer::kSceneMenuTag, kSheetTag);
    if (!sheet) return false;
    const eng::Size window = eng::Director::instance().getWinSize();
    // Compared before the move, so a sheet already aside gives false and slideSheetOver() plays no
    // sound.
    const bool moves = sheet->getPosition().y != window.height + kSheetAsideDy;
    sheet->setPosition(layout::L(188, kSheetAsideDy).resolve(window));
    this->setVisibleMenuItem(closeUp, dayMenuTag(), kSmallLockTag, true);
    return moves;
}

template <class Base>
void DayStage<Base>::slideSheetOver(const day_tables::SheetLock& lock)
{
    ModalLayer* closeUp = this->getSubScene();
    if (moveSheetAside(closeUp)) CommonFunction::myEffectPlayWithFile("SE_Sheet.mp3");
    // The key shows only between two events: after the lock was opened and before keyClosedBit is
    // set.
    if (hasEvent(lock.openedBit) && !hasEvent(lock.keyClosedBit))
        this->setVisibleMenuItem(closeUp, lock.keyMenu, lock.keyTag, true);
}

template <class Base>
void DayStage<Base>::answerSheetLock(const day_tables::SheetLock& lock, bool right)
{
    // A right answer to a lock already open brings only conversation 1643, with no sound and no
    // new close-up. The first right answer ends in 1641; a wrong one gives 1642 while locked and
    // 1643 once open.
    if (right && hasEvent(lock.openedBit)) {
        startConversation(1643);
        return;
    }
    if (right) {
        CommonFunction::myEffectPlayWithFile("SE_Unlock.mp3");
        // Set before the close-up is opened, so anything that reads the event while building it
        // finds the lock open.
        setEvent(lock.openedBit);
    }
    this->addPickUpLayer(14);
    // Fetched after addPickUpLayer(), since the sheet and key must be changed in the close-up that
    // is open now.
    ModalLayer* closeUp = this->getSubScene();
    moveSheetAside(closeUp);
    if (right) {
        this->setVisibleMenuItem(closeUp, lock.keyMenu, lock.keyTag, true);
        startConversation(1641);
    } else {
        startConversation(hasEvent(lock.openedBit) ? 1643 : 1642);
    }
}

template <class Base>
void DayStage<Base>::playHotSpot(const char* sound, int conversation, int closeUp)
{
    // Null or 0 leaves out that part, so neither a conversation nor a close-up can have number 0
    // here.
    if (sound) CommonFunction::myEffectPlayWithFile(sound);
    if (conversation) startConversation(conversation);
    if (closeUp) this->addPickUpLayer(closeUp);
}

template <class Base>
void DayStage<Base>::takeHotSpotItem(eng::Node* sender, int item)
{
    // The sender is hidden, not removed, because its own tap may still be running.
    sender->setVisible(false);
    this->getItem(item);
}

// ---- sound

template <class Base>
void DayStage<Base>::fadeOutSE()
{
    // Each call lowers the volume by 0.05 and calls itself again after 0.1 s, so from full volume
    // the fade takes about two seconds.
    const float volume = eng::audioEngine().getEffectsVolume() - 0.05f;
    if (volume > 0) {
        CommonFunction::myEffectSetVolume(volume);
        this->runAction(eng::Sequence::create(
            {eng::DelayTime::create(0.1f), eng::CallFunc::create([this] { fadeOutSE(); })}));
        return;
    }
    // The tagged sound action is stopped first so that it cannot go on changing the volume. The
    // effects stop before the volume returns to full, or their rest would be heard loudly.
    this->stopActionByTag(kSoundActionTag);
    CommonFunction::stopAllMyEffects();
    CommonFunction::myEffectSetVolume(1.0f);
}

// ---- the endings

template <class Base>
void DayStage<Base>::clearDay()
{
    // Set before gameEnd(), so the host already finds isClear() true when it is told.
    this->clear_ = true;
    this->stageHost().gameEnd();
    setSceneTouchEnable(false);
    this->inGame_ = false;
}

template <class Base>
void DayStage<Base>::startBadEnding(const char* effect, bool loopEffect)
{
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_Stage5.mp3", true);
    this->badClear_ = true;
    if (eng::Node* blackout = this->getBlackOutLayer()) {
        // A fade still running would work against the new one.
        blackout->stopAllActions();
        blackout->runAction(
            eng::Sequence::create({eng::Show::create(), eng::FadeIn::create(0.5f), eng::DelayTime::create(0.25f)}));
    }
    setSceneTouchEnable(false);
    this->inGame_ = false;
    // Saved once badClear_ is set and inGame_ is off, not before.
    saveStage();
    // The fade to black ends at 0.5 s, so at 0.625 s the picture appears during full black.
    if (eng::Node* picture = this->getBadClearSprite(1))
        picture->runAction(eng::Sequence::create({eng::DelayTime::create(0.625f), eng::Show::create()}));
    if (effect) CommonFunction::myEffectPlayWithFile(effect, loopEffect);
    startConversation(30000, 1.0f);
}

template <class Base>
void DayStage<Base>::endBadEndingWarning()
{
    // The sound fade runs on by itself while the black lifts.
    fadeOutSE();
    liftBadEndingBlack();
}

template <class Base>
void DayStage<Base>::liftBadEndingBlack()
{
    // The black is gone after 0.75 s, so the conversation at 1.0 s starts over a clear picture.
    if (eng::Node* blackout = this->getBlackOutLayer())
        blackout->runAction(
            eng::Sequence::create({eng::DelayTime::create(0.25f), eng::FadeOut::create(0.5f), eng::Hide::create()}));
    startConversation(30001, 1.0f);
}

template <class Base>
void DayStage<Base>::endBadEnding()
{
    this->stageHost().gameEnd();
}

// ---- music and the black between the story's steps

template <class Base>
void DayStage<Base>::changeMusic(const char* music, float fadeOut)
{
    // With a fade-out of 1.5 s the new track starts at 1.75 s, after a short silence, and then
    // swells for 1.5 s.
    this->runAction(eng::Sequence::create({FadeOutBgmAction::create(fadeOut, true), eng::DelayTime::create(0.25f),
                                           PlayBgmAction::create(music, true), FadeInBgmAction::create(1.5f)}));
}

template <class Base>
void DayStage<Base>::skipOpeningTo(const char* music, std::function<void()> atBlack)
{
    changeMusic(music, 1.5f);
    if (eng::Node* blackout = this->getBlackOutLayer()) {
        blackout->stopAllActions();
        eng::FiniteTimeAction* whileBlack = eng::DelayTime::create(0.25f);
        // A spawn lasts as long as its longest part, so the call runs as the hold begins and the
        // 0.25 s of black stay.
        if (atBlack) whileBlack = eng::Spawn::create({whileBlack, eng::CallFunc::create(std::move(atBlack))});
        blackout->runAction(eng::Sequence::create({eng::Show::create(), eng::FadeTo::create(1.5f, 255), whileBlack,
                                                   eng::FadeOut::create(1.5f), eng::Hide::create()}));
    }
    // 1.625 s is the middle of the full black, which lasts from 1.5 to 1.75 s, so the removal is
    // not seen.
    if (eng::Node* chapter = this->getChapterLayer())
        chapter->runAction(eng::Sequence::create({eng::DelayTime::create(1.625f), eng::RemoveSelf::create()}));
    this->removeStillImageEx(1.5f, 1.5f);
    this->setLightStatus(StageLayer::kLightStatus0, 0, 0);
    // The black has faded by 3.25 s; play starts a quarter second later.
    this->scheduleOnce(
        "DayStage::gameStart", [this](float) { this->gameStart(); }, 3.5f);
}

template <class Base>
void DayStage<Base>::fadeInResumed(const char* music)
{
    // Music and picture share the 0.5 s wait and the 1.5 s fade, so both are complete at 2 s.
    // Change the two sequences together.
    this->runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.5f), PlayBgmAction::create(music, true), FadeInBgmAction::create(1.5f)}));
    if (eng::Node* blackout = this->getBlackOutLayer()) {
        blackout->runAction(eng::Sequence::create(
            {eng::Show::create(), eng::DelayTime::create(0.5f), eng::FadeOut::create(1.5f), eng::Hide::create()}));
    }
}

// ---- the engine of the days on the road

template <class Base>
void DayStage<Base>::loopSE_Engine()
{
    // The loop does not end by itself; the id is kept so that stopSE_Engine() can stop this one
    // sound.
    engineEffectId_ = CommonFunction::myEffectPlayWithFile("SE_Engine_Loop.mp3", true);
}

template <class Base>
void DayStage<Base>::stopSE_Engine()
{
    CommonFunction::stopEffect(engineEffectId_);
    engineEffectId_ = 0;
}

template <class Base>
void DayStage<Base>::swellEngine()
{
    eng::Action* engine = eng::Sequence::create(
        {eng::CallFunc::create([this] { loopSE_Engine(); }), FadeInSeAction::create(1.5f)});
    // The tag lets fadeOutSE() cancel the swell.
    engine->setTag(kSoundActionTag);
    this->runAction(engine);
}

template <class Base>
void DayStage<Base>::fadeOutEngine(float wait)
{
    // The volume comes back only after the loop is stopped, or the engine would be heard again.
    // With a wait of 0.5 s the loop stops at 2 s and the volume returns at 2.5 s.
    eng::Action* engine = eng::Sequence::create(
        {FadeOutSeAction::create(1.5f), eng::DelayTime::create(wait), eng::CallFunc::create([this] { stopSE_Engine(); }),
         eng::DelayTime::create(0.5f), FadeInSeAction::create(0)});
    engine->setTag(kSoundActionTag);
    this->runAction(engine);
}

template <class Base>
void DayStage<Base>::showStillWithEngine()
{
    this->showStillImage(StageLayer::kStillNo0);
    if (eng::Node* blackout = this->getBlackOutLayer()) {
        blackout->setVisible(true);
        // Full black is set in the same step as the still, which then appears only as the black
        // lifts, from 0.5 to 1.5 s. The engine swells over the same 1.5 s.
        blackout->setOpacity(255);
        blackout->runAction(
            eng::Sequence::create({eng::DelayTime::create(0.5f), eng::FadeOut::create(1.0f), eng::Hide::create()}));
    }
    swellEngine();
}

template <class Base>
void DayStage<Base>::coverStillAndEngine()
{
    // The black is complete at 0.75 s, while the engine is still fading.
    if (eng::Node* black = this->getChapterBlackout())
        black->runAction(
            eng::Sequence::create({eng::DelayTime::create(0.5f), eng::Show::create(), eng::FadeIn::create(0.25f)}));
    fadeOutEngine(0.5f);
    this->removeStillImage();
}

// ---- the game around the stage

template <class Base>
bool DayStage<Base>::isPlayedOnItsWeekday() const
{
    // Stage indexes must use the same day numbers as getWeekDays() for this to match.
    return UtilClock::getWeekDays() == this->stageHost().getStageIndex();
}

template <class Base>
bool DayStage<Base>::isSelected(int item) const
{
    ItemLayer* items = itemLayer();
    // Without an item layer nothing counts as selected.
    return items && items->isSelectedItem(item);
}

// The template bodies are in this file, so other files can link only to the bases listed here. A
// day stage on a new base needs its own line.
template class DayStage<StageLayer>;
template class DayStage<DialLockStageLayer>;
