// Wednesday's hot spots under their flags: the one line before the door
// has been tried, every row of the room, the lamp, the sheet and its lock,
// the door and the walk to the shop.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "item/ItemLayer.h"
#include "stage_wednesday/WednesdayFixture.h"
#include "support/CaseName.h"

namespace {

using wednesday_test::PrintTo;
using W = Stage3Layer;

// Checks what each tap on the Wednesday stage answers under given event flags. A test continues a
// day with chosen flags, opens a scene or close-up, taps a hot spot by its tag and reads the talk,
// the open close-up, the flags, the items and the sounds. Tables of cases cover the plain answers,
// and single tests follow the timed or linked ones. The tried-door flag governs the room: without
// it the spots tested share one line, so most set-ups add it. Some spots also need an earlier tap,
// such as sliding the sheet aside before the lock or key can be reached.
class WednesdayHotSpotTest : public WednesdayFixture {};

// ---- before the door has been tried

struct BeforeTheDoorCase {
    const char* name;
    int scene;
    int tag;
    bool sent;  // a tag no view of the room shows, handed to the stage
};

class BeforeTheDoorTest : public WednesdayFixture, public ::testing::WithParamInterface<BeforeTheDoorCase> {};

TEST_P(BeforeTheDoorTest, EverySpotButTheDoorSaysTheSameLine)
{
    const BeforeTheDoorCase& c = GetParam();
    // The tried-door flag is left out on purpose, while the dial's flag is set: even later
    // progress must not get round the one line.
    ASSERT_TRUE(continueDay({W::kEventSheetDialOpened}));
    openView(false, c.scene);
    // Opening the view may have talked already; clearing the record lets the check below demand
    // exactly one talk from the tap.
    forgetTalks();
    if (c.sent)
        sendHotSpotTag(c.tag);
    else
        tapHotSpot(c.tag);
    // Compares the whole list, so a second talk after 301 fails as well as a wrong one.
    EXPECT_EQ(talks(), std::vector<int>{301});
    EXPECT_EQ(stage()->getPickupIndex(), 0);
}

// Room spots in their views; a close-up's spot, the key's light, shop spots,
// an offer and the dial's OK, which no player reaches before the door, alike.
INSTANTIATE_TEST_SUITE_P(Wednesday, BeforeTheDoorTest,
                         ::testing::Values(BeforeTheDoorCase{"Bed", 0, 1, false},
                                           BeforeTheDoorCase{"NurseCall", 0, 10, false},
                                           BeforeTheDoorCase{"Wardrobe", 3, 39, false},
                                           BeforeTheDoorCase{"OtherBed", 3, 45, false},
                                           BeforeTheDoorCase{"BedsideTableSent", 0, 17, true},
                                           BeforeTheDoorCase{"KeysLightSent", 0, 53, true},
                                           BeforeTheDoorCase{"ShopCounterSent", 0, 70, true},
                                           BeforeTheDoorCase{"OfferSent", 0, 89, true},
                                           BeforeTheDoorCase{"DialOKSent", 0, 244, true}),
                         sw::test::CaseName());

TEST_F(WednesdayHotSpotTest, TheDoorIsTriedAndThenTheRoomAnswers)
{
    ASSERT_TRUE(continueDay({}));
    stage()->moveScene(kSceneIndex2, false);
    tapHotSpot(32);
    EXPECT_EQ(lastTalk(), 1410);
    EXPECT_FALSE(stage()->isSkipConversation(1410)) << "the first time is told in full";
    stage()->endConversation(1410);
    // The flag is checked after the talk has been reported as ended, so the set-up must not stop
    // at the tap.
    EXPECT_TRUE(hasEvent(W::kEventDoorTried));

    stage()->moveScene(kSceneIndex0, false);
    // The same bed spot that says 301 before the door now opens close-up 1.
    tapHotSpot(1);
    EXPECT_EQ(stage()->getPickupIndex(), 1);
}

// ---- the room's rows once the door has been tried

struct RowCase {
    const char* name;
    int scene;
    // Opened directly by the set-up after the scene is chosen, in place of the taps that would
    // lead there.
    int openCloseUp;  // 0: none
    int tag;
    std::vector<W::_EventFlagBit> events;  // besides the tried door
    // lastTalk gives 0 when nothing has been said since forgetTalks, so 0 can be compared like a
    // talk number.
    int talk;     // 0: none
    // The close-up expected after the tap. It equals openCloseUp when the spot just talks, and 0
    // means the plain scene.
    int closeUp;  // open afterwards
    std::vector<int> before = {};  // hot spots tapped first (the sheet slid aside)
    bool sent = false;             // a tag no finger can reach, handed to the stage
};

class RoomRowTest : public WednesdayFixture, public ::testing::WithParamInterface<RowCase> {};

// Each row runs in a fixed order: flags, scene, close-up, preparing taps, a cleared talk record,
// and then the one tap being judged.
TEST_P(RoomRowTest, Answers)
{
    const RowCase& c = GetParam();
    std::vector<W::_EventFlagBit> events = c.events;
    // Added to every row, since without it the tap would give the line for an untried door instead
    // of the row's answer.
    events.push_back(W::kEventDoorTried);
    ASSERT_TRUE(continueDay(events));
    stage()->moveScene(static_cast<_SceneIndexs>(c.scene), false);
    if (c.openCloseUp) stage()->addPickUpLayer(c.openCloseUp);
    for (int tag : c.before) tapHotSpot(tag);
    // Must come after the preparing taps, or a talk they caused could be taken for the answer.
    forgetTalks();

    if (c.sent)
        sendHotSpotTag(c.tag);
    else
        tapHotSpot(c.tag);

    EXPECT_EQ(lastTalk(), c.talk);
    // lastTalk alone would hide an extra talk before the right one, so the count is limited too.
    EXPECT_LE(talks().size(), 1u);
    EXPECT_EQ(stage()->getPickupIndex(), c.closeUp);
}

constexpr W::_EventFlagBit kDial = W::kEventSheetDialOpened;

// Many objects take two rows: tag 16 in scene 0 opens close-up 5, and tag 17 inside it says 1050,
// or 1053 once the dial is open. The note, tag 44, says 1660 in close-ups 16 and 17 but 1661 in
// the dark view 18, and 1662 there after the dial. The small lock needs 51 tapped first; then 50
// opens close-up 15, or stays in 14 if already opened.
INSTANTIATE_TEST_SUITE_P(
    Wednesday, RoomRowTest,
    ::testing::Values(
        RowCase{"BedOpensItsCloseUp", 0, 0, 1, {}, 0, 1}, RowCase{"Bed", 0, 1, 2, {}, 1010, 1},
        RowCase{"Pillow", 0, 1, 3, {}, 1010, 1}, RowCase{"DoorCloseUp", 0, 0, 4, {}, 0, 2},
        RowCase{"DoorMat", 0, 0, 8, {}, 1060, 0}, RowCase{"DoorMatClose", 0, 2, 9, {}, 1060, 2},
        RowCase{"NurseCallIsOnlyTalk", 0, 0, 10, {}, 1020, 0}, RowCase{"Curtain", 0, 0, 12, {}, 0, 5},
        RowCase{"Lamp", 0, 0, 14, {}, 0, 5}, RowCase{"BedsideTable", 0, 0, 16, {}, 0, 5},
        RowCase{"CurtainClose", 0, 5, 13, {}, 1052, 5}, RowCase{"LampClose", 0, 5, 15, {}, 1051, 5},
        RowCase{"BedsideTableEmpty", 0, 5, 17, {}, 1050, 5},
        RowCase{"BedsideTableAfterTheDial", 0, 5, 17, {kDial}, 1053, 5},
        RowCase{"Calendar", 1, 0, 20, {}, 1250, 0}, RowCase{"Cabinet", 1, 0, 21, {}, 0, 8},
        RowCase{"DrawerOpensWithoutAKey", 1, 8, 22, {}, 0, 9},
        RowCase{"InsideTheEmptyDrawerNothingHappens", 1, 9, 22, {}, 0, 9},
        RowCase{"Television", 1, 0, 23, {}, 0, 7}, RowCase{"TelevisionNews", 1, 7, 24, {}, 1210, 7},
        RowCase{"TelevisionAfterTheDial", 1, 7, 24, {kDial}, 1211, 7},
        RowCase{"WasteBasket", 1, 0, 25, {}, 0, 10}, RowCase{"WasteBasketOpensThePaper", 1, 10, 26, {}, 0, 11},
        RowCase{"Paper", 1, 11, 26, {}, 1230, 11}, RowCase{"Chair", 1, 0, 27, {}, 1240, 0},
        RowCase{"DoorLocked", 2, 0, 32, {}, 1410, 0}, RowCase{"Sink", 2, 0, 33, {}, 1430, 0},
        RowCase{"Board", 2, 0, 34, {}, 0, 12}, RowCase{"BoardClose", 2, 12, 35, {}, 1420, 12},
        RowCase{"Mirror", 3, 0, 37, {}, 0, 13}, RowCase{"MirrorClose", 3, 13, 38, {}, 1610, 13},
        RowCase{"MirrorAfterTheDial", 3, 13, 38, {kDial}, 1611, 13},
        RowCase{"Wardrobe", 3, 0, 39, {}, 0, 16}, RowCase{"WardrobeOpensTheLampView", 3, 16, 40, {}, 0, 17},
        RowCase{"NoteFromAfar", 3, 16, 44, {}, 1660, 16}, RowCase{"NoteInTheLight", 3, 17, 44, {}, 1660, 17},
        RowCase{"NoteInTheDarkShowsTheCode", 3, 18, 44, {}, 1661, 18},
        RowCase{"NoteAfterTheDial", 3, 18, 44, {kDial}, 1662, 18},
        RowCase{"OtherBed", 3, 0, 45, {}, 0, 14}, RowCase{"Slippers", 3, 0, 46, {}, 1650, 0},
        RowCase{"Window", 3, 0, 47, {}, 1670, 0}, RowCase{"SmallLockOpensItsDial", 3, 14, 50, {}, 0, 15, {51}},
        RowCase{"OpenedSmallLockDoesNothing", 3, 14, 50, {kDial, W::kEventDoorKeyClosed}, 0, 14, {51}},
        // The key's blinking light lies over the whole lock while it waits.
        RowCase{"OpenedSmallLockUnderTheWaitingKeysLightSent", 3, 14, 50, {kDial}, 0, 14, {51}, true},
        RowCase{"FlowerShelf", 6, 0, 71, {}, 0, 22}, RowCase{"FlowerBucket", 6, 0, 73, {}, 0, 21},
        RowCase{"ShelfGoodsSayNothing", 6, 0, 72, {}, 0, 0}, RowCase{"EmptyShelfSlot", 6, 22, 81, {}, 0, 22}),
    sw::test::CaseName());

TEST_F(WednesdayHotSpotTest, DoorCloseUpPlaysTheDoorLoudAndShowsTheEmptyLocker)
{
    ASSERT_TRUE(continueDay({W::kEventDoorTried}));
    stage()->addPickUpLayer(2);
    tapHotSpot(5);
    EXPECT_EQ(stage()->getPickupIndex(), 3);
    // The recorded call is matched as text with all its arguments, so a change to the loudness
    // fails even if the same file plays.
    const auto texts = audio().callTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "playEffect(SE_Door.mp3, false, 1, 1, 3)"), texts.end());
    // Monday's locker is not there on Wednesday.
    EXPECT_EQ(StageLayer::getMenu(stage()->getSubScene(), W::kWednesdayMenuTag), nullptr);
}

