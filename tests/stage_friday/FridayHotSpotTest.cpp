// Friday's hot spots under their flags and selected items: the talk rows,
// the close-up rows and the branches the walkthroughs do not reach.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "item/ItemLayer.h"
#include "stage_friday/FridayFixture.h"
#include "support/CaseName.h"

namespace {

using friday_test::PrintTo;
using S = Stage5Layer;

class FridayHotSpotTest : public FridayFixture {};

// ---- one tap: what it says and which close-up it opens

struct TapCase {
    const char* name;
    std::vector<S::_EventFlagBit> events;
    int scene;      // the room's view the player is in
    int openFirst;  // a close-up opened there before the tap, 0 for none
    int tag;
    int talk;     // 0 for none
    int closeUp;  // open afterwards, 0 for none
    std::vector<int> before = {};  // hot spots tapped first (the sheet slid aside)
    bool sent = false;             // a tag no view shows, handed to the stage
};

class TapTest : public FridayFixture, public ::testing::WithParamInterface<TapCase> {};

// Brings the day to the row's state in a fixed order: the flags go in with the continued day, then
// the view is opened, then the close-up on it, then the hot spots listed in before are tapped.
// Only the tap after that is judged.
TEST_P(TapTest, TalksAndOpensByFlags)
{
    const TapCase& c = GetParam();
    ASSERT_TRUE(continueDay(c.events));
    openView(false, c.scene);
    if (c.openFirst) stage()->addPickUpLayer(c.openFirst);
    for (int tag : c.before) tapHotSpot(tag);
    // The taps above may talk as well. Dropping their talks lets lastTalk return 0 when the judged
    // tap says nothing, which is what a row with talk 0 expects.
    forgetTalks();

    // A sent tag is handed to the stage without a touch. Besides the tags of no view, the row
    // SmallLockUnderTheWaitingKeysLightSent uses this for hot spot 50, which is in the close-up
    // but lies under the light.
    if (c.sent)
        sendHotSpotTag(c.tag);
    else
        tapHotSpot(c.tag);

    EXPECT_EQ(lastTalk(), c.talk);
    EXPECT_EQ(stage()->getPickupIndex(), c.closeUp);
}

constexpr S::_EventFlagBit kRooster = S::kEventRoosterPlayed;
constexpr S::_EventFlagBit kSheet = S::kEventSheetSlid;
constexpr S::_EventFlagBit kLocker = S::kEventLockerDialOpened;
constexpr S::_EventFlagBit kSmallLock = S::kEventSheetDialOpened;
constexpr S::_EventFlagBit kVoice = S::kEventVoiceHeard;

// The closeUp column is what is open after the tap, so a spot that only talks repeats the one
// opened first: DoorMatInCloseUp2 opens 2, taps 9, hears 1060 and still has 2. With two flags set
// the later step of the story wins: the vase says 1070 with kSheet, but 1072 with kSheet and
// kSmallLock. BesideTheSmallLock opens 14 in view 3, taps 51 to move the sheet, then taps 49 and
// expects 1644. The locker's picture stays silent even with kLocker set and talks only once
// kEventWatchClosed is set too.
INSTANTIATE_TEST_SUITE_P(
    Friday, TapTest,
    ::testing::Values(
        // views and close-ups
        TapCase{"BedOpensCloseUp1", {}, 0, 0, 1, 0, 1}, TapCase{"DoorAreaOpensCloseUp2", {}, 0, 0, 4, 0, 2},
        TapCase{"LockerLockOpensTheDial", {}, 0, 3, 7, 0, 4}, TapCase{"BedsideTableOpensCloseUp5", {}, 0, 0, 12, 0, 5},
        TapCase{"LampShadeOpensCloseUp5", {}, 0, 0, 14, 0, 5}, TapCase{"BedsideItemOpensCloseUp5", {}, 0, 0, 16, 0, 5},
        TapCase{"CabinetOpensCloseUp8", {}, 1, 0, 21, 0, 8}, TapCase{"TelevisionOpensCloseUp7", {}, 1, 0, 23, 0, 7},
        TapCase{"WasteBasketOpensCloseUp10", {}, 1, 0, 25, 0, 10}, TapCase{"BoardOpensCloseUp12", {}, 2, 0, 34, 0, 12},
        TapCase{"MirrorOpensCloseUp13", {}, 3, 0, 37, 0, 13}, TapCase{"WardrobeOpensCloseUp16", {}, 3, 0, 39, 0, 16},
        TapCase{"WardrobeLampOpensCloseUp17", {}, 3, 16, 40, 0, 17}, TapCase{"OtherBedOpensCloseUp14", {}, 3, 0, 45, 0, 14},
        TapCase{"PaperInTheBasketOpensCloseUp11", {}, 1, 10, 26, 0, 11},
        // plain talk
        TapCase{"DoorMat", {}, 0, 0, 8, 1060, 0}, TapCase{"DoorMatInCloseUp2", {}, 0, 2, 9, 1060, 2},
        TapCase{"Curtain", {}, 0, 5, 13, 1052, 5}, TapCase{"CeilingLamp", {}, 0, 5, 15, 1051, 5},
        TapCase{"Calendar", {}, 1, 0, 20, 1250, 0}, TapCase{"Chair", {}, 1, 0, 27, 1240, 0},
        TapCase{"RoomDoor", {}, 2, 0, 32, 1410, 0}, TapCase{"Sink", {}, 2, 0, 33, 1430, 0},
        TapCase{"Board", {}, 2, 12, 35, 1420, 12}, TapCase{"Mirror", {}, 3, 13, 38, 1610, 13},
        TapCase{"Slippers", {}, 3, 0, 46, 1650, 0}, TapCase{"Window", {}, 3, 0, 47, 1670, 0},
        TapCase{"BesideTheSmallLock", {kSheet}, 3, 14, 49, 1644, 14, {51}},
        // talk by flags
        TapCase{"Bed", {}, 0, 1, 2, 1010, 1}, TapCase{"BedAfterTheRooster", {kRooster}, 0, 1, 2, 1012, 1},
        TapCase{"Pillow", {}, 0, 1, 3, 1011, 1}, TapCase{"PillowAfterTheLocker", {kLocker}, 0, 1, 3, 1013, 1},
        TapCase{"LockerPicture", {}, 0, 3, 6, 0, 3},
        TapCase{"LockerPictureOpenWatchInIt", {kLocker}, 0, 3, 6, 0, 3},
        TapCase{"LockerPictureEmptied", {kLocker, S::kEventWatchClosed}, 0, 3, 6, 1043, 3},
        TapCase{"Vase", {}, 0, 5, 11, 1071, 5}, TapCase{"VaseAfterTheSheet", {kSheet}, 0, 5, 11, 1070, 5},
        TapCase{"VaseAfterTheSmallLock", {kSheet, kSmallLock}, 0, 5, 11, 1072, 5},
        TapCase{"BedsideTable", {}, 0, 5, 17, 1050, 5},
        TapCase{"BedsideTableAfterTheRooster", {kRooster}, 0, 5, 17, 1053, 5},
        TapCase{"Television", {}, 1, 7, 24, 1210, 7}, TapCase{"WasteBasket", {}, 1, 11, 26, 1230, 11},
        TapCase{"WasteBasketAfterTheLocker", {kLocker}, 1, 11, 26, 1231, 11},
        TapCase{"Note", {}, 2, 12, 36, 1422, 12}, TapCase{"NoteAfterTheSheet", {kSheet}, 2, 12, 36, 1421, 12},
        TapCase{"NoteAfterTheSmallLock", {kSmallLock}, 2, 12, 36, 1423, 12},
        TapCase{"WardrobeBox", {}, 3, 17, 43, 1661, 17}, TapCase{"WardrobeBoxAfterTheSheet", {kSheet}, 3, 17, 43, 1660, 17},
        TapCase{"WardrobeBoxAfterTheSmallLock", {kSmallLock}, 3, 18, 43, 1662, 18},
        TapCase{"LockedDrawer", {}, 1, 8, 22, 1220, 8},
        TapCase{"OpenDrawerWithNothingSelected", {S::kEventDrawerUnlocked}, 1, 9, 22, 0, 9},
        TapCase{"SmallLockOpenKeyTaken", {kSmallLock, S::kEventSmallKeyClosed}, 3, 14, 50, 1643, 14, {51}},
        TapCase{"SmallLockUnderTheWaitingKeysLightSent", {kSmallLock}, 3, 14, 50, 0, 14, {51}, true},
        TapCase{"SmallLockOpensTheDial", {kSheet}, 3, 14, 50, 0, 15, {51}},
        TapCase{"WatchInTheDrawerAfterTheMinute", {S::kEventDrawerUnlocked, S::kEventDrawerWaitOver, kRooster}, 1, 9, 30, 0, 9},
        // once the voice is heard only the nurse call does more than talk
        TapCase{"VoiceDoorArea", {kVoice}, 0, 0, 4, 301, 0}, TapCase{"VoiceRoomDoor", {kVoice}, 2, 0, 32, 302, 0},
        TapCase{"VoiceDoorInCloseUp2", {kVoice}, 0, 2, 5, 301, 2},
        TapCase{"VoiceDialOKSent", {kVoice}, 0, 0, 244, 301, 0, {}, true}, TapCase{"VoiceTagOfNoViewSent", {kVoice}, 0, 0, 30, 301, 0, {}, true},
        TapCase{"UnknownTagSent", {}, 0, 0, 99, 0, 0, {}, true}),
    sw::test::CaseName());

TEST_F(FridayHotSpotTest, DoorOpensTheLockerAtOnceWithTheDoorSoundLoud)
{
    ASSERT_TRUE(continueDay({}));
    stage()->addPickUpLayer(2);
    tapHotSpot(5);
    EXPECT_EQ(stage()->getPickupIndex(), 3);
    const auto texts = audio().callTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "playEffect(SE_Door.mp3, false, 1, 1, 3)"), texts.end());
}

