// A day over the pack, in a real game scene, as DayPackFixture<Stage> and
// DayPlayer<Stage>: the stage the game layer creates for the day, with a
// way back to a given state between a player's tries, and a player who
// tries every hot spot, item, dial and tablet entry. Whatever the stage
// asks for on the way (conversations, pictures, sounds) must be in the
// pack. Nothing here lists what a day asks for; the stage is asked.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "app/LaunchSettings.h"
#include "conversation/ConversationDelegate.h"
#include "conversation/InfoTables.h"
#include "conversation/StageList.h"
#include "engine/director/Director.h"
#include "engine/objects/Dictionary.h"
#include "engine/objects/Number.h"
#include "engine/objects/PlistReader.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Pictures.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/GameLayer.h"
#include "game/HelloWorld.h"
#include "item/ItemInfo.h"
#include "item/ItemLayer.h"
#include "item/ItemPictureNames.h"
#include "pack/DayViews.h"
#include "pack/PackFixture.h"
#include "save/PrivateUserDefault.h"
#include "stage/DialLockStageLayer.h"
#include "stage/days/DayStages.h"

namespace pack_test {

constexpr int kAllBits = ~0;
// The tablet's enter key.
constexpr int kTabletEnterKey = 1000;
// Longer than any wait a stage puts before a conversation it starts.
constexpr int kWaitFrames = 10 * 60;
// Longer than an item frame takes to close.
constexpr int kFrameCloseFrames = static_cast<int>(ItemLayer::kFrameDuration * 60) + 2;

// Writes down every conversation the stage asks for.
class DayTalkRecorder : public ConversationDelegate {
public:
    void startConversation(int id) override { started.insert(id); }
    std::set<int> started;
};

// The day's stage as the game layer creates it, with a way back to a
// given state between the player's tries.
template <class Stage>
class DayUnderTest : public Stage {
public:
    void restoreFlags(int events, int items)
    {
        this->eventFlag_ = events;
        this->itemFlag_ = items;
    }
};

struct PackHeldItem {
    int index;
    int status;
};

// The state a try starts from.
struct PlayState {
    int events = 0;
    int itemBits = 0;
    std::vector<PackHeldItem> held;
};

// An item of the day and the statuses the item table gives it ({0} for none).
struct DayItem {
    int index;
    std::vector<int> statuses;
};

// The states tried: no event, every event, each of the day's `bits` alone.
inline std::vector<int> eventStates(int bits)
{
    std::vector<int> out{0, kAllBits};
    for (int bit = 0; bit < bits; ++bit) out.push_back(1 << bit);
    return out;
}

// Every held item in its n-th status (its last when it has fewer).
inline std::vector<PackHeldItem> heldInStatus(const std::vector<DayItem>& dayItems, std::size_t n)
{
    std::vector<PackHeldItem> held;
    for (const DayItem& item : dayItems)
        held.push_back({item.index, item.statuses[std::min(n, item.statuses.size() - 1)]});
    return held;
}

template <class Stage>
class DayPlayer;

template <class Stage>
class DayPackFixture : public LaunchedPackFixture {
protected:
    using Day = DayUnderTest<Stage>;

    // `otherWeekday`: a weekday that is not the day's; `menus`: the
    // hot-spot menus of the day's views (the base's 2000 and the day's own).
    DayPackFixture(StageLayer::_WeekDays day, StageLayer::_WeekDays otherWeekday, std::vector<int> menus)
        : day_(day), otherWeekday_(otherWeekday), menus_(std::move(menus))
    {
    }

    void SetUp() override
    {
        LaunchedPackFixture::SetUp();
        if (HasFatalFailure()) return;
        setDayStageFactory(day_, [](bool continued) -> StageLayer* { return eng::createAutoreleased<Day>(continued); });
        LaunchSettings::current().weekday = otherWeekday_;
    }

    void TearDown() override
    {
        setDayStageFactory(day_, {});
        LaunchSettings::current().weekday.reset();
        LaunchedPackFixture::TearDown();
    }

    const DayViews& views() const
    {
        const auto& days = dayViews();
        return *std::find_if(days.begin(), days.end(), [this](const DayViews& v) { return v.day == day_; });
    }