TEST_F(WednesdayHotSpotTest, DrawerSoundsEachTimeItOpens)
{
    ASSERT_TRUE(continueDay({W::kEventDoorTried}));
    // Close-up 9 is opened twice with 8 between them. Two sounds in total show that 9 sounds on
    // each opening and 8 adds none.
    stage()->addPickUpLayer(9);
    stage()->addPickUpLayer(8);
    stage()->addPickUpLayer(9);
    EXPECT_EQ(effectStarts("SE_Sheet.mp3"), 2);
}

TEST_F(WednesdayHotSpotTest, LampSwitchesBetweenTheTwoNoteViews)
{
    // The glowing writing is a picture of its own, so its file is put in place before view 18 is
    // built.
    writePicture("stage/main_stage_wed_3_5_3.png", 200, 60);
    ASSERT_TRUE(continueDay({W::kEventDoorTried}));
    stage()->addPickUpLayer(17);
    tapHotSpot(42);
    // Without this short wait the replaced view could still be there when the sub scene is
    // examined.
    play(0.05f);  // the old view goes at the end of the frame
    EXPECT_EQ(stage()->getPickupIndex(), 18);
    EXPECT_NE(stage()->getSubScene()->getChildByTag(2021), nullptr) << "the writing that glows in the dark";
    tapHotSpot(42);
    play(0.05f);
    EXPECT_EQ(stage()->getPickupIndex(), 17);
    EXPECT_EQ(stage()->getSubScene()->getChildByTag(2021), nullptr);
    // One click for each direction of the switch.
    EXPECT_EQ(effectStarts("SE_Pattin.mp3"), 2);

    stage()->tapPickUpClose_Light(nullptr);
    EXPECT_EQ(stage()->getPickupIndex(), 16) << "back leads to the wardrobe";
}

