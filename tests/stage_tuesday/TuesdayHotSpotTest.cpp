// Tuesday's hot spots under their flags: the rows a walkthrough passes by,
// the parcel's taps during a fade, the box's wheels at every kind of
// setting, and what the flags show in the two scenes and close-ups.
#include <gtest/gtest.h>

#include "app/LaunchSettings.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "item/ItemLayer.h"
#include "stage_tuesday/TuesdayFixture.h"
#include "support/CaseName.h"

namespace {

using tuesday_test::PrintTo;
using S = Stage2Layer;

class TuesdayHotSpotTest : public TuesdayFixture {};

// ---- plain rows and rows that answer by flags or the weekday

struct RowCase {
    const char* name;
    int scene;
    int openCloseUp;  // 0: none
    int tag;
    std::vector<S::_EventFlagBit> events;
    int weekday;
    int talk;     // 0: no conversation
    int closeUp;  // open afterwards
    int item;     // given (0: none)
    std::vector<int> before = {};  // hot spots tapped first, each followed by half a second
    bool sent = false;             // a tag no view shows, handed to the stage
};

class RowTest : public TuesdayFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowTest, Answers)
{
    const RowCase& c = GetParam();
    // Set before the day is continued, so the stage is built under this weekday. The settings are
    // shared, and each row therefore sets its own day instead of relying on what ran before.
    LaunchSettings::current().weekday = c.weekday;
    ASSERT_TRUE(continueDay(c.events));
    stage()->moveScene(static_cast<_SceneIndexs>(c.scene), false);
    if (c.openCloseUp) stage()->addPickUpLayer(c.openCloseUp);
    for (int tag : c.before) {
        tapHotSpot(tag);
        // Lets the fade run out. A tap during a fade is ignored, so without the wait the second
        // tap of {60, 60} would be lost and the paper would still cover the box.
        play(kPeelSeconds);
    }
    // Drops what the earlier taps said, so that lastTalk() speaks for the tested tap alone and 0
    // means it started no conversation.
    forgetTalks();

    if (c.sent)
        sendHotSpotTag(c.tag);
    else
        tapHotSpot(c.tag);

    // Each row compares all three results, so a row that expects a talk also shows that no
    // close-up opened and no item was given.
    EXPECT_EQ(lastTalk(), c.talk);
    EXPECT_EQ(stage()->getPickupIndex(), c.closeUp);
    EXPECT_EQ(items()->getShowItemId(), c.item);
}

constexpr int kThursday = StageLayer::kThursday;
constexpr int kTuesday = StageLayer::kTuesday;

// "MoonOnThePassengerSeat" reads: scene 4, no close-up open, tap 54, no events, a Thursday;
// expected are no talk, no close-up and item 5. Of the two tags sent to the stage, 244 closes
// close-up 19, so the index falls to 0, while 999 leaves it at 19.
INSTANTIATE_TEST_SUITE_P(Tuesday, RowTest,
                         ::testing::Values(RowCase{"SteeringWheelTalks", 4, 0, 56, {}, kThursday, 2010, 0, 0},
                                           RowCase{"MoonOnThePassengerSeat", 4, 0, 54, {}, kThursday, 0, 0, 5},
                                           RowCase{"SeaOnTheDriversSeat", 4, 0, 55, {}, kThursday, 0, 0, 7},
                                           RowCase{"ForestOnTheRearSeat", 5, 0, 57, {}, kThursday, 0, 0, 6},
                                           RowCase{"StarsOnTheOtherRearSeat", 5, 0, 58, {}, kThursday, 0, 0, 8},
                                           RowCase{"ParcelOpensItsCloseUp", 5, 0, 59, {}, kThursday, 0, 19, 0},
                                           RowCase{"PhotoOnAThursdayTalks", 5, 0, 69, {}, kThursday, 2210, 0, 0},
                                           RowCase{"PhotoOnATuesdayIsTheSecret", 5, 0, 69, {}, kTuesday, 201, 0, 0},
                                           // Two taps peel the parcel off the box.
                                           RowCase{"BoxFirstTimeTellsOfTheWheels",
                                                   5,
                                                   19,
                                                   61,
                                                   {},
                                                   kThursday,
                                                   2220,
                                                   20,
                                                   0,
                                                   {60, 60}},
                                           RowCase{"BoxAfterAWheelTurnedSaysNothing",
                                                   5,
                                                   19,
                                                   61,
                                                   {S::kEventParcelOpened, S::kEventWheelTurned},
                                                   kThursday,
                                                   0,
                                                   20,
                                                   0},
                                           RowCase{"DialOKSentOnlyCloses", 5, 19, 244, {}, kThursday, 0, 0, 0, {}, true},
                                           RowCase{
                                               "UnknownTagSentDoesNothing", 5, 19, 999, {}, kThursday, 0, 19, 0, {}, true}),
                         sw::test::CaseName());

