// Monday's hot spots under their flags and selected items: the branches a
// player seldom takes (the wrong item, the thing already done) beside the
// ones the walkthroughs play.
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "item/ItemLayer.h"
#include "stage_monday/MondayFixture.h"
#include "support/CaseName.h"

namespace {

using monday_test::PrintTo;
using S = Stage1Layer;

// Taps Monday's hot spots by tag and compares what follows: the last talk asked for, the open
// close-up, the held items, the event flags and the sounds started. Most tests are tables. A row's
// flags and items go in through continueDay(), a close-up or scene is opened, a tag is tapped and
// the result is read back from the stage. The flags have to be given before the place is opened,
// since several hot spots are shown or hidden by them. Numbers use 0 for nothing: no talk, no
// item, no close-up.
class MondayHotSpotTest : public MondayFixture {};

// ---- the door (close-up 2, tag 5)

struct DoorCase {
    const char* name;
    int selected;  // 0 for none
    std::vector<S::_EventFlagBit> events;
    int talk;     // 0 for none
    int closeUp;  // open afterwards
    // Read after the tap. The card is handed out whatever the flags say, so it is still held in
    // the row where the door was opened before.
    bool cardHeld;
    bool doorOpened;
};

class DoorTest : public MondayFixture, public ::testing::WithParamInterface<DoorCase> {};

// Selecting the card spends it and sets kEventDoorOpened while close-up 2 stays open; a further
// tap on the opened door leads on to close-up 3.
TEST_P(DoorTest, AnswersByItemAndFlags)
{
    const DoorCase& c = GetParam();
    // The small key (1) and the door card (2) are both held in each case, so the answer depends on
    // what is selected and not on what is owned.
    ASSERT_TRUE(continueDay(c.events, 0, {{1}, {2}}));
    tapHotSpot(4);  // scene 0: the door close-up
    ASSERT_EQ(stage()->getPickupIndex(), 2);
    if (c.selected) selectItem(c.selected);
    // Drops whatever opening the close-up or selecting asked for, so that a last talk of 0 means
    // the door itself said nothing.
    forgetTalks();

    tapHotSpot(5);

    EXPECT_EQ(lastTalk(), c.talk);
    EXPECT_EQ(stage()->getPickupIndex(), c.closeUp);
    EXPECT_EQ(items()->getItemInfo(2) != nullptr, c.cardHeld);
    EXPECT_NE(items()->getItemInfo(1), nullptr) << "the small key is never used on the door";
    EXPECT_EQ(hasEvent(S::kEventDoorOpened), c.doorOpened);
}

// Without a selection the flag decides: talk 1030 while the door is locked, no talk and close-up 3
// once it is open. Holding the card unselected does not open it.
INSTANTIATE_TEST_SUITE_P(
    Monday, DoorTest,
    ::testing::Values(DoorCase{"SmallKeyDoesNotFit", 1, {}, 5012, 2, true, false},
                      DoorCase{"DoorCardOpensIt", 2, {}, 5021, 2, false, true},
                      DoorCase{"OpenedDoorLeadsToTheLocker", 0, {S::kEventDoorOpened}, 0, 3, true, true},
                      DoorCase{"LockedWithoutACard", 0, {}, 1030, 2, true, false}),
    sw::test::CaseName());

// Compares the whole recorded call, so a changed argument fails the test just as a missing sound
// does; other sounds around it are ignored.
TEST_F(MondayHotSpotTest, OpenedDoorPlaysTheDoorSoundLoud)
{
    ASSERT_TRUE(continueDay({S::kEventDoorOpened}));
    stage()->addPickUpLayer(2);
    tapHotSpot(5);
    const auto texts = audio().callTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "playEffect(SE_Door.mp3, false, 1, 1, 3)"), texts.end());
}

// ---- the drawer (close-ups 8 and 9, tag 22)

struct DrawerCase {
    const char* name;
    // 8 is the drawer from outside, 9 its inside; tag 22 exists in both.
    int openCloseUp;
    bool keySelected;
    std::vector<S::_EventFlagBit> events;
    int talk;
    int closeUp;
    bool drawerOpened;
};

class DrawerTest : public MondayFixture, public ::testing::WithParamInterface<DrawerCase> {};