// ---- the sheet and the small lock (close-up 14)

struct SheetCase {
    const char* name;
    std::vector<W::_EventFlagBit> events;
    // Whether the key's light appears once the sheet is aside: the dial must be open and the key
    // not yet taken.
    bool keyShows;
};

class SheetTest : public WednesdayFixture, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(SheetTest, ShowsTheLockAndTheKeyOnlyWhileItWaits)
{
    std::vector<W::_EventFlagBit> events = GetParam().events;
    events.push_back(W::kEventDoorTried);
    ASSERT_TRUE(continueDay(events));
    stage()->addPickUpLayer(14);
    ModalLayer* closeUp = stage()->getSubScene();
    // The lock exists in the menu from the start but is hidden, so visibility is tested rather
    // than presence.
    EXPECT_FALSE(StageLayer::getMenuItem(closeUp, W::kWednesdayMenuTag, 50)->isVisible());
    tapHotSpot(51);
    // Pins where the sheet comes to rest, measured down from the top of the window so that it
    // holds for other window heights.
    EXPECT_FLOAT_EQ(hotSpot(51)->getPosition().y, eng::Director::instance().getWinSize().height - 117);
    EXPECT_TRUE(StageLayer::getMenuItem(closeUp, W::kWednesdayMenuTag, 50)->isVisible());
    EXPECT_EQ(StageLayer::getMenuItem(closeUp, W::kWednesdayBlinkMenuTag, 53)->isVisible(), GetParam().keyShows);
    // The sheet is already aside, so this second tap must add no sound: the count stays at 1.
    tapHotSpot(51);
    EXPECT_EQ(effectStarts("SE_Sheet.mp3"), 1) << "the sheet sounds only when it moves";
}

