// The day fixture's taps fail where a player's finger could not do what the
// test asks: a spot of another view, a hidden spot, one under another hot
// spot, one while the stage takes no touches, a tablet key that is not
// there. Shown on Monday's room.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "item/ItemLayer.h"
#include "stage_monday/MondayFixture.h"

namespace {

using S = Stage1Layer;

class PlayerTapTest : public MondayFixture {
protected:
    void SetUp() override
    {
        MondayFixture::SetUp();
        current = this;
    }
    void TearDown() override
    {
        current = nullptr;
        MondayFixture::TearDown();
    }
    // The failure macros take no members of the test; these reach it.
    static void tap(int tag) { current->tapHotSpot(tag); }
    static void enter(const std::vector<int>& symbols) { current->enterOnTablet(symbols); }

    static PlayerTapTest* current;
};

PlayerTapTest* PlayerTapTest::current = nullptr;

TEST_F(PlayerTapTest, ASpotOfAnotherViewIsNotThere)
{
    ASSERT_TRUE(continueDay({}));
    EXPECT_FATAL_FAILURE(tap(20), "the open view has no hot spot 20");
    EXPECT_EQ(lastTalk(), 0);

    openView(false, 1);
    tapHotSpot(20);
    EXPECT_EQ(lastTalk(), 1250) << "the calendar in its own view";
}

TEST_F(PlayerTapTest, TheRoomBehindAnOpenCloseUpIsNotThere)
{
    ASSERT_TRUE(continueDay({}));
    stage()->addPickUpLayer(1);
    EXPECT_FATAL_FAILURE(tap(4), "the open view has no hot spot 4");
    EXPECT_EQ(stage()->getPickupIndex(), 1);
}

TEST_F(PlayerTapTest, TheLockUnderTheSheetIsHiddenUntilTheSheetSlides)
{
    ASSERT_TRUE(continueDay({}));
    stage()->addPickUpLayer(14);
    EXPECT_FATAL_FAILURE(tap(50), "hot spot 50 is hidden");
    EXPECT_EQ(stage()->getPickupIndex(), 14);

    tapHotSpot(51);
    tapHotSpot(50);
    EXPECT_EQ(stage()->getPickupIndex(), 15);
}

TEST_F(PlayerTapTest, TheLockUnderTheWaitingKeysLightGivesTheKey)
{
    ASSERT_TRUE(continueDay({S::kEventSheetDialOpened}));
    stage()->addPickUpLayer(14);
    tapHotSpot(51);
    EXPECT_NONFATAL_FAILURE(tap(50), "hot spot 50 is covered");
    EXPECT_NE(items()->getItemInfo(1), nullptr) << "the light over the lock took the finger";
}

TEST_F(PlayerTapTest, NothingIsTappedWhileALineWaits)
{
    ASSERT_TRUE(continueDay({S::kEventDoorOpened}));
    stage()->addPickUpLayer(4);
    dialAndPressOK(7085);
    ASSERT_EQ(stage()->getPickupIndex(), 3);
    EXPECT_FATAL_FAILURE(tap(6), "hot spot 6 takes no touches now");
    play(0.6f);
    EXPECT_EQ(lastTalk(), 5250);
}

TEST_F(PlayerTapTest, ATabletKeyMustBeOnTheTablet)
{
    ASSERT_TRUE(continueDay({}));
    stage()->addPickUpLayer(6);
    EXPECT_FATAL_FAILURE(enter({1}), "the tablet has no key 1");
    EXPECT_EQ(stage()->getTabletInput()->count(), 0u);
}

}  // namespace
