// DayStage<Base>: what every day stage does the same way, on top of
// StageLayer (days without a dial lock) or DialLockStageLayer. A day
// derives from DayStageOf<Day, ...> (below), describes itself in tables
// (DayTables.h, one DayDescription) and writes only what is its own: the
// handlers of its hot spots and conversation ends, its item rules and its
// story.
//
// Shared here: reaching the inventory through the host, the forwarding
// item and conversation operations, delayed conversations, the day's rows
// and picture changes applied to a freshly built view, the hot-spot and
// conversation-end dispatch, switching the scene menus on and off, and the
// effects fade of the endings.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <type_traits>

#include "engine/scene/SpriteFrameCache.h"
#include "stage/DialLockStageLayer.h"
#include "stage/days/DayTables.h"

class ItemLayer;

template <class Base>
class DayStage : public Base {
public:
    // The day's sound sequences carry this action tag; fadeOutSE stops them.
    static constexpr int kSoundActionTag = 1;

    // ---- items: forwarded to the inventory; the belonging bit of an item
    // is set when it is obtained and cleared when it is removed.
    using Base::getBelongingBit;
    int getBelongingBit(const ItemInfo* item) override;
    using Base::getItem;
    bool getItem(const ItemInfo* item) override;
    bool getItem(const ItemInfo* item, bool show, bool animated) override;
    void useItem(int id, bool save) override;
    void closeItem(int id) override;
    void closeItem(int id, bool animated) override;
    void removedItem(const ItemInfo* item) override;

    // Every day opens its close-ups in the close-up slot.
    using Base::addPickUpLayer;
    void addPickUpLayer(int index) override { addPickUpLayer(index, StageLayer::kPickUpTag); }

    // ---- conversations
    void startConversation(int id) override;
    // After `delay` seconds; scene touches are off while it waits.
    void startConversation(int id, float delay);
    // The conversation whose number the Integer object carries.
    void startConversation(eng::Ref* number);

    // The room's sheet over the small lock (close-up 14) is slid this far
    // from the top.
    static constexpr float kSheetAsideDy = -117;

    // Every menu of switchedMenus() in the shown scene and the open
    // close-up, and the arrows.
    void setSceneTouchEnable(bool enabled) override;
    // Every day fades its resume in from the black: the curtain is closed
    // from the first moment, so the touches switched on wait for it.
    void gameResume() override;

    // Lowers the effects volume step by step until it is silent, then stops
    // every effect and puts the volume back.
    void fadeOutSE();

    // ---- the endings, the same on every day
    // The day is cleared: the game shows its result; play is over.
    void clearDay();
    // The bad ending: its music, the black, the day's bad-ending picture,
    // the day's `effect`, and conversation 30000 a second later; saved.
    void startBadEnding(const char* effect, bool loopEffect);
    // End of 30000: the black lifts, the effects fade out, 30001 follows.
    void endBadEndingWarning();
    // The same for a day without a bad-ending effect.
    void liftBadEndingBlack();
    // End of 30001: the game ends.
    void endBadEnding();

    // ---- the looping engine effect of the days on the road (Tuesday, Thursday)
    void loopSE_Engine();
    void stopSE_Engine();
    unsigned getEngineEffectId() const { return engineEffectId_; }

protected:
    // ---- what the day describes
    virtual std::span<const day_tables::BelongingBit> belongingBits() const = 0;
    virtual std::span<const int> switchedMenus() const = 0;
    // The day's own menu in views and close-ups (rows with menu 0 go there).
    virtual int dayMenuTag() const = 0;

    ItemLayer* itemLayer() const { return this->stageHost().getItemLayer(); }
    bool isSelected(int item) const;
    void saveStage() { this->stageHost().saveStageData(); }
    bool hasEvent(int bit) const { return StageLayer::isBitSet(this->eventFlag_, bit); }
    void setEvent(int bit) { this->eventFlag_ = StageLayer::withBit(this->eventFlag_, bit); }
    void clearEvent(int bit) { this->eventFlag_ = StageLayer::withoutBit(this->eventFlag_, bit); }
    // The device's weekday is the day being played (the secret events).
    bool isPlayedOnItsWeekday() const;