INSTANTIATE_TEST_SUITE_P(
    Wednesday, SheetTest,
    ::testing::Values(SheetCase{"LockStillShut", {}, false},
                      SheetCase{"LockOpenKeyThere", {W::kEventSheetDialOpened}, true},
                      SheetCase{"LockOpenKeyTaken", {W::kEventSheetDialOpened, W::kEventDoorKeyClosed}, false}),
    sw::test::CaseName());

struct DialCase {
    const char* name;
    std::vector<W::_EventFlagBit> events;
    // The three digits set on the dial, written as one number.
    int setting;
    int talk;
    int closeUp;  // open afterwards
    // True for the one change from shut to open; the right setting on an opened lock counts as
    // false.
    bool opens;
};

class DialTest : public WednesdayFixture, public ::testing::WithParamInterface<DialCase> {};

TEST_P(DialTest, OKAnswersTheSetting)
{
    const DialCase& c = GetParam();
    std::vector<W::_EventFlagBit> events = c.events;
    events.push_back(W::kEventDoorTried);
    ASSERT_TRUE(continueDay(events));
    stage()->addPickUpLayer(15);
    // Taken after the close-up is open, so a later difference can come from pressing OK alone.
    const int flagsBefore = stage()->getEventFlag();
    forgetTalks();

    dialAndPressOK(c.setting);

    EXPECT_EQ(lastTalk(), c.talk);
    EXPECT_EQ(stage()->getPickupIndex(), c.closeUp);
    EXPECT_EQ(effectStarts("SE_Unlock.mp3"), c.opens ? 1 : 0);
    if (c.opens) {
        EXPECT_TRUE(hasEvent(W::kEventSheetDialOpened));
        ModalLayer* closeUp = stage()->getSubScene();
        // The key's light shows straight after the opening, without another tap on the sheet.
        EXPECT_TRUE(StageLayer::getMenuItem(closeUp, W::kWednesdayBlinkMenuTag, 53)->isVisible());
    } else {
        EXPECT_EQ(stage()->getEventFlag(), flagsBefore) << "a wrong or repeated setting changes nothing";
    }
    // Coming back from the dial, the lock must still be uncovered, though the view 14 starts with
    // it hidden when opened afresh.
    if (c.closeUp == 14) {
        ModalLayer* closeUp = stage()->getSubScene();
        EXPECT_TRUE(StageLayer::getMenuItem(closeUp, W::kWednesdayMenuTag, 50)->isVisible()) << "sheet aside";
    }
}