    // A new day, or one continued from save data holding `state`, as the
    // game enters it; its conversations go to the recorder.
    Day* enterDay(bool continued, const PlayState& state = {})
    {
        if (continued) {
            PrivateUserDefault::setCurrentStageIndex(day_);
            PrivateUserDefault::setCurrentStageEventFlag(state.events);
            PrivateUserDefault::setCurrentStageItemFlag(state.itemBits);
            PrivateUserDefault::setCurrentItemCount(static_cast<int>(state.held.size()));
            for (std::size_t slot = 0; slot < state.held.size(); ++slot) {
                eng::RefPtr<ItemInfo> item(ItemInfo::create(state.held[slot].index, state.held[slot].status));
                PrivateUserDefault::setCurrentItemInfo(static_cast<int>(slot), item.get());
            }
        }
        eng::Scene* scene = HelloWorld::scene(kGameModeNormal, day_, continued);
        HelloWorld* game = scene ? HelloWorld::sharedHelloWorldLayer() : nullptr;
        GameLayer* layer = game ? game->getGameLayer() : nullptr;
        stage_ = layer ? dynamic_cast<Day*>(layer->getStageLayer()) : nullptr;
        if (!stage_) return nullptr;
        // Before the scene enters: the opening's first request is recorded too.
        stage_->setConversationDelegate(&talks_);
        eng::Director::instance().runWithScene(scene);
        advanceFrames(2);
        return stage_;
    }

    ItemLayer* items() const
    {
        HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
        return game && game->getGameLayer() ? game->getGameLayer()->getItemLayer() : nullptr;
    }

    // The items of the game's item table that the day gives a belonging bit.
    std::vector<DayItem> dayItems() const
    {
        std::vector<DayItem> out;
        eng::Dictionary* info = eng::PlistReader::dictionaryFromFile(InfoTables::kFileName);
        eng::Dictionary* table = info ? info->objectForKeyAs<eng::Dictionary>(InfoTables::kItemKey) : nullptr;
        if (!table || !stage_) return out;
        for (const eng::Dictionary::Entry& entry : *table) {
            const int index = std::stoi(entry.key);
            eng::RefPtr<ItemInfo> item(ItemInfo::create(index, 0));
            if (stage_->getBelongingBit(item.get()) <= 0) continue;
            DayItem day{index, {}};
            auto* record = dynamic_cast<eng::Dictionary*>(entry.object.get());
            auto* statuses = record ? record->objectForKeyAs<eng::Dictionary>("Status") : nullptr;
            if (statuses)
                for (const std::string& status : statuses->allKeys()) day.statuses.push_back(std::stoi(status));
            if (day.statuses.empty()) day.statuses.push_back(0);
            out.push_back(day);
        }
        return out;
    }

    // Every item of the day has its pictures (large and icon, both faces
    // of a book) for every status the item table names.
    void expectEveryItemPicture()
    {
        ASSERT_NE(enterDay(false), nullptr);
        const std::vector<DayItem> items = dayItems();
        ASSERT_FALSE(items.empty());
        std::set<std::string> pictures;
        for (const DayItem& item : items) {
            for (int status : item.statuses) {
                for (bool surface : {true, false}) {
                    const ItemPictureNames names = itemPictureNames(item.index, status, surface);
                    pictures.insert({names.large, names.icon});
                }
            }
        }
        for (const std::string& picture : pictures) EXPECT_TRUE(eng::Pictures::exists(picture)) << picture;
    }

    // The story's own entries, each on a new day.
    void playEveryStoryEntry(const std::vector<std::function<void(Stage*)>>& hooks)
    {
        for (const auto& hook : hooks) {
            ASSERT_NE(enterDay(false), nullptr);
            hook(stage_);
            advanceFrames(kWaitFrames);
        }
    }

    // A player of the day entered now, starting from `state`.
    DayPlayer<Stage> player(const PlayState& state)
    {
        return {stage_, items(), views(), menus_, state, [this](int frames) { advanceFrames(frames); }};
    }

    // Under each of the day's event states (its `bits`, Data model), on
    // the day's own weekday and on another, a continued day with every
    // item held and obtained: `tries` plays it.
    void tryEveryEventState(int bits, const std::function<void(DayPlayer<Stage>&, bool ownWeekday)>& tries)
    {
        const std::vector<DayItem> items = dayItems();
        for (int events : eventStates(bits)) {
            for (StageLayer::_WeekDays weekday : {day_, otherWeekday_}) {
                LaunchSettings::current().weekday = weekday;
                const PlayState state{events, kAllBits, heldInStatus(items, 0)};
                ASSERT_NE(enterDay(true, state), nullptr);
                DayPlayer<Stage> playing = player(state);
                tries(playing, weekday == day_);
                advanceFrames(kWaitFrames);
            }
        }
        LaunchSettings::current().weekday = otherWeekday_;
    }