// Hot spot 42 is in both close-ups and swaps 17 for 18 and 18 for 17, with one sound for each
// swap. After two taps 17 is open again, and the close used here goes back to 16 instead of
// leaving no close-up open.
TEST_F(FridayHotSpotTest, LampSwitchesBetweenItsTwoCloseUpsAndBackLeadsToTheWardrobe)
{
    ASSERT_TRUE(continueDay({}));
    stage()->addPickUpLayer(17);
    tapHotSpot(42);
    EXPECT_EQ(stage()->getPickupIndex(), 18);
    tapHotSpot(42);
    EXPECT_EQ(stage()->getPickupIndex(), 17);
    EXPECT_EQ(effectStarts("SE_Pattin.mp3"), 2);
    stage()->tapPickUpClose_Light(nullptr);
    EXPECT_EQ(stage()->getPickupIndex(), 16);
}

TEST_F(FridayHotSpotTest, NurseCallBeforeTheVoiceOpensTheTablet)
{
    ASSERT_TRUE(continueDay({}));
    tapHotSpot(10);
    EXPECT_EQ(lastTalk(), 1020);
    EXPECT_EQ(stage()->getPickupIndex(), 6);
    EXPECT_EQ(effectStarts("SE_Nurse_Call.mp3"), 1);
}