TEST_F(TuesdayHotSpotTest, OpeningTheParcelBoxHidesItsPapersInTheSceneAndSaves)
{
    writeParcelAndBoxPictures();
    ASSERT_TRUE(continueDay({}));
    stage()->moveScene(kSceneIndex5, false);
    eng::Layer* scene = stage()->getMainScene();
    ASSERT_TRUE(scene->getChildByTag(131)->isVisible());
    stage()->addPickUpLayer(19);
    peelTheParcel();
    // Clearing after the peeling makes the later saved() check answer for the tap on 61 alone.
    clearSaved();

    tapHotSpot(61);

    EXPECT_TRUE(hasEvent(S::kEventParcelOpened));
    EXPECT_TRUE(saved());
    // The scene under the close-up changes in place: its layer was fetched before the tap, and the
    // string (131) and paper (130) are hidden without moving to the scene again.
    EXPECT_FALSE(scene->getChildByTag(131)->isVisible());
    EXPECT_FALSE(scene->getChildByTag(130)->isVisible());

    // Opened already: no second save.
    stage()->addPickUpLayer(19);
    clearSaved();
    // Close-up 19 had to be opened again because the first tap on 61 moved on to close-up 20. With
    // the parcel bit set its area 60 is hidden, so the box takes the tap without any peeling.
    tapHotSpot(61);
    EXPECT_FALSE(saved());
}

TEST_F(TuesdayHotSpotTest, TapsDoNothingWithoutAGameScene)
{
    // A stage with no game scene around it. In a running game tag 59 opens close-up 19; here the
    // handler has to come back with the index still 0.
    eng::RefPtr<Stage2Layer> alone(Stage2Layer::create(false));
    ASSERT_TRUE(alone);
    eng::RefPtr<eng::MenuItem> parcel(eng::MenuItem::create(nullptr));
    parcel->setTag(59);
    alone->tapSceneTopMenuTap(parcel.get());
    EXPECT_EQ(alone->getPickupIndex(), 0);
}

// ---- the parcel peels in two taps (close-up 19, area 60)

class ParcelTest : public TuesdayFixture {
protected:
    // The order matters: the pictures have to be on the search path before the views that need
    // them are built, and close-up 19 has to be open before it is fetched.
    void SetUp() override
    {
        TuesdayFixture::SetUp();
        writeParcelAndBoxPictures();
        ASSERT_TRUE(continueDay({}));
        stage()->moveScene(kSceneIndex5, false);
        stage()->addPickUpLayer(19);
        closeUp_ = stage()->getSubScene();
        // A fatal failure in SetUp keeps the test body from running, so the helpers below can use
        // the pointer unchecked.
        ASSERT_NE(closeUp_, nullptr);
    }

    eng::Node* string() const { return closeUp_->getChildByTag(131); }
    eng::Node* paper() const { return closeUp_->getChildByTag(130); }
    bool areaShown() const { return StageLayer::getMenuItem(closeUp_, StageLayer::kSceneMenuTag, 60)->isVisible(); }