    // The items' frames in each of their statuses, before and after their
    // first closing, under each event state.
    void handleEveryItemInEveryState(int bits)
    {
        const std::vector<DayItem> items = dayItems();
        std::size_t mostStatuses = 0;
        for (const DayItem& item : items) mostStatuses = std::max(mostStatuses, item.statuses.size());
        for (int events : eventStates(bits)) {
            for (int itemBits : {0, kAllBits}) {
                for (std::size_t n = 0; n < mostStatuses; ++n) {
                    const PlayState state{events, itemBits, heldInStatus(items, n)};
                    ASSERT_NE(enterDay(true, state), nullptr);
                    player(state).handleEveryItem();
                    advanceFrames(kWaitFrames);
                }
            }
        }
    }

    // The end and the skip of every conversation asked for, until no new
    // one turns up.
    void finishEveryConversation()
    {
        std::set<int> finished;
        for (bool grew = true; grew;) {
            grew = false;
            const std::set<int> asked = talks_.started;
            for (int id : asked) {
                if (!finished.insert(id).second) continue;
                grew = true;
                for (bool skip : {false, true}) {
                    ASSERT_NE(enterDay(true), nullptr);
                    if (skip)
                        stage_->skipConversation(id);
                    else
                        stage_->endConversation(id);
                    advanceFrames(kWaitFrames);
                }
            }
        }
    }

    // Every conversation asked for is in the day's dialogue; no picture or
    // sound asked for is missing.
    void expectEverythingAskedForInThePack()
    {
        ASSERT_FALSE(talks_.started.empty());
        eng::RefPtr<StageList::PlistRoot> dialogue(StageList::PlistRoot::create(day_ + 1));
        ASSERT_TRUE(dialogue);
        for (int id : talks_.started) EXPECT_GT(dialogue->getConversationData(id).count(), 0) << "conversation " << id;
        EXPECT_THAT(missingPictures(), ::testing::IsEmpty());
        EXPECT_THAT(unfoundSounds(), ::testing::IsEmpty());
    }

    // Sound files the game asked the audio engine for that the search
    // paths do not find.
    std::set<std::string> unfoundSounds()
    {
        std::set<std::string> unfound;
        for (const auto& call : audio().calls()) {
            const bool namesFile = call.name.rfind("play", 0) == 0 || call.name.rfind("preload", 0) == 0;
            if (namesFile && !call.args.empty() && eng::FileUtils::instance().fullPathForFilename(call.args[0]).empty())
                unfound.insert(call.args[0]);
        }
        return unfound;
    }

    StageLayer::_WeekDays day_;
    StageLayer::_WeekDays otherWeekday_;
    std::vector<int> menus_;
    Day* stage_ = nullptr;  // owned by the running scene
    DayTalkRecorder talks_;
};

// The player who tries everything a day's views offer through the
// hot-spot menus `menus`.
template <class Stage>
class DayPlayer {
public:
    using Day = DayUnderTest<Stage>;
    using Frames = std::function<void(int frames)>;

    DayPlayer(Day* stage, ItemLayer* items, const DayViews& views, std::vector<int> menus, PlayState state,
              Frames advance)
        : stage_(stage),
          items_(items),
          views_(views),
          menus_(std::move(menus)),
          state_(std::move(state)),
          advance_(std::move(advance))
    {
    }

    // Every hot spot of every view, with each held item selected and with none.
    void tapEveryHotSpot()
    {
        for (const View& view : allViews()) {
            if (view.closeUp && isTablet(view.index)) continue;
            reset();
            open(view);
            const std::vector<int> tags = hotSpotTags();
            for (int selected : selections()) {
                for (int tag : tags) {
                    reset();
                    open(view);
                    select(selected);
                    tap(tag);
                }
            }
        }
    }

    // Every held item's frame: opened, each item selected (or none), its
    // picture and inner item tapped, closed.
    void handleEveryItem()
    {
        for (const PackHeldItem& shown : state_.held) {
            for (int selected : selections()) {
                reset();
                items_->showItemFrame(shown.index, true, false);
                select(selected);
                items_->tapItem(nullptr);
                items_->tapItemItem(nullptr);
                items_->tapItemFrameClose(nullptr, false);
            }
        }
    }