struct TabletCase {
    const char* name;
    std::vector<int> symbols;
    int talk;
    bool badEnding;
};

class TabletTest : public FridayFixture, public ::testing::WithParamInterface<TabletCase> {};

TEST_P(TabletTest, KnowsOnlyTheBadMessage)
{
    const TabletCase& c = GetParam();
    ASSERT_TRUE(continueDay({}));
    tapHotSpot(10);
    forgetTalks();
    enterOnTablet(c.symbols);
    play(1.1f);
    EXPECT_EQ(lastTalk(), c.talk);
    EXPECT_EQ(stage()->isBadClear(), c.badEnding);
}

// The message has to match as a whole: 1, 50, 19, 21 leads to the bad ending, but the same four
// symbols followed by 3 get the ordinary answer 1022, as does an empty entry.
INSTANTIATE_TEST_SUITE_P(Friday, TabletTest,
                         ::testing::Values(TabletCase{"BadMessage", {1, 50, 19, 21}, 30000, true},
                                           TabletCase{"BadMessageAndMore", {1, 50, 19, 21, 3}, 1022, false},
                                           TabletCase{"Nothing", {}, 1022, false}),
                         sw::test::CaseName());

// ---- the dial locks

struct DialCase {
    const char* name;
    std::vector<S::_EventFlagBit> events;
    int closeUp;  // the dial: 4 or 15
    int setting;
    int talk;
    int closeUpAfter;
    bool opened;  // the lock's bit afterwards
};

class DialTest : public FridayFixture, public ::testing::WithParamInterface<DialCase> {};

TEST_P(DialTest, AnswersTheSetting)
{
    const DialCase& c = GetParam();
    ASSERT_TRUE(continueDay(c.events));
    stage()->addPickUpLayer(c.closeUp);
    forgetTalks();
    dialAndPressOK(c.setting);
    EXPECT_EQ(lastTalk(), c.talk);
    EXPECT_EQ(stage()->getPickupIndex(), c.closeUpAfter);
    // Close-up 4 is checked against the locker's bit and any other value against the small lock's,
    // so a row for a third dial would need its own branch here.
    EXPECT_EQ(hasEvent(c.closeUp == 4 ? S::kEventLockerDialOpened : S::kEventSheetDialOpened), c.opened);
}