    // Adds the day's rows to a freshly built scene or close-up (one menu
    // per menu tag used) and applies its picture changes; nothing for null.
    void applyDayView(eng::Node* view, bool isCloseUp, const day_tables::DayView* day);
    // What a day's createSceneLayer does: the base scene with the day's
    // view of it, guarded like the base build while a move (`flag`) runs.
    eng::Layer* createDayScene(_SceneIndexs index, bool flag, std::span<const day_tables::DayView> views);
    // The end of every day's initialisation: a new game starts behind the
    // chapter's black, the day's bad-ending layer waits hidden, and scene
    // touches stay off until play starts.
    void finishDayInit(bool continued, int day);

    // The room's sheet (tag 51 of close-up 14) slid aside: the small lock
    // shows (tag 50 of the day's menu), and the key while it waits.
    void slideSheetOver(const day_tables::SheetLock& lock);
    // The small lock's dial answered (its close-up already closed): close-up
    // 14 with the sheet aside and the lock's line; the right setting opens
    // the lock once.
    void answerSheetLock(const day_tables::SheetLock& lock, bool right);

    // The opening skipped: `music` in place of the opening's, the black
    // (`atBlack` runs when it is full), play a few seconds later.
    void skipOpeningTo(const char* music, std::function<void()> atBlack);
    // Fades the music out over `fadeOut`, then `music` looping fades in.
    void changeMusic(const char* music, float fadeOut);
    // A continued day coming into view: `music` after half a second, the
    // black fading away.
    void fadeInResumed(const char* music);

    // On the stage, as sound actions (kSoundActionTag): the engine starts
    // and swells over 1.5 s; or the effects fade out over 1.5 s, after
    // `wait` the engine stops, and 0.5 s later the volume is full again.
    void swellEngine();
    void fadeOutEngine(float wait);
    // The openings on the road: still 0 comes up from full black while the
    // engine swells; then the chapter's black comes down, the engine fades
    // out and the still goes.
    void showStillWithEngine();
    void coverStillAndEngine();

    unsigned engineEffectId_ = 0;

    // A conversation end that only saves the day.
    void endSaved() { saveStage(); }

    // A hot spot's plain row: its effect, conversation and close-up.
    void playHotSpot(const char* sound, int conversation, int closeUp);
    // A hot spot that is an item lying there: it goes, the item is taken.
    void takeHotSpotItem(eng::Node* sender, int item);

    // Runs the row of the sender's tag; nothing without the inventory
    // (no game scene) or a row.
    template <class Day>
    void dispatchHotSpot(std::span<const day_tables::HotSpotRow<Day>> rows, eng::Ref* sender)
    {
        auto* node = dynamic_cast<eng::Node*>(sender);
        if (!node || !itemLayer()) return;
        for (const auto& row : rows) {
            if (row.tag != node->getTag()) continue;
            if (row.handler)
                (static_cast<Day*>(this)->*row.handler)(node);
            else
                playHotSpot(row.sound, row.conversation, row.closeUp);
            return;
        }
    }

    template <class Day>
    void dispatchConversationEnd(std::span<const day_tables::ConversationEndRow<Day>> rows, int id)
    {
        for (const auto& row : rows) {
            if (row.id != id) continue;
            (static_cast<Day*>(this)->*row.handler)();
            return;
        }
    }

private:
    // The sheet moved aside at once and the small lock shown; true when
    // the sheet was not aside yet.
    bool moveSheetAside(ModalLayer* closeUp);
};

// A day played from its description: `Day` derives from DayStageOf<Day,
// Base> and has `static const day_tables::DayDescription<Day>
// kDescription`. What every day does the same way with its rows lives
// here once; a day overrides only what its rows cannot say.
template <class Day, class Base>
class DayStageOf : public DayStage<Base> {
public:
    // A new (continued false) or saved day; `host` is asked from the
    // start (null: the running game scene).
    static Day* create(bool continued, StageHost* host = nullptr)
    {
        Day* day = new Day();
        day->setStageHost(host);
        if (!day->init(continued)) {
            delete day;
            return nullptr;
        }
        day->autorelease();
        return day;
    }