// The key opens the drawer but leaves close-up 8 in place; a second tap is needed to get from 8 to
// 9.
TEST_P(DrawerTest, AnswersByKeyAndFlags)
{
    const DrawerCase& c = GetParam();
    ASSERT_TRUE(continueDay(c.events, 0, {{1}}));
    stage()->addPickUpLayer(c.openCloseUp);
    if (c.keySelected) selectItem(1);
    // Kept to tell a close-up that stayed from one that was built anew under the same number.
    const ModalLayer* before = stage()->getSubScene();

    tapHotSpot(22);

    EXPECT_EQ(lastTalk(), c.talk);
    EXPECT_EQ(stage()->getPickupIndex(), c.closeUp);
    // The layer must be the same one exactly when the number is unchanged: 8 to 8 and 9 to 9 keep
    // it, 8 to 9 replaces it.
    EXPECT_EQ(stage()->getSubScene() == before, c.closeUp == c.openCloseUp) << "no close-up is rebuilt in vain";
    EXPECT_EQ(items()->getItemInfo(1) == nullptr, c.keySelected) << "the key is used up on the drawer";
    // Reads the state after the tap, not a change: the rows that begin with the flag set expect it
    // to be still set.
    EXPECT_EQ(hasEvent(S::kEventDrawerOpened), c.drawerOpened);
}

INSTANTIATE_TEST_SUITE_P(
    Monday, DrawerTest,
    ::testing::Values(DrawerCase{"SmallKeyOpensIt", 8, true, {}, 5011, 8, true},
                      DrawerCase{"OpenedDrawerShowsItsInside", 8, false, {S::kEventDrawerOpened}, 0, 9, true},
                      DrawerCase{"InsideTheOpenedDrawerNothingHappens", 9, false, {S::kEventDrawerOpened}, 0, 9, true},
                      DrawerCase{"LockedWithoutTheKey", 8, false, {}, 1220, 8, false}),
    sw::test::CaseName());

// ---- rows that answer by flags or by the open close-up

struct TalkCase {
    const char* name;
    int openCloseUp;
    int tag;
    std::vector<S::_EventFlagBit> events;
    int talk;     // 0: no conversation
    int closeUp;  // open afterwards
    std::vector<int> before = {};  // hot spots tapped first (the sheet slid aside)
    bool sent = false;             // a tag no finger can reach, handed to the stage
    int scene = 0;                 // the room's scene the row plays in
};

class FlagRowTest : public MondayFixture, public ::testing::WithParamInterface<TalkCase> {};

// Runs one tap in a prepared close-up. A row may first tap other hot spots, which is how the lock
// under the sheet comes within reach.
TEST_P(FlagRowTest, Answers)
{
    const TalkCase& c = GetParam();
    ASSERT_TRUE(continueDay(c.events));
    // A continued day already stands in scene 0, so only another scene needs the move.
    if (c.scene) stage()->moveScene(static_cast<_SceneIndexs>(c.scene), false);
    stage()->addPickUpLayer(c.openCloseUp);
    for (int tag : c.before) tapHotSpot(tag);
    // The preparing taps may talk too; from here on just the answer under test counts.
    forgetTalks();

    // A tap needs a hot spot that can be reached. Where another one lies on top, the tag goes
    // straight to the stage to check its answer all the same.
    if (c.sent)
        sendHotSpotTag(c.tag);
    else
        tapHotSpot(c.tag);

    EXPECT_EQ(lastTalk(), c.talk);
    EXPECT_EQ(stage()->getPickupIndex(), c.closeUp);
}

