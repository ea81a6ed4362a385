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
    TuesdayTest()
        : DayPackFixture(StageLayer::kTuesday, StageLayer::kThursday,
                         {StageLayer::kSceneMenuTag, Stage2Layer::kTuesdayMenuTag})
    {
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
    ASSERT_FALSE(dayItems().empty());

    playEveryStoryEntry({
        [](Stage2Layer* day) { day->prologue(); },
        [](Stage2Layer* day) { day->gameStart(); },
        [](Stage2Layer* day) { day->gameResume(); },
        [](Stage2Layer* day) { day->skipPrologue(); },
        [](Stage2Layer* day) { day->epilogue(); },
        [](Stage2Layer* day) { day->badClear(); },
    });
    // The photo answers by the weekday: everything on both.
    tryEveryEventState(kTuesdayEventBits, [](DayPlayer<Stage2Layer>& tuesday, bool) {
        tuesday.tapEveryHotSpot();
        tuesday.turnEveryToggle(kWheelTurns);
    });
    handleEveryItemInEveryState(kTuesdayEventBits);
    finishEveryConversation();
    expectEverythingAskedForInThePack();
}

}  // namespace
}  // namespace pack_test