    // The day's stage picture (group, item, variant).
    static std::string getFileName(int group, int item, int variant)
    {
        return StageLayer::getFileName(Day::kDescription.day, group, item, variant);
    }

    eng::Layer* createSceneLayer(_SceneIndexs index, bool flag) override
    {
        if (Day::kDescription.scenes.empty()) return Base::createSceneLayer(index, flag);
        return this->createDayScene(index, flag, Day::kDescription.scenes);
    }
    void tapSceneTopMenuTap(eng::Ref* sender) override { this->dispatchHotSpot(Day::kDescription.hotSpots, sender); }
    void endConversation(int id) override { this->dispatchConversationEnd(Day::kDescription.conversationEnds, id); }
    void epilogue() override { this->clearDay(); }
    void badClear() override
    {
        this->startBadEnding(Day::kDescription.badEndingEffect, Day::kDescription.badEndingEffectLoops);
    }

    // The base's close-up, its dial lock, the day's rows; a day adds to it
    // before the rows go in and after.
    ModalLayer* createPickUpLayer(int index) override
    {
        ModalLayer* closeUp = Base::createPickUpLayer(index);
        if (!closeUp) return nullptr;
        if constexpr (std::is_base_of_v<DialLockStageLayer, Base>) {
            for (const day_tables::DialLockRow& row : Day::kDescription.dialLocks)
                if (row.closeUp == index) this->openDialLock(closeUp, *row.lock);
        }
        prepareCloseUp(index, closeUp);
        this->applyDayView(closeUp, true, day_tables::findView(Day::kDescription.closeUps, index));
        finishCloseUp(index, closeUp);
        return closeUp;
    }

protected:
    // The day's item pictures go into the sprite-frame cache (they stay).
    DayStageOf() { eng::SpriteFrameCache::instance().addSpriteFramesWithFile(Day::kDescription.itemSheet); }

    std::span<const day_tables::BelongingBit> belongingBits() const override { return Day::kDescription.belongingBits; }
    std::span<const int> switchedMenus() const override { return Day::kDescription.switchedMenus; }
    int dayMenuTag() const override { return Day::kDescription.menuTag; }

    // What a day does to close-up `index` before its rows go in, and after.
    virtual void prepareCloseUp(int /*index*/, ModalLayer* /*closeUp*/) {}
    virtual void finishCloseUp(int /*index*/, ModalLayer* /*closeUp*/) {}

    // ---- the room's hot spots, for the days played in it
    // The waste basket: its close-up from the bin's, else its line.
    void tapWasteBasket(eng::Node* /*sender*/)
    {
        const int later = room().basketLaterBit;
        if (this->getPickupIndex() == 10)
            this->addPickUpLayer(11);
        else
            this->startConversation(later >= 0 && this->hasEvent(later) ? 1231 : 1230);
    }
    // The small lock: its dial while shut; once open, its line.
    void tapSmallLock(eng::Node* /*sender*/)
    {
        const day_tables::SheetLock& lock = room().sheetLock;
        if (!this->hasEvent(lock.openedBit))
            this->addPickUpLayer(15);
        else if (lock.openLine && this->hasEvent(lock.keyClosedBit))
            this->startConversation(lock.openLine);
    }
    // The lamp switches between its two close-ups.
    void tapLamp(eng::Node* /*sender*/)
    {
        this->playHotSpot("SE_Pattin.mp3", 0, this->getPickupIndex() == 18 ? 17 : 18);
    }
    void slideSheet(eng::Node* /*sender*/) { this->slideSheetOver(room().sheetLock); }

private:
    static const day_tables::Room& room() { return *Day::kDescription.room; }
};

extern template class DayStage<StageLayer>;
extern template class DayStage<DialLockStageLayer>;