// Rows with the same tag differ by place or by flag. Tag 26 opens close-up 11 from 10 but talks
// inside 11. The board goes from 1420 to 1421 with the nurse call, and the locker's flag wins over
// that one with 1422. The small lock has three states: shut it opens its dial (15), with the key
// waiting it says nothing, with the key taken it answers 1643.
INSTANTIATE_TEST_SUITE_P(
    Monday, FlagRowTest,
    ::testing::Values(
        TalkCase{"WasteBasketInItsCloseUpOpensThePaper", 10, 26, {}, 0, 11},
        TalkCase{"PaperTalks", 11, 26, {}, 1230, 11},
        TalkCase{"PaperAfterTheLockerTalksOfTheUsedCode", 11, 26, {S::kEventLockerDialOpened}, 1231, 11},
        TalkCase{"BoardShowsTheCode", 12, 35, {}, 1420, 12},
        TalkCase{"BoardAfterTheNurseCall", 12, 35, {S::kEventNurseCallSent}, 1421, 12},
        TalkCase{"BoardAfterTheLocker", 12, 35, {S::kEventNurseCallSent, S::kEventLockerDialOpened}, 1422, 12},
        TalkCase{"SmallLockOpensItsDial", 14, 50, {}, 0, 15, {51}},
        TalkCase{"OpenedSmallLockWithTheKeyTaken",
                 14,
                 50,
                 {S::kEventSheetDialOpened, S::kEventSmallKeyClosed},
                 1643,
                 14,
                 {51}},
        // The key's blinking light lies over the whole lock while it waits.
        TalkCase{"OpenedSmallLockUnderTheWaitingKeysLightSent", 14, 50, {S::kEventSheetDialOpened}, 0, 14, {51}, true}),
    sw::test::CaseName());

// ---- the sheet over the small lock (close-up 14, tag 51)

TEST_F(MondayHotSpotTest, SlidingTheSheetShowsTheLockAndSoundsOnlyOnce)
{
    // With no flags set the small lock is still shut, so sliding the sheet must uncover the lock
    // but not the key's light.
    ASSERT_TRUE(continueDay({}));
    stage()->addPickUpLayer(14);
    ModalLayer* closeUp = stage()->getSubScene();
    // The same item and layer are looked at again after the tap, so the sheet has to move in place
    // rather than come back in a rebuilt close-up.
    eng::MenuItem* sheet = hotSpot(51);
    ASSERT_NE(sheet, nullptr);
    const float slidY = eng::Director::instance().getWinSize().height - 117;
    // Makes sure the sheet does not start where it ends up; otherwise the position check after the
    // tap would prove nothing.
    ASSERT_NE(sheet->getPosition().y, slidY);
    EXPECT_FALSE(StageLayer::getMenuItem(closeUp, S::kMondayMenuTag, 50)->isVisible());

    tapHotSpot(51);
    EXPECT_EQ(effectStarts("SE_Sheet.mp3"), 1);
    EXPECT_FLOAT_EQ(sheet->getPosition().x, 188);
    EXPECT_FLOAT_EQ(sheet->getPosition().y, slidY);
    EXPECT_TRUE(StageLayer::getMenuItem(closeUp, S::kMondayMenuTag, 50)->isVisible());
    EXPECT_FALSE(StageLayer::getMenuItem(closeUp, S::kMondayBlinkMenuTag, 52)->isVisible());

    tapHotSpot(51);
    // The count runs on from the first tap, so 1 means the second tap added no sound.
    EXPECT_EQ(effectStarts("SE_Sheet.mp3"), 1);
}

struct SheetCase {
    const char* name;
    std::vector<S::_EventFlagBit> events;
    // Whether the key's light (tag 52 in the blink menu) is on after the sheet has been slid
    // aside.
    bool keyShows;
};

class SheetTest : public MondayFixture, public ::testing::WithParamInterface<SheetCase> {};

// The lock shows in each case once the sheet is aside; the light needs kEventSheetDialOpened set
// and kEventSmallKeyClosed not yet set.
TEST_P(SheetTest, ShowsTheKeyOnlyWhileItWaits)
{
    ASSERT_TRUE(continueDay(GetParam().events));
    stage()->addPickUpLayer(14);
    tapHotSpot(51);
    ModalLayer* closeUp = stage()->getSubScene();
    EXPECT_TRUE(StageLayer::getMenuItem(closeUp, S::kMondayMenuTag, 50)->isVisible());
    EXPECT_EQ(StageLayer::getMenuItem(closeUp, S::kMondayBlinkMenuTag, 52)->isVisible(), GetParam().keyShows);
}

