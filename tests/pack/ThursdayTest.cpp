// Thursday over the pack, in a real game scene (DayPackFixture.h): its item
// pictures (both faces of the frame), and a player who tries every hot spot
// of the apartment, the safe's dial, the shoe rack's drags and every item
// under many states of its flags, on a Thursday and on another day.
// Whatever the stage asks for on the way must be in the pack.
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Platform.h"
#include "pack/DayPackFixture.h"
#include "stage/days/ShoeRack.h"
#include "stage/days/Stage4Layer.h"

namespace pack_test {
namespace {

constexpr int kThursdayEventBits = Stage4Layer::kEventSecretSeen + 1;
constexpr int kShoeCloseUp = 24;
constexpr int kFinger = 1;
// Above the rack's places: a drop there puts the shoe back.
constexpr float kAboveTheRack = -50;

ShoeRack shoeRack()
{
    eng::Platform* platform = eng::Director::instance().getPlatform();
    return ShoeRack(eng::Director::instance().getWinSize(),
                    platform && platform->targetPlatform() == eng::TargetPlatform::IPad);
}

// A finger down on the shoe, moved to `to` and lifted there, through the
// touch dispatcher: while the cover is closed, it takes the touch.
void dragShoe(Stage4Layer* day, int tag, eng::Point to)
{
    ModalLayer* closeUp = day->getSubScene();
    eng::Node* shoe = closeUp ? closeUp->getChildByTag(tag) : nullptr;
    if (!shoe) return;
    eng::TouchDispatcher& touches = eng::Director::instance().getTouchDispatcher();
    touches.touchBegan(kFinger, shoe->getPosition());
    touches.touchMoved(kFinger, to);
    touches.touchEnded(kFinger, to);
}

// A drop on another shoe's place, one above the rack, then every shoe
// onto its own place.
void sortTheShoes(Stage4Layer* day)
{
    const ShoeRack rack = shoeRack();
    dragShoe(day, ShoeRack::solutionShoe(1), rack.point(0));
    dragShoe(day, ShoeRack::solutionShoe(2),
             {rack.point(2).x, eng::Director::instance().getWinSize().height + kAboveTheRack});
    for (int place = 0; place < ShoeRack::kPlaces; ++place)
        dragShoe(day, ShoeRack::solutionShoe(place), rack.point(place));
}

class ThursdayTest : public DayPackFixture<Stage4Layer> {
protected:
    ThursdayTest()
        : DayPackFixture(StageLayer::kThursday, StageLayer::kFriday,
                         {StageLayer::kSceneMenuTag, Stage4Layer::kThursdayMenuTag})
    {
    }
};

TEST_F(ThursdayTest, EveryItemOfTheDayHasItsPicturesForEveryStatus)
{
    expectEveryItemPicture();
}

TEST_F(ThursdayTest, WhatAPlayerCanMakeTheDayAskForIsInThePack)
{
    ASSERT_EQ(views().day, StageLayer::kThursday);
    ASSERT_NE(enterDay(false), nullptr);
    ASSERT_FALSE(dayItems().empty());

    playEveryStoryEntry({
        [](Stage4Layer* day) { day->prologue(); },
        [](Stage4Layer* day) { day->gameStart(); },
        [](Stage4Layer* day) { day->gameResume(); },
        [](Stage4Layer* day) { day->skipPrologue(); },
        [](Stage4Layer* day) { day->epilogue(); },
        [](Stage4Layer* day) { day->badClear(); },
    });
    // The peephole answers by the weekday: everything on both.
    tryEveryEventState(kThursdayEventBits, [](DayPlayer<Stage4Layer>& thursday, bool) {
        thursday.tapEveryHotSpot();
        thursday.workEveryDial();
        thursday.playInCloseUp(kShoeCloseUp, sortTheShoes);
    });
    // The rack was sorted by the drags, and touched once sorted.
    EXPECT_THAT(talks_.started, ::testing::IsSupersetOf({4031, 4032}));
    handleEveryItemInEveryState(kThursdayEventBits);
    finishEveryConversation();
    expectEverythingAskedForInThePack();
}

}  // namespace
}  // namespace pack_test