    // Belongs to the stage and is good only while close-up 19 stays open. The tests of this class
    // leave box 61 alone, since a tap on it would move on to close-up 20.
    ModalLayer* closeUp_ = nullptr;
};

TEST_F(ParcelTest, StringThenPaperThenTheAreaGoes)
{
    tapHotSpot(60);
    EXPECT_EQ(effectStarts("SE_Item_Storage.mp3"), 1);
    play(0.6f);
    EXPECT_FALSE(string()->isVisible());
    EXPECT_TRUE(paper()->isVisible());

    tapHotSpot(60);
    EXPECT_EQ(effectStarts("SE_Item_Storage.mp3"), 2);
    EXPECT_TRUE(areaShown()) << "the area waits for the paper's fade";
    play(0.6f);
    EXPECT_FALSE(paper()->isVisible());
    EXPECT_FALSE(areaShown());
    EXPECT_FALSE(hasEvent(S::kEventParcelOpened)) << "only the box under it opens the parcel for good";
}

TEST_F(ParcelTest, ATapDuringTheFadeDoesNothing)
{
    tapHotSpot(60);
    play(0.2f);
    // The two conditions pin the moment: still visible but below full opacity means that the next
    // tap falls inside the fade.
    ASSERT_TRUE(string()->isVisible());
    ASSERT_LT(string()->getOpacity(), 255);

    tapHotSpot(60);
    EXPECT_EQ(effectStarts("SE_Item_Storage.mp3"), 1);
    // 0.2 and 0.5 seconds make 0.7, longer than the 0.6 a peel is given elsewhere, so a paper that
    // had wrongly begun to fade would show it by now.
    play(0.5f);
    EXPECT_FALSE(string()->isVisible());
    EXPECT_TRUE(paper()->isVisible()) << "the paper waits for a tap of its own";
    EXPECT_EQ(paper()->getOpacity(), 255);
}

// ---- the box's wheels (close-up 20, toggles 63 to 66)

struct WheelCase {
    const char* name;
    // Taps for each wheel from 63 on, not symbols. A wheel has six symbols, so 8 taps end on
    // symbol 2 (8 - 6), and {8, 3, 0, 5} opens the box just as {2, 3, 0, 5} does.
    std::vector<unsigned> setting;
    int opened;   // the bit it sets, -1 for none
    int content;  // the area shown once the box is built again, 0 for none
};

class WheelTest : public TuesdayFixture, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelTest, OpensTheBoxOnlyWithItsTwoSettings)
{
    const WheelCase& c = GetParam();
    // The parcel bit alone gives a shut box whose wheels nobody has turned, so the first tap below
    // counts as the first turn and makes the save.
    ASSERT_TRUE(continueDay({S::kEventParcelOpened}));
    stage()->addPickUpLayer(20);
    clearSaved();

    setWheels(c.setting);

    EXPECT_TRUE(hasEvent(S::kEventWheelTurned));
    EXPECT_TRUE(saved()) << "the first turn is a checkpoint";
    EXPECT_EQ(effectStarts("SE_Unlock.mp3"), c.opened >= 0 ? 1 : 0);
    // Checks both bits both ways: the doll setting must set the doll's bit and leave the scissors'
    // clear, and with -1 neither may be set.
    for (int bit : {S::kEventBoxOpenedForDoll, S::kEventBoxOpenedForScissors})
        EXPECT_EQ(hasEvent(static_cast<S::_EventFlagBit>(bit)), bit == c.opened);
    if (c.opened < 0) {
        EXPECT_TRUE(wheel(66)->isEnabled());
        return;
    }
    EXPECT_FALSE(wheel(63)->isEnabled()) << "the wheels stop once the lock opens";
    // Kept only to compare addresses. Once the close-up is built again the old one may be gone, so
    // it must not be read through this pointer.
    const ModalLayer* before = stage()->getSubScene();
    play(0.6f);
    ASSERT_NE(stage()->getSubScene(), before) << "close-up 20 is built again";
    EXPECT_FALSE(wheel(63)->isVisible());
    EXPECT_TRUE(hotSpot(c.content)->isVisible());
}