INSTANTIATE_TEST_SUITE_P(
    Monday, SheetTest,
    ::testing::Values(SheetCase{"LockStillShut", {}, false},
                      SheetCase{"LockOpenKeyThere", {S::kEventSheetDialOpened}, true},
                      SheetCase{"LockOpenKeyTaken", {S::kEventSheetDialOpened, S::kEventSmallKeyClosed}, false}),
    sw::test::CaseName());

// ---- the two dial locks (OK is hot spot 244)

struct DialCase {
    const char* name;
    int lockCloseUp;  // 4: four wheels, 15: three wheels
    std::vector<S::_EventFlagBit> events;
    int setting;
    // The talk asked for before any time passes. The right locker setting has 0 here because its
    // talk 5250 comes later.
    int talkAtOnce;  // 0: none
    int closeUp;     // open afterwards
    bool unlockSound;
};

class DialTest : public MondayFixture, public ::testing::WithParamInterface<DialCase> {};

// Pressing OK leaves the dial whether the setting is right or wrong: lock 15 falls back to
// close-up 14 and lock 4 to close-up 3, except when the right sheet setting is repeated, which
// leaves no close-up open.
TEST_P(DialTest, OKAnswersTheSetting)
{
    const DialCase& c = GetParam();
    ASSERT_TRUE(continueDay(c.events));
    stage()->addPickUpLayer(c.lockCloseUp);
    // Taken after the dial is opened, so the comparison covers just the dialling and OK.
    const int flagsBefore = stage()->getEventFlag();
    forgetTalks();

    dialAndPressOK(c.setting);

    EXPECT_EQ(lastTalk(), c.talkAtOnce);
    EXPECT_EQ(stage()->getPickupIndex(), c.closeUp);
    EXPECT_EQ(effectStarts("SE_Unlock.mp3"), c.unlockSound ? 1 : 0);
    if (!c.unlockSound) {
        EXPECT_EQ(stage()->getEventFlag(), flagsBefore) << "a wrong or repeated setting changes nothing";
    }
}

// 357 opens the sheet lock and 7085 the locker, each with one unlock sound. Once the sheet lock is
// open, right and wrong settings both answer 1643, but they differ in the close-up left behind: 0
// for 357 and 14 for 111.
INSTANTIATE_TEST_SUITE_P(
    Monday, DialTest,
    ::testing::Values(DialCase{"SheetLockWrong", 15, {}, 123, 1642, 14, false},
                      DialCase{"SheetLockRight", 15, {}, 357, 1641, 14, true},
                      DialCase{"SheetLockRightAgain", 15, {S::kEventSheetDialOpened}, 357, 1643, 0, false},
                      DialCase{"SheetLockWrongAfterOpening", 15, {S::kEventSheetDialOpened}, 111, 1643, 14, false},
                      DialCase{"LockerWrong", 4, {}, 1234, 1042, 3, false},
                      DialCase{"LockerWrongAfterOpening", 4, {S::kEventLockerDialOpened}, 1, 0, 3, false},
                      DialCase{"LockerRight", 4, {}, 7085, 0, 3, true}),
    sw::test::CaseName());

// After the right setting close-up 14 must come back with the sheet already aside and the key
// waiting, without a tap on tag 51.
TEST_F(MondayHotSpotTest, RightSheetSettingSlidesTheSheetAndShowsTheKey)
{
    ASSERT_TRUE(continueDay({}));
    stage()->addPickUpLayer(15);
    dialAndPressOK(357);
    play(0.1f);
    EXPECT_TRUE(hasEvent(S::kEventSheetDialOpened));
    ModalLayer* closeUp = stage()->getSubScene();
    ASSERT_NE(closeUp, nullptr);
    // The same resting place as after sliding the sheet by hand, 117 below the top of the window.
    EXPECT_FLOAT_EQ(hotSpot(51)->getPosition().y, eng::Director::instance().getWinSize().height - 117);
    EXPECT_TRUE(StageLayer::getMenuItem(closeUp, S::kMondayMenuTag, 50)->isVisible());
    EXPECT_TRUE(StageLayer::getMenuItem(closeUp, S::kMondayBlinkMenuTag, 52)->isVisible());
    // The dial's panel must not linger over the close-up that replaced it.
    EXPECT_EQ(closeUp->getChildByTag(DialLockStageLayer::kDialPanelTag), nullptr);
}

