// Monday over the pack, in a real game scene (DayPackFixture.h): its item
// pictures for every status the item table names, and a player who tries
// every hot spot, item, dial and tablet entry under many states of its
// flags. Whatever the stage asks for on the way must be in the pack.
#include "pack/DayPackFixture.h"
#include "stage/days/Stage1Layer.h"

namespace pack_test {
namespace {

// Monday's event bits are 0 to kEventSecretSeen.
constexpr int kMondayEventBits = Stage1Layer::kEventSecretSeen + 1;

class MondayTest : public DayPackFixture<Stage1Layer> {
protected:
    MondayTest() : DayPackFixture(StageLayer::kMonday, StageLayer::kThursday) {}

    DayPlayer<Stage1Layer> player(const PlayState& state)
    {
        return {stage_,  items(),
                views(), {StageLayer::kSceneMenuTag, Stage1Layer::kMondayMenuTag, Stage1Layer::kMondayBlinkMenuTag},
                state,   advancer()};
    }
};

TEST_F(MondayTest, EveryItemOfTheDayHasItsPicturesForEveryStatus)
{
    expectEveryItemPicture();
}

TEST_F(MondayTest, WhatAPlayerCanMakeTheDayAskForIsInThePack)
{
    ASSERT_EQ(views().day, StageLayer::kMonday);
    ASSERT_NE(enterDay(false), nullptr);
    const std::vector<DayItem> items = dayItems();
    ASSERT_FALSE(items.empty());
    std::size_t mostStatuses = 0;
    for (const DayItem& item : items) mostStatuses = std::max(mostStatuses, item.statuses.size());

    playEveryStoryEntry({
        [](Stage1Layer* day) { day->prologue(); },
        [](Stage1Layer* day) { day->gameStart(); },
        [](Stage1Layer* day) { day->gameResume(); },
        [](Stage1Layer* day) { day->skipPrologue(); },
        [](Stage1Layer* day) { day->epilogue(); },
        [](Stage1Layer* day) { day->badClear(); },
        [](Stage1Layer* day) { day->ending(); },
    });

    // Hot spots, dials and the tablet (on the day's own weekday and on
    // another) under each event state, every item held and obtained.
    for (int events : eventStates(kMondayEventBits)) {
        for (int weekday : {static_cast<int>(StageLayer::kMonday), static_cast<int>(StageLayer::kThursday)}) {
            LaunchSettings::current().weekday = weekday;
            const PlayState state{events, kAllBits, heldInStatus(items, 0)};
            ASSERT_NE(enterDay(true, state), nullptr);
            DayPlayer<Stage1Layer> monday = player(state);
            monday.typeOnEveryTablet();
            if (weekday == StageLayer::kThursday) {
                monday.tapEveryHotSpot();
                monday.workEveryDial();
            }
            advanceFrames(kWaitFrames);
        }
    }
    LaunchSettings::current().weekday = StageLayer::kThursday;

    // The items' frames in each of their statuses, before and after their
    // first closing.
    for (int events : eventStates(kMondayEventBits)) {
        for (int itemBits : {0, kAllBits}) {
            for (std::size_t n = 0; n < mostStatuses; ++n) {
                const PlayState state{events, itemBits, heldInStatus(items, n)};
                ASSERT_NE(enterDay(true, state), nullptr);
                player(state).handleEveryItem();
                advanceFrames(kWaitFrames);
            }
        }
    }

    finishEveryConversation();
    expectEverythingAskedForInThePack();
}

}  // namespace
}  // namespace pack_test
