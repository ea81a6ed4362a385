// The shoe rack on the real stage (close-up 24, its cover open): drags sent
// through the engine's touch dispatcher as a finger sends them, the drop
// outside, the swap with an occupied place, the finished rack, a rack
// built already sorted, and the drags that must do nothing.
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "save/PrivateUserDefault.h"
#include "stage/days/ShoeRack.h"
#include "stage_thursday/ThursdayFixture.h"
#include "support/CaseName.h"

namespace {

using thursday_test::PrintTo;
using S = Stage4Layer;

constexpr int kSortedSprite = 135;
constexpr int kPhotoLight = 107;

class ThursdayShoeTest : public ThursdayFixture {
protected:
    // Built anew on each call from the current window height and used for its geometry alone:
    // point() gives the spot where a shoe rests on a place, placeAt() the place that holds a spot.
    ShoeRack rack() const { return ShoeRack({320, window()}, false); }
    void expectAt(int tag, eng::Point at)
    {
        // A fatal check inside a helper leaves only the helper, so a null shoe is never read, but
        // the calling test runs on with its next line.
        ASSERT_NE(shoe(tag), nullptr);
        EXPECT_FLOAT_EQ(shoe(tag)->getPosition().x, at.x) << "shoe " << tag;
        EXPECT_FLOAT_EQ(shoe(tag)->getPosition().y, at.y) << "shoe " << tag;
    }
};

// ---- drops

struct Drag {
    int shoe;
    // Places count from 0, left to right and the upper row first, so place 2 ends the upper row
    // and place 5 the lower one.
    int place;        // -1: to `outside`
    eng::Point outside{};
};

struct DropCase {
    const char* name;
    std::vector<Drag> before;
    Drag drag;
    eng::Point draggedEndsAt;  // as an offset from the window's top-left corner
    int otherShoe;             // 0: none moved
    eng::Point otherEndsAt;
};

class DropTest : public ThursdayShoeTest, public ::testing::WithParamInterface<DropCase> {
protected:
    void run(const Drag& drag)
    {
        const eng::Point to = drag.place >= 0 ? rack().point(drag.place) : eng::Point{drag.outside.x, window() + drag.outside.y};
        dragShoe(drag.shoe, to);
    }
    // Offsets below the top edge are negative because y grows upwards: (72, -145) becomes the
    // point (72, window() - 145).
    eng::Point fromTop(eng::Point offset) const { return {offset.x, window() + offset.y}; }
};

TEST_P(DropTest, MovesTheShoes)
{
    const DropCase& c = GetParam();
    ASSERT_TRUE(openRack({S::kEventCoverOpened}));
    // The earlier drags take the same path as the tested one, so an occupied place comes from a
    // real drop. In the first swap row 141 goes to place 2 and 137 is then dropped there: 137
    // rests at (249, -145) and 141 moves to (81.5, -317), the spot 137 was taken from.
    for (const Drag& drag : c.before) run(drag);

    run(c.drag);

    // The drag state has to be cleared whatever the drop led to, since a tag left behind would let
    // a later touch move that shoe.
    EXPECT_FALSE(stage()->isDragging());
    EXPECT_EQ(stage()->getDragTag(), 0);
    expectAt(c.drag.shoe, fromTop(c.draggedEndsAt));
    if (c.otherShoe) expectAt(c.otherShoe, fromTop(c.otherEndsAt));
    EXPECT_EQ(effectStarts("SE_Tsumiki.mp3"), 0) << "the rack is not sorted";
}

// Points: the places' resting points (72/162/249, -145 and -233 from the
// top), the starting row at -317.
INSTANTIATE_TEST_SUITE_P(
    Thursday, DropTest,
    ::testing::Values(
        DropCase{"AboveTheRackGoesBack", {}, {137, -1, {160, -50}}, {81.5, -317}, 0, {}},
        DropCase{"OnTheStartingRowGoesBack", {}, {137, -1, {150, -300}}, {81.5, -317}, 0, {}},
        DropCase{"IntoAPlaceRestsOnItsPoint", {}, {136, -1, {20, -100}}, {72, -145}, 0, {}},
        DropCase{"OnTheEdgeOfTwoPlacesTakesTheFirst", {}, {139, -1, {320.0f / 3, -200}}, {72, -233}, 0, {}},
        DropCase{"OntoATakenPlaceSwapsWithTheStartingRow", {{141, 2}}, {137, 2}, {249, -145}, 141, {81.5, -317}},
        DropCase{"OntoATakenPlaceSwapsBetweenPlaces", {{136, 0}, {141, 1}}, {141, 0}, {72, -145}, 136, {162, -145}},
        DropCase{"BackOntoItsOwnPlace", {{136, 0}}, {136, 0}, {72, -145}, 0, {}}),
    sw::test::CaseName());

// ---- picking up

struct TouchCase {
    const char* name;
    float dx;  // from the left edge of shoe 136's picture (50 wide, x 7 to 57)
    bool drags;
};

class PickUpTest : public ThursdayShoeTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(PickUpTest, OnlyTheMiddleOfAShoeTakesIt)
{
    ASSERT_TRUE(openRack({S::kEventCoverOpened}));
    const eng::Rect box = shoe(136)->boundingBox();
    // The offsets in the cases are measured on a picture 50 wide. Another width would shift the
    // right margin, and the cases would no longer test its edge.
    ASSERT_FLOAT_EQ(box.size.width, 50);
    touchDown({box.origin.x + GetParam().dx, box.midY()});
    EXPECT_EQ(stage()->isDragging(), GetParam().drags);
    EXPECT_EQ(stage()->getDragTag(), GetParam().drags ? 136 : 0);
    touchUp({box.origin.x + GetParam().dx, box.midY()});
}

// The limit lies about 6 in from each side. With the box from 7 to 57, a touch at x 12.5 misses
// and one at 13.5 takes the shoe; on the right 50.5 still takes it and 51.5 misses.
INSTANTIATE_TEST_SUITE_P(Thursday, PickUpTest,
                         ::testing::Values(TouchCase{"LeftMargin", 5.5, false}, TouchCase{"InsideLeft", 6.5, true},
                                           TouchCase{"Middle", 25, true}, TouchCase{"InsideRight", 43.5, true},
                                           TouchCase{"RightMargin", 44.5, false}),
                         sw::test::CaseName());

TEST_F(ThursdayShoeTest, TheDraggedShoeFollowsTheFinger)
{
    ASSERT_TRUE(openRack({S::kEventCoverOpened}));
    touchDown(startOf(138));
    touchMoveTo({100, 420});
    expectAt(138, {100, 420});
    touchMoveTo({260, 250});
    expectAt(138, {260, 250});
    touchUp({260, 250});
    expectAt(138, rack().point(5));
}

// ---- the finished rack

TEST_F(ThursdayShoeTest, SortedRackLightsUpAndTalksHalfASecondLater)
{
    ASSERT_TRUE(openRack({S::kEventCoverOpened}));
    ModalLayer* closeUp = stage()->getSubScene();
    EXPECT_FALSE(StageLayer::getMenuItem(closeUp, StageLayer::kSceneMenuTag, kPhotoLight)->isVisible());

    sortAllShoes();

    // No time has been played yet, so the sound, the sprite and the light come from the last drop
    // itself. Only the conversation is put off.
    EXPECT_EQ(effectStarts("SE_Tsumiki.mp3"), 1);
    EXPECT_TRUE(closeUp->getChildByTag(kSortedSprite)->isVisible());
    EXPECT_TRUE(StageLayer::getMenuItem(closeUp, StageLayer::kSceneMenuTag, kPhotoLight)->isVisible());
    EXPECT_FALSE(StageLayer::getMenu(closeUp, StageLayer::kSceneMenuTag)->isEnabled()) << "touches off until 4031 ends";
    EXPECT_TRUE(talks().empty());
    play(0.6f);
    EXPECT_EQ(lastTalk(), 4031);
    EXPECT_FALSE(hasEvent(S::kEventShoesSorted)) << "the bit comes with the end of 4031";

    // The end of the conversation sets the bit, saves it and gives the menu its touches back, so
    // all three wait for this call.
    stage()->endConversation(4031);
    EXPECT_TRUE(hasEvent(S::kEventShoesSorted));
    EXPECT_TRUE(StageLayer::getMenu(closeUp, StageLayer::kSceneMenuTag)->isEnabled());
    EXPECT_TRUE(PrivateUserDefault::getCurrentStageEventFlag() & (1 << S::kEventShoesSorted)) << "saved";
}

// In this stretch the shoes stand in order but the sorted bit is still unset, so the bit alone
// can't be what refuses a drag. Dropping 141 on place 0 would otherwise swap it with 136 and break
// up the finished order.
TEST_F(ThursdayShoeTest, ASortedRackTakesNoDragWhileItsLineIsOnTheWay)
{
    ASSERT_TRUE(openRack({S::kEventCoverOpened}));
    sortAllShoes();
    play(0.1f);
    dragShoe(141, rack().point(0));
    dragShoe(136, rack().point(2));
    EXPECT_FALSE(stage()->isDragging());
    for (int place = 0; place < ShoeRack::kPlaces; ++place) expectAt(ShoeRack::solutionShoe(place), rack().point(place));
    EXPECT_TRUE(talks().empty()) << "neither 4032 nor an early 4031";

    play(1);
    EXPECT_EQ(talks(), std::vector<int>{4031});
    EXPECT_EQ(effectStarts("SE_Tsumiki.mp3"), 1);
    stage()->endConversation(4031);
    EXPECT_TRUE(hasEvent(S::kEventShoesSorted));
}

TEST_F(ThursdayShoeTest, TheRackIsSortedByTheShoesInTheirOrderLeftToRight)
{
    ASSERT_TRUE(openRack({S::kEventCoverOpened}));
    // The order is written out here, while other tests take it from solutionShoe(), so a change to
    // that solution can't pass unnoticed.
    const int order[ShoeRack::kPlaces] = {136, 141, 137, 139, 138, 140};
    for (int place = 0; place < ShoeRack::kPlaces; ++place) dragShoe(order[place], rack().point(place));
    EXPECT_EQ(effectStarts("SE_Tsumiki.mp3"), 1);
    play(0.6f);
    EXPECT_EQ(lastTalk(), 4031);
}

TEST_F(ThursdayShoeTest, FiveOfSixInPlaceIsNotSorted)
{
    ASSERT_TRUE(openRack({S::kEventCoverOpened}));
    for (int place = 0; place < 5; ++place) dragShoe(ShoeRack::solutionShoe(place), rack().point(place));
    // Five shoes stand right before this drag. It puts 140 on place 4 and sends 138 to the spot
    // where 140 lay, which leaves place 5 empty. Neither state may count as sorted.
    dragShoe(ShoeRack::solutionShoe(5), rack().point(4));  // swaps with 138
    play(1);
    EXPECT_EQ(effectStarts("SE_Tsumiki.mp3"), 0);
    EXPECT_TRUE(talks().empty());
}

TEST_F(ThursdayShoeTest, ASortedShoeTalksInsteadOfMoving)
{
    ASSERT_TRUE(openRack({S::kEventCoverOpened, S::kEventShoesSorted}));
    const eng::Point before = shoe(137)->getPosition();
    dragShoe(137, {160, 430});
    EXPECT_EQ(lastTalk(), 4032);
    EXPECT_FALSE(stage()->isDragging());
    expectAt(137, before);
}

struct SortedViewCase {
    const char* name;
    std::vector<S::_EventFlagBit> events;
    bool lightShows;
};

class SortedViewTest : public ThursdayShoeTest, public ::testing::WithParamInterface<SortedViewCase> {};

TEST_P(SortedViewTest, ReopenedRackShowsTheShoesInTheirPlaces)
{
    ASSERT_TRUE(openRack(GetParam().events));
    ModalLayer* closeUp = stage()->getSubScene();
    // No drag has been made in this test: the positions follow from the sorted bit when the
    // close-up is built.
    for (int place = 0; place < ShoeRack::kPlaces; ++place) expectAt(ShoeRack::solutionShoe(place), rack().point(place));
    EXPECT_TRUE(closeUp->getChildByTag(kSortedSprite)->isVisible());
    EXPECT_FALSE(StageLayer::getMenuItem(closeUp, StageLayer::kSceneMenuTag, 105)->isVisible()) << "the cover is gone";
    EXPECT_EQ(StageLayer::getMenuItem(closeUp, StageLayer::kSceneMenuTag, kPhotoLight)->isVisible(),
              GetParam().lightShows);
}

INSTANTIATE_TEST_SUITE_P(
    Thursday, SortedViewTest,
    ::testing::Values(SortedViewCase{"PhotoStillThere", {S::kEventCoverOpened, S::kEventShoesSorted}, true},
                      SortedViewCase{
                          "PhotoTaken", {S::kEventCoverOpened, S::kEventShoesSorted, S::kEventPhotoClosed}, false}),
    sw::test::CaseName());

TEST_F(ThursdayShoeTest, AnUnsortedRackStartsOnItsRow)
{
    ASSERT_TRUE(openRack({S::kEventCoverOpened}));
    for (int tag : ShoeRack::kShoeTags) {
        expectAt(tag, startOf(tag));
        // The starting row lies outside the places, so placeAt() answers -1. Otherwise an
        // untouched shoe could count as already placed.
        EXPECT_EQ(rack().placeAt(shoe(tag)->getPosition()), -1);
    }
    EXPECT_FALSE(stage()->getSubScene()->getChildByTag(kSortedSprite)->isVisible());
}

// ---- drags stopped short

struct StopCase {
    const char* name;
    eng::Point heldAt;  // where the shoe is held when the drag stops
    void (*stop)();
};

void secondFinger()
{
    eng::TouchDispatcher& touches = eng::Director::instance().getTouchDispatcher();
    // Finger 2 comes down and lifts while the dragging finger is still held, so its lift must not
    // be taken for the drop of the shoe.
    touches.touchBegan(2, {200, 420});
    touches.touchEnded(2, {200, 420});
}
void backKey() { eng::Director::instance().getKeypadDispatcher().backClicked(); }
void pauseAndResume()
{
    // The checks run after the resume, so they also show that the broken-off drag does not start
    // again.
    eng::Director::instance().pause();
    eng::Director::instance().resume();
}

class StopTest : public ThursdayShoeTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, PutsTheShoeBackAndTheLiftDropsNothing)
{
    ASSERT_TRUE(openRack({S::kEventCoverOpened}));
    touchDown(startOf(136));
    touchMoveTo(GetParam().heldAt);
    GetParam().stop();
    EXPECT_FALSE(stage()->isDragging());
    expectAt(136, startOf(136));
    // The dragging finger is still down after the stop. Its lift arrives when no drag runs any
    // more, in some cases over a place, and must leave the shoe where it was put back.
    touchUp(GetParam().heldAt);
    expectAt(136, startOf(136));
    dragShoe(136, rack().point(0));
    expectAt(136, rack().point(0));
}

