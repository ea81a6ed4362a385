// Tuesday over the pack, in a real game scene (DayPackFixture.h): its item
// pictures (both faces of the books), and a player who tries every hot
// spot, the box's wheels and every item under many states of its flags,
// on a Tuesday and on another day. Whatever the stage asks for on the way
// must be in the pack.
#include "pack/DayPackFixture.h"
#include "stage/days/Stage2Layer.h"

namespace pack_test {
namespace {

constexpr int kTuesdayEventBits = Stage2Layer::kEventSecretSeen + 1;
// Each wheel of the box turned to the last of its six symbols, one step
// at a time: every turn clicks, and the last one opens the box (5, 5, 5, 5).
constexpr int kWheelTurns = 5;

class TuesdayTest : public DayPackFixture<Stage2Layer> {
protected:
    TuesdayTest() : DayPackFixture(StageLayer::kTuesday, StageLayer::kThursday) {}

    DayPlayer<Stage2Layer> player(const PlayState& state)
    {
        return {stage_, items(), views(), {StageLayer::kSceneMenuTag, Stage2Layer::kTuesdayMenuTag}, state, advancer()};
    }
};

TEST_F(TuesdayTest, EveryItemOfTheDayHasItsPicturesForEveryStatus)
{
    expectEveryItemPicture();
}

TEST_F(TuesdayTest, WhatAPlayerCanMakeTheDayAskForIsInThePack)
{
    ASSERT_EQ(views().day, StageLayer::kTuesday);
    ASSERT_NE(enterDay(false), nullptr);
    const std::vector<DayItem> items = dayItems();
    ASSERT_FALSE(items.empty());

    playEveryStoryEntry({
        [](Stage2Layer* day) { day->prologue(); },
        [](Stage2Layer* day) { day->gameStart(); },
        [](Stage2Layer* day) { day->gameResume(); },
        [](Stage2Layer* day) { day->skipPrologue(); },
        [](Stage2Layer* day) { day->epilogue(); },
        [](Stage2Layer* day) { day->badClear(); },
    });

    for (int events : eventStates(kTuesdayEventBits)) {
        for (int weekday : {static_cast<int>(StageLayer::kTuesday), static_cast<int>(StageLayer::kThursday)}) {
            LaunchSettings::current().weekday = weekday;
            const PlayState state{events, kAllBits, heldInStatus(items, 0)};
            ASSERT_NE(enterDay(true, state), nullptr);
            DayPlayer<Stage2Layer> tuesday = player(state);
            tuesday.tapEveryHotSpot();
            tuesday.turnEveryToggle(kWheelTurns);
            advanceFrames(kWaitFrames);
        }
    }
    LaunchSettings::current().weekday = StageLayer::kThursday;

    // The items' frames before and after their first closing (the books
    // turned over on the way).
    for (int events : eventStates(kTuesdayEventBits)) {
        for (int itemBits : {0, kAllBits}) {
            const PlayState state{events, itemBits, heldInStatus(items, 0)};
            ASSERT_NE(enterDay(true, state), nullptr);
            player(state).handleEveryItem();
            advanceFrames(kWaitFrames);
        }
    }

    finishEveryConversation();
    expectEverythingAskedForInThePack();
}

}  // namespace
}  // namespace pack_test
