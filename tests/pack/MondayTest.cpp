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
    MondayTest()
        : DayPackFixture(StageLayer::kMonday, StageLayer::kThursday,
                         {StageLayer::kSceneMenuTag, Stage1Layer::kMondayMenuTag, Stage1Layer::kMondayBlinkMenuTag})
    {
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
    ASSERT_FALSE(dayItems().empty());

    playEveryStoryEntry({
        [](Stage1Layer* day) { day->prologue(); },
        [](Stage1Layer* day) { day->gameStart(); },
        [](Stage1Layer* day) { day->gameResume(); },
        [](Stage1Layer* day) { day->skipPrologue(); },
        [](Stage1Layer* day) { day->epilogue(); },
        [](Stage1Layer* day) { day->badClear(); },
        [](Stage1Layer* day) { day->ending(); },
    });
    // The tablet on both weekdays; hot spots and dials on the other one.
    tryEveryEventState(kMondayEventBits, [](DayPlayer<Stage1Layer>& monday, bool ownWeekday) {
        monday.typeOnEveryTablet();
        if (ownWeekday) return;
        monday.tapEveryHotSpot();
        monday.workEveryDial();
    });
    handleEveryItemInEveryState(kMondayEventBits);
    finishEveryConversation();
    expectEverythingAskedForInThePack();
}

}  // namespace
}  // namespace pack_test