// The flag is set at once, but the talk waits. Playing 0.6 seconds goes just past the half second.
TEST_F(MondayHotSpotTest, RightLockerSettingOpensTheLockerAndTalksHalfASecondLater)
{
    ASSERT_TRUE(continueDay({}));
    stage()->addPickUpLayer(4);
    dialAndPressOK(7085);
    EXPECT_TRUE(hasEvent(S::kEventLockerDialOpened));
    EXPECT_TRUE(talks().empty());
    play(0.6f);
    EXPECT_EQ(lastTalk(), 5250);
}

// ---- taking things (the tapped item goes)

struct TakeCase {
    const char* name;
    int openCloseUp;  // 0: in scene `scene`
    int scene;
    std::vector<S::_EventFlagBit> events;
    int tag;
    int item;
    // The state the item arrives in, which depends on the item: the music box comes as 1, the
    // spring as 5 and the small key as 0.
    int status;
};

class TakeTest : public MondayFixture, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(TakeTest, HidesTheThingAndGivesTheItem)
{
    const TakeCase& c = GetParam();
    ASSERT_TRUE(continueDay(c.events));
    // The scene is set first and the close-up opened in it, as a player would come to it.
    stage()->moveScene(static_cast<_SceneIndexs>(c.scene), false);
    if (c.openCloseUp) stage()->addPickUpLayer(c.openCloseUp);
    if (c.tag == 52) tapHotSpot(51);  // the key lies under the sheet
    eng::MenuItem* thing = hotSpot(c.tag);
    ASSERT_NE(thing, nullptr);
    // A thing hidden from the start would satisfy the check after the tap without having been
    // taken.
    ASSERT_TRUE(thing->isVisible());

    tapHotSpot(c.tag);

    // The hot spot is hidden at once, while the item is still shown large. The flag that hides it
    // when the place is built again comes with the item's first closing.
    EXPECT_FALSE(thing->isVisible());
    ItemInfo* held = items()->getItemInfo(c.item);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getStatus(), c.status);
    EXPECT_EQ(items()->getShowItemId(), c.item) << "a new item opens large";
}

INSTANTIATE_TEST_SUITE_P(Monday, TakeTest,
                         ::testing::Values(TakeCase{"MusicBoxOnTheFloor", 0, 3, {}, 48, 3, 1},
                                           TakeCase{"SpringInTheDrawer", 9, 1, {S::kEventDrawerOpened}, 28, 4, 5},
                                           TakeCase{
                                               "SmallKeyUnderTheSheet", 14, 3, {S::kEventSheetDialOpened}, 52, 1, 0}),
                         sw::test::CaseName());

// ---- what Monday's flags show

struct ShownCase {
    const char* name;
    // Says how to read index: a close-up number when true, a scene number when false.
    bool closeUp;
    int index;
    std::vector<S::_EventFlagBit> events;
    int tag;
    bool shown;
};

class ShownTest : public MondayFixture, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(ShownTest, FollowsTheFlags)
{
    const ShownCase& c = GetParam();
    ASSERT_TRUE(continueDay(c.events));
    if (c.closeUp)
        stage()->addPickUpLayer(c.index);
    else
        stage()->moveScene(static_cast<_SceneIndexs>(c.index), false);
    // A hidden hot spot must still exist; the flags change its visibility and do not leave it out
    // of the menu.
    eng::MenuItem* item = hotSpot(c.tag);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->isVisible(), c.shown);
}

// The spring needs two flags read together: hidden with neither, shown with the drawer opened,
// hidden again once kEventSpringClosed is set as well.
INSTANTIATE_TEST_SUITE_P(
    Monday, ShownTest,
    ::testing::Values(ShownCase{"MusicBoxLiesInScene3", false, 3, {}, 48, true},
                      ShownCase{"MusicBoxGoneOnceClosed", false, 3, {S::kEventMusicBoxClosed}, 48, false},
                      ShownCase{"LockerDialBeforeOpening", true, 3, {}, 7, true},
                      ShownCase{"LockerDialGoneOnceOpened", true, 3, {S::kEventLockerDialOpened}, 7, false},
                      ShownCase{"SpringHiddenInTheShutDrawer", true, 9, {}, 28, false},
                      ShownCase{"SpringInTheOpenedDrawer", true, 9, {S::kEventDrawerOpened}, 28, true},
                      ShownCase{
                          "SpringGoneOnceClosed", true, 9, {S::kEventDrawerOpened, S::kEventSpringClosed}, 28, false},
                      ShownCase{"LockUnderTheSheetAtFirst", true, 14, {}, 50, false}),
    sw::test::CaseName());