// Over the item box (y 15 to 85) a shoe left behind could not be picked up again.
INSTANTIATE_TEST_SUITE_P(Thursday, StopTest,
                         ::testing::Values(StopCase{"SecondFingerOverTheItemBox", {160, 50}, secondFinger},
                                           StopCase{"SecondFingerOverItsPlace", {60, 340}, secondFinger},
                                           StopCase{"BackKey", {60, 340}, backKey},
                                           StopCase{"Pause", {60, 340}, pauseAndResume}),
                         [](const auto& info) { return info.param.name; });

// ---- drags that do nothing

TEST_F(ThursdayShoeTest, OnlyTheShoeRackPassesItsTouchesToTheStage)
{
    ASSERT_TRUE(continueDay({}));
    for (int index : {23, 24, 25, 26, 27, 28}) {
        stage()->addPickUpLayer(index);
        const bool rack = index == 24;
        EXPECT_EQ(stage()->getSubScene()->getTouchReceiver() == stage(), rack) << "close-up " << index;
        // The second check rules out a third receiver: for the other close-ups it must be null,
        // not just something other than the stage.
        EXPECT_EQ(stage()->getSubScene()->getTouchReceiver() == nullptr, !rack) << "close-up " << index;
    }
}

TEST_F(ThursdayShoeTest, TheCoverTakesTouchesOverTheShoes)
{
    ASSERT_TRUE(openRack({}));
    touchDown(startOf(139));
    EXPECT_FALSE(stage()->isDragging());
    touchUp(startOf(139));
    EXPECT_EQ(lastTalk(), 4030) << "the locked cover answers";
}

