// The runner's game invariants over the real Thursday stage: each holds in
// play, and each fails on the state it is there to catch, set up directly
// (not through the game's own faults, which get mended).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/director/Director.h"
#include "runner/DebugOverlay.h"
#include "desktop/GameInvariants.h"
#include "runner/Invariants.h"
#include "save/PrivateUserDefault.h"
#include "stage_thursday/ThursdayFixture.h"

namespace {

using S = Stage4Layer;

class ThursdayInvariantTest : public ThursdayFixture {
protected:
    void SetUp() override
    {
        ThursdayFixture::SetUp();
        registerGameInvariants();
    }
    void TearDown() override
    {
        sw::runner::clearInvariants();
        sw::runner::setScreenNamer(nullptr);
        sw::runner::setScreenExit(nullptr);
        ThursdayFixture::TearDown();
    }
    static std::string frameFailure(double seconds = 1.0 / 60)
    {
        std::string failure;
        sw::runner::checkFrame(seconds, failure);
        return failure;
    }
};

TEST_F(ThursdayInvariantTest, AShoeLeftOffTheRackIsCaughtOnceNoDragRuns)
{
    ASSERT_TRUE(openRack({S::kEventCoverOpened}));
    EXPECT_EQ(frameFailure(), "");
    dragShoe(138, {260, 250});  // onto a place
    EXPECT_EQ(frameFailure(), "");
    dragShoe(136, {160, 40});   // dropped outside: back where it lay
    EXPECT_EQ(frameFailure(), "");

    // While a finger drags, a shoe may be anywhere.
    touchDown(startOf(137));
    touchMoveTo({160, 40});
    EXPECT_EQ(frameFailure(), "");
    touchUp({160, 40});
    // A shoe resting where no drag ends.
    shoe(140)->setPosition({150, 60});
    EXPECT_EQ(frameFailure(), "shoes at rest in their places: shoe 140 rests at (150, 60), neither on a place nor "
                              "where a shoe lay");
}

TEST_F(ThursdayInvariantTest, ARackThatCountsAsSortedShowsEveryShoeOnItsPlace)
{
    ASSERT_TRUE(openRack({S::kEventCoverOpened, S::kEventShoesSorted}));
    EXPECT_EQ(frameFailure(), "");
    // Two shoes swapped: each on a place, neither on its own.
    const eng::Point first = shoe(136)->getPosition(), second = shoe(141)->getPosition();
    shoe(136)->setPosition(second);
    shoe(141)->setPosition(first);
    EXPECT_NE(frameFailure().find("shoes at rest in their places: the rack counts as sorted while shoe 136 rests at"),
              std::string::npos)
        << frameFailure();
}

TEST_F(ThursdayInvariantTest, TheSavedDayMayNotHoldAPlacedItemInTheItemBox)
{
    ASSERT_TRUE(openRack({S::kEventCoverOpened}));
    ASSERT_EQ(frameFailure(), "");
    // Friday's watch (item 22) in the drawer (event bit 8) and in slot 1.
    PrivateUserDefault::setCurrentStageIndex(StageLayer::kFriday);
    PrivateUserDefault::setCurrentStageEventFlag(1 << 8);
    PrivateUserDefault::setCurrentItemCount(2);
    PrivateUserDefault::setCurrentItemInfo_Id(0, 3);
    PrivateUserDefault::setCurrentItemInfo_Id(1, 22);
    EXPECT_EQ(frameFailure(),
              "saved item held and placed: item 22 saved in the item box and in the world (event bit 8)");
    PrivateUserDefault::setCurrentStageEventFlag(0);
    EXPECT_EQ(frameFailure(), "");
}

TEST_F(ThursdayInvariantTest, NoWayForwardFor30SecondsIsCaught)
{
    ASSERT_TRUE(openRack({S::kEventCoverOpened}));
    EXPECT_EQ(frameFailure(29), "");
    EXPECT_EQ(frameFailure(29), "");  // a live shoe rack: the count starts again
    // Nothing takes a touch: the dispatcher off, as in a stall.
    eng::Director::instance().getTouchDispatcher().setDispatchEvents(false);
    EXPECT_EQ(frameFailure(20), "");
    EXPECT_NE(frameFailure(11).find("a way forward: nothing to tap"), std::string::npos);
    eng::Director::instance().getTouchDispatcher().setDispatchEvents(true);
    EXPECT_EQ(frameFailure(), "");
}

TEST_F(ThursdayInvariantTest, ATouchOnAHotSpotUnderTheCurtainIsCaught)
{
    ASSERT_TRUE(openRack({S::kEventCoverOpened}));
    eng::Node* curtain = stage()->getBlackOutLayer();
    ASSERT_NE(curtain, nullptr);
    // A button of the open close-up (a child of the stage).
    std::optional<eng::Vec2> button;
    for (const sw::runner::TouchTarget& target : sw::runner::touchTargets(eng::Director::instance().getRunningScene()))
        if (target.menuItem && !button) button = eng::Vec2{target.box.midX(), target.box.midY()};
    ASSERT_TRUE(button);
    const eng::Vec2 at = *button;
    std::string failure;
    EXPECT_TRUE(sw::runner::checkTouch(at, failure)) << failure;
    curtain->setVisible(true);
    curtain->setOpacity(0);  // shown but clear: open
    EXPECT_TRUE(sw::runner::checkTouch(at, failure)) << failure;
    curtain->setOpacity(120);
    EXPECT_FALSE(sw::runner::checkTouch(at, failure));
    EXPECT_NE(failure.find("no tap under a curtain: a tap at"), std::string::npos) << failure;
    curtain->setVisible(false);
}

}  // namespace