// With the lock shut, 357 says 1642 and 889 says 1641 and opens it; both return to close-up 14.
// Once it is open, 889 and 888 both say 1643, but 889 leaves no close-up while 888 returns to 14.
INSTANTIATE_TEST_SUITE_P(
    Wednesday, DialTest,
    ::testing::Values(DialCase{"Wrong", {}, 357, 1642, 14, false}, DialCase{"Right", {}, 889, 1641, 14, true},
                      DialCase{"RightAgain", {W::kEventSheetDialOpened}, 889, 1643, 0, false},
                      DialCase{"WrongAfterOpening", {W::kEventSheetDialOpened}, 888, 1643, 14, false}),
    sw::test::CaseName());

TEST_F(WednesdayHotSpotTest, TakingTheBlinkingKeyGivesItemTwelve)
{
    ASSERT_TRUE(continueDay({W::kEventDoorTried, W::kEventSheetDialOpened}));
    stage()->addPickUpLayer(14);
    // The key's light stays hidden until the sheet is aside, so this tap has to come first.
    tapHotSpot(51);
    // The item is kept from before the tap, so that the same object can be checked for being
    // hidden afterwards.
    eng::MenuItem* key = hotSpot(53);
    ASSERT_TRUE(key && key->isVisible());
    tapHotSpot(53);
    EXPECT_FALSE(key->isVisible());
    ASSERT_NE(held(12), nullptr);
    EXPECT_EQ(items()->getShowItemId(), 12);
}

// ---- the door (scene 2, tag 32) and the walk to the shop

TEST_F(WednesdayHotSpotTest, KeyUnlocksTheDoorWithTheKeySoundAQuarterSecondLater)
{
    // The day holds item 12 and has its bit, 1 << 1, set; the door itself is still locked.
    ASSERT_TRUE(continueDay({W::kEventDoorTried, W::kEventDoorKeyClosed}, 1 << 1, {{12}}));
    stage()->moveScene(kSceneIndex2, false);
    // Holding the key is not enough for this test's answer; it is chosen first, then used on the
    // door.
    selectItem(12);
    tapHotSpot(32);
    EXPECT_EQ(lastTalk(), 5121);
    EXPECT_TRUE(hasEvent(W::kEventDoorUnlocked));
    EXPECT_EQ(held(12), nullptr) << "the key stays in the door";
    // Zero right after the tap and one at 0.3 s show that the sound is delayed, not played
    // together with the talk.
    EXPECT_EQ(effectStarts("SE_Key.mp3"), 0);
    play(0.3f);
    EXPECT_EQ(effectStarts("SE_Key.mp3"), 1);
}

TEST_F(WednesdayHotSpotTest, WalkToTheShopHappensInTheDarkAndTheShopWelcomesAfterTenSeconds)
{
    ASSERT_TRUE(continueDay({W::kEventDoorTried, W::kEventDoorKeyClosed, W::kEventDoorUnlocked}));
    stage()->moveScene(kSceneIndex2, false);
    forgetTalks();
    tapHotSpot(32);
    // The event is set at the tap, three seconds before the scene changes, so it does not mean
    // that the shop is already on screen.
    EXPECT_TRUE(hasEvent(W::kEventWalkedToShop));
    EXPECT_FALSE(sceneTouchesOn());
    EXPECT_EQ(effectStarts("SE_Door.mp3"), 0) << "the music fades out first";
    // At 2.9 s the door has sounded but the room is still there; 0.2 s later, at 3.1 s, scene 6
    // has replaced it.
    play(2.9f);
    EXPECT_EQ(stage()->getSceneIndex(), 2);
    EXPECT_EQ(effectStarts("SE_Door.mp3"), 1);
    play(0.2f);
    EXPECT_EQ(stage()->getSceneIndex(), 6);
    EXPECT_FALSE(sceneTouchesOn());
    // The shop's own menu is checked apart from the arrows, because both must stay closed to taps
    // during the wait.
    eng::Menu* shop = StageLayer::getMenu(stage()->getMainScene(), StageLayer::kSceneMenuTag);
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(shop->isEnabled()) << "the shop's spots wait for the welcome";
    // 2.9, 0.2 and 6.8 make 9.9 s, just short of the welcome; the next 0.2 s carries the clock
    // past ten.
    play(6.8f);
    EXPECT_TRUE(talks().empty());
    EXPECT_EQ(effectStarts("SE_Foot.mp3"), 2);
    play(0.2f);
    EXPECT_EQ(lastTalk(), 3000);
    EXPECT_EQ(audio().musicFile(), "BGM_Hospital_with_Amb.mp3");

    // The end of the welcome gives control back and hands over item 13, so nothing can be tapped
    // before the talk is closed.
    stage()->endConversation(3000);
    EXPECT_TRUE(sceneTouchesOn());
    ASSERT_NE(held(13), nullptr);
    EXPECT_EQ(items()->getShowItemId(), 13);
}

