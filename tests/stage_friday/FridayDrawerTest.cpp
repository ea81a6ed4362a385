// Friday's drawer wait on the wall clock: the watch put into the drawer,
// the drawer opened again after so many seconds (or with the clock set
// back, the watch taken back, a game continued meanwhile).
#include <gtest/gtest.h>

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/GameLayer.h"
#include "item/ItemLayer.h"
#include "save/PrivateUserDefault.h"
#include "stage_friday/FridayFixture.h"
#include "support/CaseName.h"

namespace {

using friday_test::PrintTo;
using S = Stage5Layer;

struct WaitCase {
    const char* name;
    long long seconds;  // between putting the watch in and opening the drawer again
    bool over;
};

class DrawerWaitTest : public FridayFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(DrawerWaitTest, IsOverOnlyAfterMoreThanAMinute)
{
    const WaitCase& c = GetParam();
    ASSERT_TRUE(continueAtOpenDrawer());
    putWatchIntoDrawer();
    ASSERT_EQ(stage()->getDrawerPutTime(), clockNow());
    ASSERT_TRUE(hasEvent(S::kEventWatchInDrawer));
    moveClock(c.seconds);
    gameLayer()->clearStageData();

    reopenDrawer();
    play(0.6f);

    EXPECT_EQ(hasEvent(S::kEventDrawerWaitOver), c.over);
    EXPECT_EQ(PrivateUserDefault::getCurrentStageIndex() == StageLayer::kFriday, c.over) << "saved when over";
    EXPECT_EQ(lastTalk(), c.over ? 5230 : 0) << "the rooster scene";
    EXPECT_EQ(effectStarts("SE_Rooster.mp3"), c.over ? 1 : 0);
    // Within the minute the wait starts again from this opening.
    EXPECT_EQ(stage()->getDrawerPutTime(), c.over ? clockNow() - c.seconds : clockNow());
    EXPECT_EQ(hotSpot(29)->isVisible(), !c.over);
    EXPECT_EQ(hotSpot(30)->isVisible(), c.over);
}

INSTANTIATE_TEST_SUITE_P(Friday, DrawerWaitTest,
                         ::testing::Values(WaitCase{"AtOnce", 0, false}, WaitCase{"FiftyNineSeconds", 59, false},
                                           WaitCase{"ExactlySixtySeconds", 60, false},
                                           WaitCase{"SixtyOneSeconds", 61, true},
                                           WaitCase{"AnHour", 3600, true},
                                           WaitCase{"ClockSetBack", -3600, false}),
                         sw::test::CaseName());

// The save made as the watch goes in, before 5221 has ended, is what a kill
// during that line continues from.
TEST_F(DrawerWaitTest, TheWatchIsSavedInTheDrawerAndOutOfTheItemBoxTogether)
{
    ASSERT_TRUE(continueAtOpenDrawer());
    gameLayer()->clearStageData();
    selectItem(22);
    tapHotSpot(22);
    ASSERT_EQ(lastTalk(), 5221);
    EXPECT_TRUE(PrivateUserDefault::getCurrentStageEventFlag() & (1 << S::kEventWatchInDrawer));
    for (int slot = 0; slot < PrivateUserDefault::getCurrentItemCount(); ++slot)
        EXPECT_NE(PrivateUserDefault::getCurrentItemInfo_Id(slot), 22) << "slot " << slot;
}

TEST_F(DrawerWaitTest, EveryEarlyOpeningStartsTheMinuteAgain)
{
    ASSERT_TRUE(continueAtOpenDrawer());
    putWatchIntoDrawer();
    for (int opening = 0; opening < 3; ++opening) {
        moveClock(45);
        reopenDrawer();
        stage()->tapPickUpClose(nullptr);
    }
    EXPECT_FALSE(hasEvent(S::kEventDrawerWaitOver)) << "135 s in all, never 60 between two openings";
    moveClock(61);
    reopenDrawer();
    EXPECT_TRUE(hasEvent(S::kEventDrawerWaitOver));
}

TEST_F(DrawerWaitTest, WatchTakenBackStopsTheWaitAndPutBackStartsANewOne)
{
    ASSERT_TRUE(continueAtOpenDrawer());
    putWatchIntoDrawer();
    reopenDrawer();
    tapHotSpot(29);
    EXPECT_EQ(stage()->getDrawerPutTime(), 0);
    EXPECT_FALSE(hotSpot(29)->isVisible());
    ASSERT_EQ(items()->getShowItemId(), 22);
    // Closing its frame: out of the drawer for good, saved, no talk.
    gameLayer()->clearStageData();
    forgetTalks();
    items()->tapItemFrameClose(nullptr, false);
    EXPECT_FALSE(hasEvent(S::kEventWatchInDrawer));
    EXPECT_TRUE(talks().empty());
    EXPECT_EQ(PrivateUserDefault::getCurrentStageIndex(), StageLayer::kFriday);

    // With no watch in the drawer the clock counts nothing.
    stage()->tapPickUpClose(nullptr);
    moveClock(600);
    reopenDrawer();
    EXPECT_FALSE(hasEvent(S::kEventDrawerWaitOver));

    putWatchIntoDrawer();
    EXPECT_EQ(stage()->getDrawerPutTime(), clockNow());
    moveClock(61);
    reopenDrawer();
    EXPECT_TRUE(hasEvent(S::kEventDrawerWaitOver));
}

TEST_F(DrawerWaitTest, ContinuedGameStartsTheWaitAtTheResume)
{
    // Saved with the watch in the drawer: the time away does not count.
    ASSERT_TRUE(continueDay({S::kEventDrawerUnlocked, S::kEventWatchClosed, S::kEventWatchInDrawer}));
    EXPECT_EQ(stage()->getDrawerPutTime(), clockNow());
    moveClock(60);
    reopenDrawer();
    EXPECT_FALSE(hasEvent(S::kEventDrawerWaitOver));
    stage()->tapPickUpClose(nullptr);
    moveClock(61);
    reopenDrawer();
    EXPECT_TRUE(hasEvent(S::kEventDrawerWaitOver));
}

TEST_F(DrawerWaitTest, ContinuedAfterTheWaitStartsNone)
{
    ASSERT_TRUE(continueDay({S::kEventDrawerUnlocked, S::kEventWatchInDrawer, S::kEventDrawerWaitOver}));
    EXPECT_EQ(stage()->getDrawerPutTime(), 0);
}

TEST_F(DrawerWaitTest, RoosterPlaysAtEveryOpeningUntilItsSceneEnded)
{
    // Quit during 5230: the wait is over, the rooster has not crowed.
    ASSERT_TRUE(continueDay({S::kEventDrawerUnlocked, S::kEventWatchInDrawer, S::kEventDrawerWaitOver}));
    for (int opening = 0; opening < 2; ++opening) {
        forgetTalks();
        reopenDrawer();
        play(0.6f);
        EXPECT_EQ(lastTalk(), 5230);
        stage()->tapPickUpClose(nullptr);
    }
    reopenDrawer();
    play(0.6f);
    stage()->endConversation(5230);
    EXPECT_EQ(lastTalk(), 5231);
    stage()->endConversation(5231);
    EXPECT_TRUE(hasEvent(S::kEventRoosterPlayed));
    stage()->tapPickUpClose(nullptr);
    forgetTalks();
    reopenDrawer();
    play(0.6f);
    EXPECT_TRUE(talks().empty());
}

TEST_F(DrawerWaitTest, RoosterSceneKeepsTheDrawersTouchesOffUntilItEnds)
{
    ASSERT_TRUE(continueDay({S::kEventDrawerUnlocked, S::kEventWatchInDrawer, S::kEventDrawerWaitOver}));
    reopenDrawer();
    eng::Menu* menu = StageLayer::getMenu(stage()->getSubScene(), StageLayer::kSceneMenuTag);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isEnabled());
    play(0.6f);
    stage()->endConversation(5230);
    stage()->endConversation(5231);
    EXPECT_TRUE(menu->isEnabled());
}

}  // namespace