// An open lock does not close again: opened stays true in the rows that start with the lock's own
// flag, whatever is dialled. With the right setting on an open lock no close-up remains, so
// LockerAgain expects 0 where LockerOpens expects 3. A wrong setting on an open lock differs
// between the two: the locker says nothing and returns to 3, the small lock says 1643 and returns
// to 14.
INSTANTIATE_TEST_SUITE_P(
    Friday, DialTest,
    ::testing::Values(DialCase{"LockerOpens", {}, 4, 5151, 1041, 3, true},
                      DialCase{"LockerAgain", {kLocker}, 4, 5151, 1043, 0, true},
                      DialCase{"LockerWrong", {}, 4, 1515, 1042, 3, false},
                      DialCase{"LockerWrongWhenOpen", {kLocker}, 4, 1, 0, 3, true},
                      DialCase{"SmallLockOpens", {kSheet}, 15, 258, 1641, 14, true},
                      DialCase{"SmallLockAgain", {kSheet, kSmallLock}, 15, 258, 1643, 0, true},
                      DialCase{"SmallLockWrong", {kSheet}, 15, 852, 1642, 14, false},
                      DialCase{"SmallLockWrongWhenOpen", {kSheet, kSmallLock}, 15, 0, 1643, 14, true}),
    sw::test::CaseName());

// Coming back from the dial, close-up 14 already shows the sheet moved aside. Opened directly with
// addPickUpLayer(14) it still needs a tap on 51, even with kSheet set, as the SheetTest rows with
// that flag show by expecting the slide sound.
TEST_F(FridayHotSpotTest, WrongSmallLockSettingShowsTheSheetAsideWithTheLockAndItsHint)
{
    ASSERT_TRUE(continueDay({kSheet}));
    stage()->addPickUpLayer(15);
    dialAndPressOK(111);
    ASSERT_EQ(stage()->getPickupIndex(), 14);
    const eng::Size window = eng::Director::instance().getWinSize();
    // The sheet's own item tells whether it is aside: its y is then the window's height plus the
    // offset kSheetAsideDy.
    EXPECT_FLOAT_EQ(hotSpot(51)->getPosition().y, window.height + S::kSheetAsideDy);
    EXPECT_TRUE(hotSpot(50)->isVisible());
    EXPECT_TRUE(hotSpot(49)->isVisible());
    EXPECT_FALSE(hotSpot(52)->isVisible());
}

TEST_F(FridayHotSpotTest, OpenedSmallLockShowsTheKeysLightNotTheHint)
{
    ASSERT_TRUE(continueDay({kSheet}));
    stage()->addPickUpLayer(15);
    dialAndPressOK(258);
    EXPECT_TRUE(hotSpot(50)->isVisible());
    EXPECT_FALSE(hotSpot(49)->isVisible());
    EXPECT_TRUE(hotSpot(52)->isVisible());
    EXPECT_EQ(effectStarts("SE_Unlock.mp3"), 1);
}

// ---- the sheet over the small lock (close-up 14, tag 51)

struct SheetCase {
    const char* name;
    std::vector<S::_EventFlagBit> events;
    bool hint;   // item 49
    bool light;  // item 52
};

class SheetTest : public FridayFixture, public ::testing::WithParamInterface<SheetCase> {};

// Two taps cover both positions of the sheet: the first slides it and plays the sound, the second
// finds it already aside and must not play it again. kSheet is expected even for LockClosed, which
// starts without it, so the slide itself has to set the flag.
TEST_P(SheetTest, SlidesAsideOnceWithItsSoundAndShowsWhatIsUnder)
{
    const SheetCase& c = GetParam();
    ASSERT_TRUE(continueDay(c.events));
    stage()->addPickUpLayer(14);
    tapHotSpot(51);
    tapHotSpot(51);
    EXPECT_EQ(effectStarts("SE_Sheet.mp3"), 1) << "no sound while already aside";
    EXPECT_TRUE(hasEvent(kSheet));
    EXPECT_TRUE(hotSpot(50)->isVisible());
    EXPECT_EQ(hotSpot(49)->isVisible(), c.hint);
    EXPECT_EQ(hotSpot(52)->isVisible(), c.light);
}