// The wheels are turned in order, 63 first, so in "DollSetting" the lock opens with the fifth tap
// on 66, when 2, 3, 0 and 5 stand together. The reversed row uses the same numbers and stays shut,
// so each number belongs to its own wheel.
INSTANTIATE_TEST_SUITE_P(
    Tuesday, WheelTest,
    ::testing::Values(WheelCase{"DollSetting", {2, 3, 0, 5}, S::kEventBoxOpenedForDoll, 67},
                      WheelCase{"ScissorsSetting", {5, 5, 5, 5}, S::kEventBoxOpenedForScissors, 68},
                      WheelCase{"DollSettingReversed", {5, 0, 3, 2}, -1, 0},
                      WheelCase{"WrappedPastTheLastSymbol", {8, 3, 0, 5}, S::kEventBoxOpenedForDoll, 67},
                      WheelCase{"OneTurn", {1}, -1, 0}),
    sw::test::CaseName());

TEST_F(TuesdayHotSpotTest, EveryTurnClicksAndTheFirstOnlySaves)
{
    // With the turned bit already set, neither tap below is the first turn: two taps give two
    // clicks and no save.
    ASSERT_TRUE(continueDay({S::kEventParcelOpened, S::kEventWheelTurned}));
    stage()->addPickUpLayer(20);
    clearSaved();
    setWheels({1, 1});
    EXPECT_EQ(effectStarts("SE_Pattin.mp3"), 2);
    EXPECT_FALSE(saved());
}

TEST_F(TuesdayHotSpotTest, AWheelTagSentWithoutTheBoxOnlyMarksTheTurn)
{
    ASSERT_TRUE(continueDay({}));
    // The turn is marked even though no wheel can be found, while the click needs a wheel that
    // really turns.
    sendHotSpotTag(63);  // no close-up, no wheel menu
    EXPECT_TRUE(hasEvent(S::kEventWheelTurned));
    EXPECT_EQ(effectStarts("SE_Pattin.mp3"), 0);
}

TEST_F(TuesdayHotSpotTest, TakingTheDollEmptiesTheBox)
{
    writeParcelAndBoxPictures();
    ASSERT_TRUE(continueDay({S::kEventParcelOpened, S::kEventBoxOpenedForDoll}));
    stage()->addPickUpLayer(20);
    ModalLayer* closeUp = stage()->getSubScene();
    // The picture has to show first, or the check that it is hidden would pass without the tap
    // doing anything.
    ASSERT_TRUE(closeUp->getChildByTag(2022)->isVisible());
    tapHotSpot(67);
    EXPECT_FALSE(hotSpot(67)->isVisible());
    // Read from the close-up fetched before the tap: taking the doll hides its area and picture in
    // place, unlike the opening of the lock, which builds close-up 20 again.
    EXPECT_FALSE(closeUp->getChildByTag(2022)->isVisible());
    EXPECT_EQ(items()->getShowItemId(), 9);
}

// ---- real taps where hot spots overlap: in one menu the first listed
// takes the touch; the wheels' own menu is asked before the lid's

struct OverlapCase {
    const char* name;
    int closeUp;
    std::vector<S::_EventFlagBit> events;
    TopOffset at;
    int closeUpAfter;
    int peels;         // papers of the parcel fading (SE_Item_Storage)
    int item;          // shown in the frame afterwards, 0 for none
    // Compared only when close-up 20 is open afterwards; in a row that ends in 19 the value has no
    // effect.
    unsigned wheel63;  // the first wheel's symbol afterwards
};

class OverlapTest : public TuesdayFixture, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapTest, TheTapReachesTheHotSpotOnTop)
{
    const OverlapCase& c = GetParam();
    writeParcelAndBoxPictures();
    ASSERT_TRUE(continueDay(c.events));
    stage()->moveScene(kSceneIndex5, false);
    stage()->addPickUpLayer(c.closeUp);
    play(0.1f);

