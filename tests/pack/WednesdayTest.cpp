// Wednesday over the pack, in a real game scene (DayPackFixture.h): its item
// pictures (every variant of the shop's items), and a player who tries
// every hot spot of the room and the shop, the small lock's dial and every
// item under many states of its flags, on a Wednesday and on another day.
// Whatever the stage asks for on the way must be in the pack.
#include "pack/DayPackFixture.h"
#include "stage/days/Stage3Layer.h"

namespace pack_test {
namespace {

constexpr int kWednesdayEventBits = Stage3Layer::kEventDoorTried + 1;

class WednesdayTest : public DayPackFixture<Stage3Layer> {
protected:
    WednesdayTest()
        : DayPackFixture(StageLayer::kWednesday, StageLayer::kThursday,
                         {StageLayer::kSceneMenuTag, Stage3Layer::kWednesdayMenuTag,
                          Stage3Layer::kWednesdayBlinkMenuTag})
    {
    }
};

TEST_F(WednesdayTest, EveryItemOfTheDayHasItsPicturesForEveryStatus)
{
    expectEveryItemPicture();
}

TEST_F(WednesdayTest, WhatAPlayerCanMakeTheDayAskForIsInThePack)
{
    ASSERT_EQ(views().day, StageLayer::kWednesday);
    ASSERT_NE(enterDay(false), nullptr);
    ASSERT_FALSE(dayItems().empty());

    playEveryStoryEntry({
        [](Stage3Layer* day) { day->prologue(); },
        [](Stage3Layer* day) { day->gameStart(); },
        [](Stage3Layer* day) { day->gameResume(); },
        [](Stage3Layer* day) { day->skipPrologue(); },
        [](Stage3Layer* day) { day->epilogue(); },
        [](Stage3Layer* day) { day->badClear(); },
        [](Stage3Layer* day) { day->tutorial(); },
    });
    // The travel magazine answers by the weekday: the hot spots on both,
    // the dial on the other one.
    tryEveryEventState(kWednesdayEventBits, [](DayPlayer<Stage3Layer>& wednesday, bool ownWeekday) {
        wednesday.tapEveryHotSpot();
        if (!ownWeekday) wednesday.workEveryDial();
    });
    handleEveryItemInEveryState(kWednesdayEventBits);
    finishEveryConversation();
    expectEverythingAskedForInThePack();
}

}  // namespace
}  // namespace pack_test