TEST_F(ThursdayShoeTest, WithoutACloseUpTouchesDoNothing)
{
    ASSERT_TRUE(continueDay({S::kEventCoverOpened}));
    // The stage is called directly because no close-up is open to pass touches on. Each of these
    // calls has to cope with finding no rack.
    stage()->touchBegan(startOf(136));
    EXPECT_FALSE(stage()->isDragging());
    stage()->touchMove({100, 100});
    stage()->touchEnd();
    stage()->checkSortShoes();
    EXPECT_EQ(effectStarts("SE_Tsumiki.mp3"), 0);
    EXPECT_TRUE(talks().empty());
}

TEST_F(ThursdayShoeTest, ADragWhoseShoeVanishedMovesNothing)
{
    ASSERT_TRUE(openRack({S::kEventCoverOpened}));
    touchDown(startOf(136));
    ASSERT_TRUE(stage()->isDragging());
    // The shoe goes while the drag still names it by its tag. The move and the lift then find no
    // child 136, and must end the drag without moving another shoe instead.
    stage()->getSubScene()->removeChildByTag(136);
    touchMoveTo(rack().point(1));
    touchUp(rack().point(1));
    EXPECT_FALSE(stage()->isDragging());
    for (int tag : ShoeRack::kShoeTags)
        if (tag != 136) expectAt(tag, startOf(tag));
}

// A drag cut off by its close-up closing (a second finger on the back
// button) must not carry over: the next touch on the rebuilt rack, on no
// shoe, moves nothing.
TEST_F(ThursdayShoeTest, ADragCutOffByTheCloseUpClosingDoesNotCarryOver)
{
    ASSERT_TRUE(openRack({S::kEventCoverOpened}));
    // Called on the stage directly, so the dispatcher tracks no finger for this drag and the touch
    // sent further down meets no earlier one there.
    stage()->touchBegan(startOf(136));
    ASSERT_TRUE(stage()->isDragging());
    stage()->tapPickUpClose(nullptr);
    play(0.1f);
    stage()->addPickUpLayer(24);

    touchDown({160, 430});
    touchMoveTo(rack().point(0));
    touchUp(rack().point(0));

    // Had the tag 136 outlived the closing, the move would have pulled the rebuilt shoe along and
    // the lift would have set it on place 0.
    expectAt(136, startOf(136));
    EXPECT_FALSE(stage()->isDragging());
}

}  // namespace
