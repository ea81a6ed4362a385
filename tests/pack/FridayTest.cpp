// Friday over the pack, in a real game scene (DayPackFixture.h): its item
// pictures for every status, and a player who tries every hot spot, item,
// dial, the lamp and the tablet under many states of its flags, on a Friday
// and on another day, and plays the finale's chain through to its end.
// Whatever the stage asks for on the way must be in the pack.
#include "pack/DayPackFixture.h"
#include "stage/days/Stage5Layer.h"

namespace pack_test {
namespace {

constexpr int kFridayEventBits = Stage5Layer::kEventSecretSeen + 1;

class FridayTest : public DayPackFixture<Stage5Layer> {
protected:
    FridayTest()
        : DayPackFixture(StageLayer::kFriday, StageLayer::kMonday,
                         {StageLayer::kSceneMenuTag, Stage5Layer::kFridayMenuTag, Stage5Layer::kFridayBlinkMenuTag})
    {
    }
};

TEST_F(FridayTest, EveryItemOfTheDayHasItsPicturesForEveryStatus)
{
    expectEveryItemPicture();
}

TEST_F(FridayTest, WhatAPlayerCanMakeTheDayAskForIsInThePack)
{
    ASSERT_EQ(views().day, StageLayer::kFriday);
    ASSERT_NE(enterDay(false), nullptr);
    ASSERT_FALSE(dayItems().empty());

    playEveryStoryEntry({
        [](Stage5Layer* day) { day->prologue(); },
        [](Stage5Layer* day) { day->gameStart(); },
        [](Stage5Layer* day) { day->gameResume(); },
        [](Stage5Layer* day) { day->skipPrologue(); },
        [](Stage5Layer* day) { day->epilogue(); },
        [](Stage5Layer* day) { day->badClear(); },
        [](Stage5Layer* day) { day->ending(); },
    });
    tryEveryEventState(kFridayEventBits, [](DayPlayer<Stage5Layer>& friday, bool) {
        friday.typeOnEveryTablet();
        friday.tapEveryHotSpot();
        friday.workEveryDial();
    });
    handleEveryItemInEveryState(kFridayEventBits);
    finishEveryConversation();
    // The voice heard leads into the finale; each of its lines leads to the next.
    EXPECT_THAT(talks_.started, ::testing::IsSupersetOf({1212, 6001, 6002, 6101, 6003, 6004, 6005, 6102, 6006}));
    expectEverythingAskedForInThePack();
}

}  // namespace
}  // namespace pack_test