TEST_F(WednesdayHotSpotTest, ShopScenesArePairedForTheArrows)
{
    // The walk's flag is what makes the continued day begin in scene 6 instead of the room.
    ASSERT_TRUE(continueDay({W::kEventDoorTried, W::kEventShoppingListClosed, W::kEventWalkedToShop}));
    ASSERT_EQ(stage()->getSceneIndex(), 6);
    stage()->nextScene();
    play(1.0f);
    EXPECT_EQ(stage()->getSceneIndex(), 7);
    stage()->nextScene();
    play(1.0f);
    EXPECT_EQ(stage()->getSceneIndex(), 6);
    // With two scenes in the ring both arrows lead to the other one: next goes 6 to 7 and back to
    // 6, and previous goes 6 to 7 as well.
    stage()->prevScene();
    play(1.0f);
    EXPECT_EQ(stage()->getSceneIndex(), 7);
}

// ---- Wednesday's pictures on the room's hot spots

struct PictureCase {
    const char* name;
    bool closeUp;
    // A scene index or a close-up number, depending on closeUp.
    int index;
    std::vector<W::_EventFlagBit> events;
    int tag;
    const char* picture;
    const char* built = nullptr;  // the base's own picture, changed after the build
};

class PictureTest : public WednesdayFixture, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureTest, ShowsWednesdaysPicture)
{
    const PictureCase& c = GetParam();
    // Written before the view is built, so that the stage finds the file when it sets the hot
    // spot's picture.
    writePicture(c.picture, 40, 40);
    // The base's picture is provided as well, so the check proves a replacement and not just that
    // the first file was missing.
    if (c.built) writePicture(c.built, 40, 40);
    ASSERT_TRUE(continueDay(c.events));
    openView(c.closeUp, c.index);
    EXPECT_EQ(hotSpotPicture(c.tag), c.picture);
}

// The lock, tag 50, is the pair that depends on a flag: its picture ends in 3_3_0 while shut and
// in 3_3_1 once the dial event is set.
INSTANTIATE_TEST_SUITE_P(
    Wednesday, PictureTest,
    ::testing::Values(PictureCase{"BedsideTable", false, 0, {}, 16, "stage/main_stage_wed_1_5_1.png"},
                      PictureCase{"BedsideTableClose", true, 5, {}, 17, "stage/main_stage_wed_1_5_1.png",
                                  "stage/main_stage_wed_1_5_0.png"},
                      PictureCase{"Television", true, 7, {}, 24, "stage/main_stage_wed_2_2_2.png",
                                  "stage/main_stage_wed_2_2_0.png"},
                      PictureCase{"Mirror", true, 13, {}, 38, "stage/main_stage_wed_3_4_2.png",
                                  "stage/main_stage_wed_3_4_0.png"},
                      PictureCase{"SmallLockShut", true, 14, {}, 50, "stage/main_stage_wed_3_3_0.png"},
                      PictureCase{"SmallLockOpen", true, 14, {W::kEventSheetDialOpened}, 50,
                                  "stage/main_stage_wed_3_3_1.png"}),
    sw::test::CaseName());

TEST_F(WednesdayHotSpotTest, TapsDoNothingWithoutAGameScene)
{
    // Created by itself, outside the fixture's game scene, so nothing the handlers normally reach
    // through that scene is there.
    eng::RefPtr<Stage3Layer> alone(Stage3Layer::create(false));
    ASSERT_TRUE(alone);
    TalkRecorder talks;
    alone->setConversationDelegate(&talks);
    // A bed spot, the door and a shop spot are handed straight to the tap handler, as there is no
    // menu on screen to tap.
    for (int tag : {1, 32, 70}) {
        eng::RefPtr<eng::MenuItem> item(eng::MenuItem::create(nullptr));
        item->setTag(tag);
        alone->tapSceneTopMenuTap(item.get());
    }
    // The menu check also has to cope without a scene; reaching the lines below is part of the
    // test.
    alone->checkMenuCorrect();
    EXPECT_TRUE(talks.started.empty());
    EXPECT_EQ(alone->getPickupIndex(), 0);
}

}  // namespace