    // Every toggle of every view turned `steps` steps, one at a time, as
    // taps turn them.
    void turnEveryToggle(int steps)
    {
        for (const View& view : allViews()) {
            reset();
            open(view);
            for (int menuTag : menus_) {
                eng::Menu* menu = StageLayer::getMenu(currentView(), menuTag);
                if (!menu) continue;
                std::vector<eng::RefPtr<eng::MenuItemToggle>> toggles;
                for (eng::Node* child : menu->getChildren())
                    if (auto* toggle = dynamic_cast<eng::MenuItemToggle*>(child)) toggles.emplace_back(toggle);
                for (auto& toggle : toggles)
                    for (int step = 0; step < steps && toggle->getParent(); ++step) toggle->activate();
            }
        }
    }

    // Every dial panel, opened from every scene: each wheel turned once
    // round, then set to its answer, its bad answer and a wrong number.
    void workEveryDial()
    {
        if constexpr (std::is_base_of_v<DialLockStageLayer, Stage>) {
            for (int closeUp : views_.closeUps) {
                for (int scene : views_.scenes) {
                    if (!openDial(scene, closeUp)) continue;
                    const int wheels = dialWheels();
                    for (int wheel = 0; wheel < wheels; ++wheel)
                        for (int step = 0; step < 10; ++step) turnUp(wheel, wheels);
                    std::vector<int> settings{stage_->getDialAnswer(), (stage_->getDialAnswer() + 1) % power(wheels)};
                    if (stage_->getDialBadAnswer() >= 0) settings.push_back(stage_->getDialBadAnswer());
                    for (int setting : settings) {
                        if (!openDial(scene, closeUp)) break;
                        const std::vector<int> digits = DialLockStageLayer::splitDialNumber(setting, wheels);
                        for (int wheel = 0; wheel < wheels; ++wheel)
                            for (int step = 0; step < digits[static_cast<std::size_t>(wheel)]; ++step)
                                turnUp(wheel, wheels);
                        stage_->tapDialOK();
                    }
                }
            }
        }
    }

    // The tablet with each of its answers and a wrong entry.
    void typeOnEveryTablet()
    {
        for (int closeUp : views_.closeUps) {
            if (!isTablet(closeUp)) continue;
            std::vector<std::vector<int>> entries{symbols(stage_->getTabletAnswer()),
                                                  symbols(stage_->getTabletEventAnswer()),
                                                  symbols(stage_->getTabletBadEndingAnswer())};
            const std::vector<int> keys = symbols(stage_->getTabletKeys());
            if (!keys.empty()) entries.push_back({keys.front()});
            for (const std::vector<int>& entry : entries) {
                // An answer holding a symbol the tablet has no key for (a day
                // whose answer is "none") cannot be typed: no player tries it.
                const bool typeable = std::all_of(entry.begin(), entry.end(), [&keys](int symbol) {
                    return std::find(keys.begin(), keys.end(), symbol) != keys.end();
                });
                if (!typeable) continue;
                reset();
                stage_->addPickUpLayer(closeUp);
                for (int symbol : entry) pressTabletKey(symbol);
                pressTabletKey(kTabletEnterKey);
            }
        }
    }

    // The close-up `closeUp` opened from the state, then `play` on the
    // stage: what a day's close-up takes beyond taps (Thursday's drags).
    void playInCloseUp(int closeUp, const std::function<void(Stage*)>& play)
    {
        reset();
        open({true, closeUp});
        play(stage_);
    }

private:
    struct View {
        bool closeUp;
        int index;
    };

    std::vector<View> allViews() const
    {
        std::vector<View> out;
        for (int scene : views_.scenes) out.push_back({false, scene});
        for (int closeUp : views_.closeUps) out.push_back({true, closeUp});
        return out;
    }

    std::vector<int> selections() const
    {
        std::vector<int> out{0};
        for (const PackHeldItem& item : state_.held) out.push_back(item.index);
        return out;
    }

    // Back to the state, a frame after the last try: no close-up, no
    // frame, no selection, the held items in their statuses, the flags.
    void reset()
    {
        stage_->tapPickUpClose(nullptr);
        if (items_->getShowItemId() > 0) items_->showItemFrame(items_->getShowItemId(), false, false);
        advance_(1);
        waitForClosingFrame();
        std::vector<int> extra;
        for (const auto& entry : *items_->getItems()) {
            const int index = std::stoi(entry.key);
            if (std::none_of(state_.held.begin(), state_.held.end(),
                             [&](const PackHeldItem& h) { return h.index == index; }))
                extra.push_back(index);
        }
        for (int index : extra) items_->removeItem(index);
        for (const PackHeldItem& held : state_.held) {
            ItemInfo* item = items_->getItemInfo(held.index);
            if (!item) {
                eng::RefPtr<ItemInfo> record(ItemInfo::create(held.index, held.status));
                items_->addItem(record.get(), false, false);
            } else if (item->getStatus() != held.status) {
                items_->changeItemStatus(held.index, held.status);
            }
        }
        items_->clearSelectedItem();
        stage_->restoreFlags(state_.events, state_.itemBits);
    }