    // The offset becomes a point for the real window size. The touch names no hot spot, so which
    // one answers is left to the menus and their order.
    const eng::Point at = c.at.resolve(eng::Director::instance().getWinSize());
    eng::TouchDispatcher& touches = eng::Director::instance().getTouchDispatcher();
    touches.touchBegan(1, at);
    touches.touchEnded(1, at);

    EXPECT_EQ(effectStarts("SE_Item_Storage.mp3"), c.peels);
    EXPECT_EQ(items()->getShowItemId(), c.item);
    EXPECT_EQ(stage()->getPickupIndex(), c.closeUpAfter);
    if (c.closeUpAfter == 20) {
        ASSERT_NE(wheel(63), nullptr);
        EXPECT_EQ(wheel(63)->getSelectedIndex(), c.wheel63);
    }
}

// The first two rows touch the same point. Wrapped, the parcel loses one paper and close-up 19
// stays; with the parcel bit set the tap reaches the box and opens 20. In "WheelOverTheLid" wheel
// 63 takes the touch before the lid and goes from symbol 0 to 1.
INSTANTIATE_TEST_SUITE_P(
    Tuesday, OverlapTest,
    ::testing::Values(OverlapCase{"WrappedParcelTakesTheTapOverTheBox", 19, {}, layout::C(0, -200), 19, 1, 0, 0},
                      OverlapCase{
                          "BoxTakesItOnceUnwrapped", 19, {S::kEventParcelOpened}, layout::C(0, -200), 20, 0, 0, 0},
                      OverlapCase{"WheelOverTheLid", 20, {S::kEventParcelOpened}, layout::L(64, -177.5), 20, 0, 0, 1},
                      OverlapCase{"DollUnderTheOpenLid",
                                  20,
                                  {S::kEventParcelOpened, S::kEventBoxOpenedForDoll},
                                  layout::C(0, -211.5),
                                  20,
                                  0,
                                  9,
                                  0},
                      OverlapCase{"ScissorsUnderTheOpenLid",
                                  20,
                                  {S::kEventParcelOpened, S::kEventBoxOpenedForScissors},
                                  layout::C(30, -190),
                                  20,
                                  0,
                                  10,
                                  0}),
    sw::test::CaseName());

// ---- what Tuesday's flags show

struct ShownCase {
    const char* name;
    bool closeUp;
    int index;
    std::vector<S::_EventFlagBit> events;
    int tag;
    bool item;  // a hot spot (else a sprite)
    bool shown;
};

class ShownTest : public TuesdayFixture, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(ShownTest, FollowsTheFlags)
{
    const ShownCase& c = GetParam();
    writeParcelAndBoxPictures();
    ASSERT_TRUE(continueDay(c.events));
    if (c.closeUp)
        stage()->addPickUpLayer(c.index);
    else
        stage()->moveScene(static_cast<_SceneIndexs>(c.index), false);
    eng::Node* view = c.closeUp ? static_cast<eng::Node*>(stage()->getSubScene()) : stage()->getMainScene();
    eng::Node* node = c.item ? static_cast<eng::Node*>(hotSpot(c.tag)) : view->getChildByTag(c.tag);
    // Hidden and missing are different results: the views build the node even when the flags hide
    // it, so null is a failure and not another way of being hidden.
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->isVisible(), c.shown);
}

constexpr auto kParcel = S::kEventParcelOpened;
constexpr auto kDoll = S::kEventBoxOpenedForDoll;
constexpr auto kScissors = S::kEventBoxOpenedForScissors;