// The lock has three looks, and the hint and the light are not shown together in any of them:
// closed gives the hint, open with the key still there gives the light, and kEventSmallKeyClosed
// hides both.
INSTANTIATE_TEST_SUITE_P(
    Friday, SheetTest,
    ::testing::Values(SheetCase{"LockClosed", {}, true, false},
                      SheetCase{"LockOpenKeyWaiting", {kSheet, kSmallLock}, false, true},
                      SheetCase{"LockOpenKeyTaken", {kSheet, kSmallLock, S::kEventSmallKeyClosed}, false, false}),
    sw::test::CaseName());

// ---- the drawer and what lies in it

TEST_F(FridayHotSpotTest, SmallKeyUnlocksTheDrawer)
{
    // Bit 1 (value 2) marks item 1 as a belonging and the list puts it into the item box, the same
    // pairing as item 22 with bit 2 in continueAtOpenDrawer.
    ASSERT_TRUE(continueDay({}, 1 << 1, {{1}}));
    stage()->addPickUpLayer(8);
    // The key must be the selected item; the LockedDrawer row taps 22 with nothing selected and
    // only gets 1220.
    selectItem(1);
    tapHotSpot(22);
    EXPECT_TRUE(hasEvent(S::kEventDrawerUnlocked));
    EXPECT_EQ(items()->getItemInfo(1), nullptr);
    EXPECT_EQ(lastTalk(), 5011);
    EXPECT_EQ(effectStarts("SE_Key.mp3"), 1);
    stage()->endConversation(5011);
    EXPECT_EQ(stage()->getPickupIndex(), 9);
    EXPECT_TRUE(hotSpot(31)->isVisible()) << "the recorder";
    // Both hot spots of the watch, 29 before the wait is over and 30 after it, stay hidden because
    // kEventWatchInDrawer is not set.
    EXPECT_FALSE(hotSpot(29)->isVisible());
    EXPECT_FALSE(hotSpot(30)->isVisible());
}

TEST_F(FridayHotSpotTest, WatchFromTheLockerAndTheRecorderFromTheDrawer)
{
    ASSERT_TRUE(continueDay({kLocker, S::kEventDrawerUnlocked}));
    stage()->addPickUpLayer(3);
    ASSERT_TRUE(hotSpot(19)->isVisible());
    // Taking an item hides its hot spot at once and opens its frame. The watch's frame is closed
    // before the drawer is opened, so that the recorder's frame is the next one shown.
    tapHotSpot(19);
    EXPECT_FALSE(hotSpot(19)->isVisible());
    EXPECT_EQ(items()->getShowItemId(), 22);
    items()->tapItemFrameClose(nullptr, false);

    stage()->addPickUpLayer(9);
    tapHotSpot(31);
    EXPECT_FALSE(hotSpot(31)->isVisible());
    EXPECT_EQ(items()->getShowItemId(), 24);
}

// ---- close-up 1 on and off a Friday

struct AmuletCase {
    const char* name;
    int weekday;
    std::vector<S::_EventFlagBit> events;
    bool shown;
};

class AmuletTest : public FridayFixture, public ::testing::WithParamInterface<AmuletCase> {};

TEST_P(AmuletTest, ShowsOnlyOnAFridayUntilSeen)
{
    const AmuletCase& c = GetParam();
    // The stage is Friday's in each row; this setting is the weekday that hot spot 18 depends on.
    // It is made before the day is continued and close-up 1 is built, so that both see it.
    LaunchSettings::current().weekday = c.weekday;
    ASSERT_TRUE(continueDay(c.events));
    stage()->addPickUpLayer(1);
    ASSERT_NE(hotSpot(18), nullptr);
    EXPECT_EQ(hotSpot(18)->isVisible(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Friday, AmuletTest,
                         ::testing::Values(AmuletCase{"Friday", StageLayer::kFriday, {}, true},
                                           AmuletCase{"FridaySeen", StageLayer::kFriday, {S::kEventSecretSeen}, false},
                                           AmuletCase{"Monday", StageLayer::kMonday, {}, false},
                                           AmuletCase{"Sunday", StageLayer::kSunday, {}, false}),
                         sw::test::CaseName());

TEST_F(FridayHotSpotTest, AmuletOnAFridayTellsTheSecret)
{
    LaunchSettings::current().weekday = StageLayer::kFriday;
    ASSERT_TRUE(continueDay({}));
    stage()->addPickUpLayer(1);
    forgetTalks();
    tapHotSpot(18);
    EXPECT_EQ(lastTalk(), 201);
    EXPECT_EQ(stage()->getPickupIndex(), 1);
}

}  // namespace