    // A frame the stage closed (closeItem) slides back for a while, and no
    // frame opens before it is gone.
    void waitForClosingFrame()
    {
        const auto closing = [this] {
            for (const auto& entry : *items_->getItems())
                if (items_->getLargePicture(std::stoi(entry.key))) return true;
            return std::any_of(state_.held.begin(), state_.held.end(),
                               [this](const PackHeldItem& h) { return items_->getLargePicture(h.index) != nullptr; });
        };
        for (int frame = 0; frame < kFrameCloseFrames && closing(); ++frame) advance_(1);
    }

    void open(const View& view)
    {
        if (view.closeUp)
            stage_->addPickUpLayer(view.index);
        else
            stage_->moveScene(static_cast<_SceneIndexs>(view.index), false);
    }

    eng::Node* currentView() const
    {
        if (ModalLayer* closeUp = stage_->getSubScene()) return closeUp;
        return stage_->getMainScene();
    }

    std::vector<int> hotSpotTags() const
    {
        std::vector<int> tags;
        for (int menuTag : menus_)
            if (eng::Menu* menu = StageLayer::getMenu(currentView(), menuTag))
                for (eng::Node* item : menu->getChildren()) tags.push_back(item->getTag());
        return tags;
    }

    void tap(int tag)
    {
        for (int menuTag : menus_) {
            if (eng::MenuItem* item = StageLayer::getMenuItem(currentView(), menuTag, tag)) {
                stage_->tapSceneTopMenuTap(item);
                return;
            }
        }
    }

    void select(int index)
    {
        if (index <= 0) return;
        if (eng::MenuItem* icon = items_->getIconItem(index)) icon->activate();
    }

    bool isTablet(int closeUp)
    {
        reset();
        stage_->addPickUpLayer(closeUp);
        return StageLayer::getMenu(stage_->getSubScene(), StageLayer::kTabletMenuTag) != nullptr;
    }

    eng::Node* dialPanel() const
    {
        ModalLayer* closeUp = stage_->getSubScene();
        return closeUp ? closeUp->getChildByTag(DialLockStageLayer::kDialPanelTag) : nullptr;
    }

    bool openDial(int scene, int closeUp)
    {
        reset();
        stage_->moveScene(static_cast<_SceneIndexs>(scene), false);
        stage_->addPickUpLayer(closeUp);
        return dialPanel() != nullptr;
    }

    // A panel has three wheels or four.
    int dialWheels() const { return dialPanel()->getChildByTag(DialLockStageLayer::kDialDigitTag + 3) ? 4 : 3; }

    static int power(int wheels)
    {
        int value = 1;
        for (int i = 0; i < wheels; ++i) value *= 10;
        return value;
    }

    void turnUp(int wheel, int wheels)
    {
        eng::RefPtr<eng::MenuItem> button(eng::MenuItem::create(nullptr));
        button->setTag(DialLockStageLayer::kDialUpTag + wheel);
        if (wheels == 3)
            stage_->tapDial3KeyUp(button.get());
        else
            stage_->tapDialKeyUp(button.get());
    }

    static std::vector<int> symbols(eng::Array* list)
    {
        std::vector<int> out;
        if (!list) return out;
        for (std::size_t i = 0; i < list->count(); ++i)
            if (auto* number = dynamic_cast<eng::Integer*>(list->objectAtIndex(i))) out.push_back(number->getValue());
        return out;
    }

    // The key with that tag on the open tablet: a player can press no other.
    void pressTabletKey(int tag)
    {
        eng::MenuItem* key = StageLayer::getMenuItem(stage_->getSubScene(), StageLayer::kTabletMenuTag, tag);
        if (!key) {
            ADD_FAILURE() << "the tablet has no key " << tag;
            return;
        }
        stage_->tapSubSceneTablet(key);
    }

    Day* stage_;
    ItemLayer* items_;
    const DayViews& views_;
    std::vector<int> menus_;
    PlayState state_;
    Frames advance_;
};

}  // namespace pack_test