// The last two rows set both box bits, which the wheels can't do in one opening. The doll then
// comes first, and the scissors' area 68 and picture 2023 both stay hidden.
INSTANTIATE_TEST_SUITE_P(
    Tuesday, ShownTest,
    ::testing::Values(ShownCase{"StringInScene5", false, 5, {}, 131, false, true},
                      ShownCase{"StringGoneInScene5", false, 5, {kParcel}, 131, false, false},
                      ShownCase{"PaperGoneInScene5", false, 5, {kParcel}, 130, false, false},
                      ShownCase{"AreaOverTheBox", true, 19, {}, 60, true, true},
                      ShownCase{"AreaGoneOnceOpened", true, 19, {kParcel}, 60, true, false},
                      ShownCase{"PaperGoneInTheCloseUp", true, 19, {kParcel}, 130, false, false},
                      ShownCase{"StringGoneInTheCloseUp", true, 19, {kParcel}, 131, false, false},
                      ShownCase{"WheelsOnTheShutBox", true, 20, {kParcel}, 65, true, true},
                      ShownCase{"WheelsGoneAfterTheDoll", true, 20, {kParcel, kDoll}, 65, true, false},
                      ShownCase{"WheelsGoneAfterTheScissors", true, 20, {kParcel, kScissors}, 65, true, false},
                      ShownCase{"ShutBoxHidesTheDoll", true, 20, {kParcel}, 67, true, false},
                      ShownCase{"DollInTheBox", true, 20, {kParcel, kDoll}, 2022, false, true},
                      ShownCase{"ScissorsInTheBox", true, 20, {kParcel, kScissors}, 68, true, true},
                      ShownCase{"DollWinsOverTheScissors", true, 20, {kParcel, kDoll, kScissors}, 68, true, false},
                      ShownCase{
                          "NoScissorsPictureWithTheDoll", true, 20, {kParcel, kDoll, kScissors}, 2023, false, false}),
    sw::test::CaseName());

struct PictureCase {
    const char* name;
    bool closeUp;
    int index;
    int tag;
    std::vector<S::_EventFlagBit> events;
    int weekday;
    const char* picture;
};

class PictureTest : public TuesdayFixture, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureTest, FollowsTheFlagsAndTheWeekday)
{
    const PictureCase& c = GetParam();
    writeParcelAndBoxPictures();
    LaunchSettings::current().weekday = c.weekday;
    ASSERT_TRUE(continueDay(c.events));
    // Because of this start the scene rows have to move to scene 5 before they can find the photo,
    // tag 69.
    EXPECT_EQ(stage()->getSceneIndex(), 4) << "a continued Tuesday starts in scene 4";
    if (c.closeUp)
        stage()->addPickUpLayer(c.index);
    else
        stage()->moveScene(static_cast<_SceneIndexs>(c.index), false);
    auto* item = dynamic_cast<eng::MenuItemSprite*>(hotSpot(c.tag));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->getNormalImage(), nullptr);
    EXPECT_EQ(item->getNormalImage()->getPictureName(), c.picture);
}

// The weekday switches the photo between 6_2_0 and 6_2_1. The lid has two pictures, 6_4_2 while
// shut and 6_4_1 once open, and either box bit leads to the open one.
INSTANTIATE_TEST_SUITE_P(
    Tuesday, PictureTest,
    ::testing::Values(
        PictureCase{"PhotoOnAThursday", false, 5, 69, {}, kThursday, "stage/main_stage_tue_6_2_0.png"},
        PictureCase{"PhotoOnATuesday", false, 5, 69, {}, kTuesday, "stage/main_stage_tue_6_2_1.png"},
        PictureCase{"ShutLid", true, 20, 62, {kParcel}, kThursday, "stage/main_stage_tue_6_4_2.png"},
        PictureCase{"OpenAfterTheDoll", true, 20, 62, {kParcel, kDoll}, kThursday, "stage/main_stage_tue_6_4_1.png"},
        PictureCase{
            "OpenAfterTheScissors", true, 20, 62, {kParcel, kScissors}, kThursday, "stage/main_stage_tue_6_4_1.png"}),
    sw::test::CaseName());

}  // namespace