struct PictureCase {
    const char* name;
    std::vector<S::_EventFlagBit> events;
    const char* picture;
};

class MessageBoardPictureTest : public MondayFixture, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(MessageBoardPictureTest, FollowsTheNurseCall)
{
    // Both pictures exist in each case, so the one chosen follows from the flag and not from which
    // file can be found.
    writePicture("stage/main_stage_mon_4_3_0.png", 40, 40);
    writePicture("stage/main_stage_mon_4_3_1.png", 40, 40);
    ASSERT_TRUE(continueDay(GetParam().events));
    EXPECT_EQ(stage()->getSceneIndex(), 0) << "a continued day starts in scene 0";
    stage()->moveScene(kSceneIndex2, false);
    // The picture can be read from a sprite item only; the cast gives null for another kind of
    // item and the next line then stops the test.
    auto* board = dynamic_cast<eng::MenuItemSprite*>(hotSpot(34));
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->getNormalImage(), nullptr);
    EXPECT_EQ(board->getNormalImage()->getPictureName(), GetParam().picture);
}

INSTANTIATE_TEST_SUITE_P(
    Monday, MessageBoardPictureTest,
    ::testing::Values(PictureCase{"WithTheCode", {}, "stage/main_stage_mon_4_3_0.png"},
                      PictureCase{"AfterTheNurseCall", {S::kEventNurseCallSent}, "stage/main_stage_mon_4_3_1.png"}),
    sw::test::CaseName());

// Switching touches on while the black-out layer is visible is put off until it is hidden, and
// switching them off in the meantime cancels the request.
TEST_F(MondayHotSpotTest, SceneTouchesSwitchedOnUnderTheCurtainWaitForItToOpen)
{
    ASSERT_TRUE(startPlaying());
    eng::Menu* hotSpots = StageLayer::getMenu(stage()->getMainScene(), StageLayer::kSceneMenuTag);
    eng::Node* curtain = stage()->getBlackOutLayer();
    ASSERT_NE(hotSpots, nullptr);
    ASSERT_NE(curtain, nullptr);

    // Touches start switched off, so the later change to enabled can come only from the request
    // made under the curtain.
    stage()->setSceneTouchEnable(false);
    curtain->setVisible(true);
    stage()->setSceneTouchEnable(true);
    play(0.1f);
    EXPECT_FALSE(hotSpots->isEnabled());
    curtain->setVisible(false);
    // A single frame at 60 per second has to be enough once the curtain is gone.
    play(1.0f / 60);
    EXPECT_TRUE(hotSpots->isEnabled());

    // Shut again before the curtain opens: it stays shut.
    curtain->setVisible(true);
    // The later call wins: the waiting request must be dropped, or the hot spots would come on
    // when the curtain opens.
    stage()->setSceneTouchEnable(true);
    stage()->setSceneTouchEnable(false);
    curtain->setVisible(false);
    play(0.1f);
    EXPECT_FALSE(hotSpots->isEnabled());
}

TEST_F(MondayHotSpotTest, TapsDoNothingWithoutAGameScene)
{
    // This stage belongs to no scene, so the RefPtr is what keeps it alive through the test.
    eng::RefPtr<Stage1Layer> alone(Stage1Layer::create(false));
    ASSERT_TRUE(alone);
    eng::RefPtr<eng::MenuItem> bed(eng::MenuItem::create(nullptr));
    bed->setTag(1);
    // The handler is called directly with a bare item, as there is no menu to tap; the item brings
    // nothing but its tag.
    alone->tapSceneTopMenuTap(bed.get());
    EXPECT_EQ(alone->getSubScene(), nullptr);
    EXPECT_EQ(alone->getPickupIndex(), 0);
}

}  // namespace
