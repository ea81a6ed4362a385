// Thursday's hot spots, items and conversation ends under their flags and
// selected items: the rows and branches the walkthroughs do not take.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/LaunchSettings.h"
#include "engine/director/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "item/ItemInfo.h"
#include "item/ItemLayer.h"
#include "save/PrivateUserDefault.h"
#include "stage_thursday/ThursdayFixture.h"
#include "support/CaseName.h"

namespace {

using thursday_test::PrintTo;
using S = Stage4Layer;

// Drives a continued or new Thursday through single taps, dial settings, item taps and
// conversation ends, and checks the answers. A test first starts the day with chosen event bits,
// item bits and items, then opens the scene or close-up it needs, acts once and reads back the
// last talk, the open close-up, the flags and the recorded sounds. Delayed steps appear only after
// play() has let their time pass, and conversations are ended by calling endConversation() with
// their number. The table-driven classes derive from this one, so each row runs on a stage of its
// own.
class ThursdayHotSpotTest : public ThursdayFixture {
protected:
    // Matches the whole recorded text, arguments included, so a changed volume or delay makes it
    // fail. It says nothing about how often or in which order calls came.
    bool played(const std::string& call)
    {
        const auto texts = audio().callTexts();
        return std::find(texts.begin(), texts.end(), call) != texts.end();
    }
};

// ---- rows that talk or open a close-up

struct RowCase {
    const char* name;
    int scene;        // 8 or 9
    int openCloseUp;  // 0: none
    std::vector<S::_EventFlagBit> events;
    int tag;
    // Compared with lastTalk() after the earlier talks were forgotten, so 0 demands that the tap
    // says nothing.
    int talk;     // 0: none
    int closeUp;  // open afterwards
    // Defaults to none, so that rows without a sliding door can leave it out.
    std::vector<int> before = {};  // hot spots tapped first (the sliding door)
};

class RowTest : public ThursdayHotSpotTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowTest, Answers)
{
    const RowCase& c = GetParam();
    ASSERT_TRUE(continueDay(c.events));
    // A continued Thursday already stands in scene 8, so only rows for scene 9 have to move.
    if (c.scene == 9) stage()->moveScene(kSceneIndex9, false);
    if (c.openCloseUp) stage()->addPickUpLayer(c.openCloseUp);
    for (int tag : c.before) tapHotSpot(tag);
    // Drops whatever was said on the way to the hot spot; a row that expects silence would
    // otherwise be judged by an earlier talk.
    forgetTalks();

    tapHotSpot(c.tag);

    EXPECT_EQ(lastTalk(), c.talk);
    EXPECT_EQ(stage()->getPickupIndex(), c.closeUp);
}

// Two rows reach behind the sliding door: for Safe, close-up 27 is opened, 125 slides the door
// away, and only then can 121 be tapped, which opens close-up 28 without a word. Hot spot 122
// shows both sides of one flag: it says 4240 and opens the lock 29 while the safe is shut, and
// does nothing once kEventSafeOpened is set.
INSTANTIATE_TEST_SUITE_P(
    Thursday, RowTest,
    ::testing::Values(RowCase{"Clock", 8, 0, {}, 94, 4010, 0}, RowCase{"ShoeCupboard", 8, 0, {}, 97, 0, 23},
                      RowCase{"ShoeRack", 8, 0, {}, 98, 0, 24}, RowCase{"CupboardShelf99", 8, 23, {}, 99, 4020, 23},
                      RowCase{"CupboardShelf102", 8, 23, {}, 102, 4021, 23},
                      RowCase{"CupboardShelf100", 8, 23, {}, 100, 4022, 23},
                      RowCase{"CupboardShelf103", 8, 23, {}, 103, 4023, 23},
                      RowCase{"CupboardShelf101", 8, 23, {}, 101, 4024, 23},
                      RowCase{"CupboardShelf104", 8, 23, {}, 104, 4025, 23},
                      RowCase{"LockedCover", 8, 24, {}, 105, 4030, 24}, RowCase{"Telephone", 9, 0, {}, 114, 4260, 0},
                      RowCase{"Cupboard", 9, 0, {}, 115, 0, 27}, RowCase{"Table", 9, 0, {}, 116, 4250, 0},
                      RowCase{"Box", 9, 0, {}, 117, 0, 26}, RowCase{"PaperBox", 9, 27, {}, 123, 4270, 27, {125}},
                      RowCase{"Safe", 9, 27, {}, 121, 0, 28, {125}}, RowCase{"ShutSafeOpensItsLock", 9, 28, {}, 122, 4240, 29},
                      RowCase{"OpenedSafeSaysNothing", 9, 28, {S::kEventSafeOpened}, 122, 0, 28},
                      RowCase{"PeepholeOnAnotherDay", 8, 0, {}, 95, 4011, 25}),
    sw::test::CaseName());

// ---- the stain (area 119): the tenth tap in one run ends the day

TEST_F(ThursdayHotSpotTest, StainWarnsNineTimesThenEndsTheDay)
{
    ASSERT_TRUE(continueDay({}));
    stage()->moveScene(kSceneIndex9, false);
    std::vector<int> answers;
    // Stops one short of the tap that ends the day. The nine answers expected below hold this to
    // kBadEndingTap being 10.
    for (int tap = 1; tap < S::kBadEndingTap; ++tap) {
        tapHotSpot(119);
        answers.push_back(lastTalk());
        EXPECT_EQ(stage()->getTapCount(), tap);
    }
    // The warning changes with the count: taps 1 to 4 give 4220, taps 5 to 8 give 4221 and tap 9
    // gives 4222.
    EXPECT_EQ(answers, (std::vector<int>{4220, 4220, 4220, 4220, 4221, 4221, 4221, 4221, 4222}));
    EXPECT_FALSE(stage()->isBadClear());

    tapHotSpot(119);
    // The day is lost and the game halted within the tap itself, while talk 30000 follows later,
    // within the next 1.1 seconds.
    EXPECT_TRUE(stage()->isBadClear());
    EXPECT_FALSE(stage()->isInGame());
    EXPECT_TRUE(played("playBackgroundMusic(BGM_Stage5.mp3, true)"));
    play(1.1f);
    EXPECT_EQ(lastTalk(), 30000);
}

TEST_F(ThursdayHotSpotTest, StainCountStartsAtZeroInAContinuedDay)
{
    ASSERT_TRUE(continueDay({S::kEventCoverOpened}));
    EXPECT_EQ(stage()->getTapCount(), 0);
    EXPECT_EQ(stage()->getSceneIndex(), 8) << "a continued Thursday starts in scene 8";
}

// ---- the cover (close-up 24, tag 105)

TEST_F(ThursdayHotSpotTest, KeyOpensTheCoverWhichSlidesAway)
{
    // Item 20 is the key, and item bit 4 is the one that belongs to it, just as bit 1 belongs to
    // item 17 further down.
    ASSERT_TRUE(continueDay({}, 1 << 4, {{20}}));
    stage()->addPickUpLayer(24);
    selectItem(20);
    eng::MenuItem* cover = hotSpot(105);
    // Kept from before the tap, because the slide is checked as a distance: one window width to
    // the left of where the cover stood.
    const float x = cover->getPosition().x;

    tapHotSpot(105);

    // The event bit and the loss of the key come with the tap, before the cover has moved. The
    // rest is staggered: the door sound by 0.3 seconds, the cover gone by 0.6 and talk 5202 by
    // 1.1.
    EXPECT_TRUE(hasEvent(S::kEventCoverOpened));
    EXPECT_EQ(items()->getItemInfo(20), nullptr) << "the key is used up";
    EXPECT_EQ(effectStarts("SE_Key.mp3"), 1);
    EXPECT_TRUE(talks().empty());
    play(0.3f);
    EXPECT_TRUE(played("playEffect(SE_Door.mp3, false, 1, 1, 2)"));
    play(0.3f);
    EXPECT_FLOAT_EQ(cover->getPosition().x, x - eng::Director::instance().getWinSize().width);
    play(0.5f);
    EXPECT_EQ(lastTalk(), 5202);
    // The saved flag is read only after this, since the end of a conversation is where the stage
    // writes it.
    stage()->endConversation(5202);
    EXPECT_TRUE(PrivateUserDefault::getCurrentStageEventFlag() & (1 << S::kEventCoverOpened)) << "saved";
}

TEST_F(ThursdayHotSpotTest, OpenedCoverGoesAtATap)
{
    ASSERT_TRUE(continueDay({S::kEventCoverOpened}));
    stage()->addPickUpLayer(24);
    eng::MenuItem* cover = hotSpot(105);
    ASSERT_FALSE(cover->isVisible()) << "built hidden once opened";
    // Shown by hand because the fixture refuses to tap a hidden hot spot, and an opened cover is
    // built hidden. This is the way to reach the tap's branch for a cover that is already open.
    cover->setVisible(true);
    tapHotSpot(105);
    EXPECT_FALSE(cover->isVisible());
    EXPECT_TRUE(talks().empty());
}

// ---- the lid, the sliding door, the safe

struct LidCase {
    const char* name;
    std::vector<S::_EventFlagBit> events;
    bool envelopeShows;
};

// The lid starts shut in both cases, so hot spot 120 is hidden at first whatever the flag says.
// The flag decides only what opening the lid reveals.
class LidTest : public ThursdayHotSpotTest, public ::testing::WithParamInterface<LidCase> {};

TEST_P(LidTest, ShowsTheEnvelopeUntilItsFrameWasClosed)
{
    ASSERT_TRUE(continueDay(GetParam().events));
    stage()->addPickUpLayer(26);
    // Fetched before the lid is tapped and used again afterwards: the tap changes this close-up in
    // place and does not open another.
    ModalLayer* closeUp = stage()->getSubScene();
    EXPECT_FALSE(hotSpot(120)->isVisible());
    tapHotSpot(118);
    // The picture can be asked only of a MenuItemSprite, while hotSpot() hands out the more
    // general MenuItem.
    auto* lid = dynamic_cast<eng::MenuItemSprite*>(hotSpot(118));
    EXPECT_EQ(lid->getNormalImage()->getPictureName(), "stage/main_stage_thu_10_1_2.png");
    EXPECT_EQ(hotSpot(120)->isVisible(), GetParam().envelopeShows);
    // Child 143 has to show and hide together with hot spot 120; otherwise the player would see
    // something that cannot be taken, or could take something unseen.
    ASSERT_NE(closeUp->getChildByTag(143), nullptr);
    EXPECT_EQ(closeUp->getChildByTag(143)->isVisible(), GetParam().envelopeShows);
}

INSTANTIATE_TEST_SUITE_P(Thursday, LidTest,
                         ::testing::Values(LidCase{"EnvelopeWaits", {}, true},
                                           LidCase{"EnvelopeTaken", {S::kEventEnvelopeClosed}, false}),
                         sw::test::CaseName());

TEST_F(ThursdayHotSpotTest, SlidingDoorUncoversTheCupboard)
{
    ASSERT_TRUE(continueDay({}));
    stage()->addPickUpLayer(27);
    tapHotSpot(125);
    EXPECT_TRUE(played("playEffect(SE_Door.mp3, false, 1, 1, 3)"));
    EXPECT_FALSE(hotSpot(125)->isVisible());
    // These four cannot be tapped until the door has gone, which is why the rows for 121 and 123
    // above tap 125 first.
    for (int tag : {124, 121, 119, 123}) EXPECT_TRUE(hotSpot(tag)->isVisible()) << tag;
}

struct SafeCase {
    const char* name;
    std::vector<S::_EventFlagBit> events;
    bool frameShows;
    bool keyShows;
    const char* safePicture;
};

// Nothing is tapped here: what shows is settled from the event flags while the close-up is built.
class SafeViewTest : public ThursdayHotSpotTest, public ::testing::WithParamInterface<SafeCase> {};

TEST_P(SafeViewTest, ShowsWhatIsStillInIt)
{
    ASSERT_TRUE(continueDay(GetParam().events));
    stage()->addPickUpLayer(28);
    EXPECT_EQ(hotSpot(127)->isVisible(), GetParam().frameShows);
    EXPECT_EQ(hotSpot(126)->isVisible(), GetParam().keyShows);
    auto* safe = dynamic_cast<eng::MenuItemSprite*>(hotSpot(122));
    EXPECT_EQ(safe->getNormalImage()->getPictureName(), GetParam().safePicture);
}

// The things in the safe need two conditions, the safe opened and their own event not yet set.
// Shut therefore hides both although neither was taken, and FrameTaken hides only 127. The picture
// follows kEventSafeOpened alone and stays the opened one when the safe is empty.
INSTANTIATE_TEST_SUITE_P(
    Thursday, SafeViewTest,
    ::testing::Values(SafeCase{"Shut", {}, false, false, "stage/main_stage_thu_10_6_1.png"},
                      SafeCase{"Opened", {S::kEventSafeOpened}, true, true, "stage/main_stage_thu_10_6_2.png"},
                      SafeCase{"FrameTaken", {S::kEventSafeOpened, S::kEventFrameClosed}, false, true,
                               "stage/main_stage_thu_10_6_2.png"},
                      SafeCase{"BothTaken", {S::kEventSafeOpened, S::kEventFrameClosed, S::kEventKeyClosed}, false,
                               false, "stage/main_stage_thu_10_6_2.png"}),
    sw::test::CaseName());

// ---- the safe's lock (OK is hot spot 244)

struct DialCase {
    const char* name;
    std::vector<S::_EventFlagBit> events;
    int setting;
    int talk;
    // Where the player stands after OK: 28 is the safe itself, 0 means that no close-up is left
    // open.
    int closeUp;
    bool unlocks;
};

class DialTest : public ThursdayHotSpotTest, public ::testing::WithParamInterface<DialCase> {};

TEST_P(DialTest, OKAnswersTheSetting)
{
    const DialCase& c = GetParam();
    ASSERT_TRUE(continueDay(c.events));
    stage()->addPickUpLayer(29);
    EXPECT_EQ(stage()->getDialAnswer(), 2486);
    EXPECT_EQ(stage()->getDialBadAnswer(), -1);
    // Taken before the dial is used, so that the last check covers the whole flag: the right
    // setting may add kEventSafeOpened and nothing else, and the other rows must leave every bit
    // as it was.
    const int before = stage()->getEventFlag();
    forgetTalks();

    dialAndPressOK(c.setting);

    EXPECT_EQ(lastTalk(), c.talk);
    EXPECT_EQ(stage()->getPickupIndex(), c.closeUp);
    EXPECT_EQ(effectStarts("SE_Unlock.mp3"), c.unlocks ? 1 : 0);
    EXPECT_EQ(stage()->getEventFlag(), c.unlocks ? before | (1 << S::kEventSafeOpened) : before);
}

// The first 2486 talks, unlocks with a sound and returns to the safe. The same setting on an
// opened safe is silent and closes everything, with no second unlocking sound. A wrong setting
// gets 4242 whether the safe is open or not.
INSTANTIATE_TEST_SUITE_P(Thursday, DialTest,
                         ::testing::Values(DialCase{"Wrong", {}, 1234, 4242, 28, false},
                                           DialCase{"Right", {}, 2486, 4241, 28, true},
                                           DialCase{"RightAgain", {S::kEventSafeOpened}, 2486, 0, 0, false},
                                           DialCase{"WrongAfterOpening", {S::kEventSafeOpened}, 1, 4242, 28, false}),
                         sw::test::CaseName());

TEST_F(ThursdayHotSpotTest, TheDialsBitWaitsForTheNextCheckpoint)
{
    ASSERT_TRUE(continueDay({}));
    stage()->addPickUpLayer(29);
    dialAndPressOK(2486);
    // Ending 4241 leaves the new bit in the running stage only. The end of 5200, the talk after
    // the key is first closed, writes the whole flag, and the safe's bit goes along with it.
    stage()->endConversation(4241);
    EXPECT_TRUE(hasEvent(S::kEventSafeOpened));
    EXPECT_FALSE(PrivateUserDefault::getCurrentStageEventFlag() & (1 << S::kEventSafeOpened));
    stage()->endConversation(5200);
    EXPECT_TRUE(PrivateUserDefault::getCurrentStageEventFlag() & (1 << S::kEventSafeOpened));
}

// ---- the peephole on a real Thursday

TEST_F(ThursdayHotSpotTest, PeepholeOnAThursdayStartsTheSecretEvent)
{
    // The secret event depends on this weekday. The row PeepholeOnAnotherDay taps the same hot
    // spot without setting it and gets talk 4011 instead.
    LaunchSettings::current().weekday = StageLayer::kThursday;
    ASSERT_TRUE(continueDay({}));
    tapHotSpot(95);
    ASSERT_NE(stage()->getSubScene()->getChildByTag(2025), nullptr);
    EXPECT_TRUE(stage()->getSubScene()->getChildByTag(2025)->isVisible());
    // The close-up cannot be closed while the event runs, so the player cannot leave before the
    // sound (by 0.6 seconds) and talk 201 (by 1.6 seconds) have come.
    EXPECT_FALSE(StageLayer::getMenu(stage()->getSubScene(), StageLayer::kCloseMenuTag)->isEnabled());
    EXPECT_TRUE(talks().empty());
    play(0.6f);
    EXPECT_EQ(effectStarts("SE_Horror2.mp3"), 1);
    play(1.0f);
    EXPECT_EQ(lastTalk(), 201);
}

TEST_F(ThursdayHotSpotTest, SecondLookShowsThePeepholeWithoutTheFigure)
{
    LaunchSettings::current().weekday = StageLayer::kThursday;
    ASSERT_TRUE(continueDay({}));
    stage()->reopenPeephole();
    EXPECT_EQ(stage()->getPickupIndex(), 25);
    // The figure must exist and be hidden. Asserting that it exists first keeps the next check
    // from calling through a null pointer.
    ASSERT_NE(stage()->getSubScene()->getChildByTag(2025), nullptr);
    EXPECT_FALSE(stage()->getSubScene()->getChildByTag(2025)->isVisible());
    EXPECT_FALSE(StageLayer::getMenu(stage()->getSubScene(), StageLayer::kCloseMenuTag)->isEnabled());
}

// ---- taking things

// What lies in a close-up until taken: the tag, the item, its status.
struct TakeCase {
    const char* name;
    int openCloseUp;
    std::vector<S::_EventFlagBit> events;
    int tag;
    int item;
    // The status the item arrives with: 34 for the frame and the photo, 0 for the envelope and the
    // key.
    int status;
    std::vector<int> before = {};  // hot spots tapped first (the lid)
};

class TakeTest : public ThursdayHotSpotTest, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(TakeTest, HidesTheThingAndGivesTheItem)
{
    const TakeCase& c = GetParam();
    ASSERT_TRUE(continueDay(c.events));
    stage()->addPickUpLayer(c.openCloseUp);
    // The envelope's hot spot 120 stays hidden until the lid 118 has been tapped, and a hidden
    // spot cannot be taken from.
    for (int tag : c.before) tapHotSpot(tag);
    expectTaken(c.tag, c.item, c.status);
}

// The envelope's area waits for the lid, the light for the cover slid away
// and the shoes sorted.
INSTANTIATE_TEST_SUITE_P(
    Thursday, TakeTest,
    ::testing::Values(TakeCase{"Envelope", 26, {}, 120, 17, 0, {118}},
                      TakeCase{"Frame", 28, {S::kEventSafeOpened}, 127, 19, 34},
                      TakeCase{"Key", 28, {S::kEventSafeOpened}, 126, 20, 0},
                      TakeCase{"Photo", 24, {S::kEventCoverOpened, S::kEventShoesSorted}, 107, 21, 34}),
    sw::test::CaseName());

// ---- items in their frames

constexpr int kHeldBits = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 5);

struct TapItemCase {
    const char* name;
    std::vector<S::_EventFlagBit> events;
    // The item bits the day starts with. With an item's bit missing, tapping it says nothing, as
    // the last row shows with the letter.
    int itemFlag;
    int item;
    int status;
    int selected;  // 0: none
    int talk;
    int frameStatusAfter;  // item 19's status afterwards
};

class TapItemTest : public ThursdayHotSpotTest, public ::testing::WithParamInterface<TapItemCase> {};

TEST_P(TapItemTest, Answers)
{
    const TapItemCase& c = GetParam();
    // Items 19, 20 and 21 are given in every row, so the checks on 19 and 21 below find them
    // whatever item is tapped. Rows for 19 and 21 thus name their item twice and must use the same
    // status, 34, both times.
    ASSERT_TRUE(continueDay(c.events, c.itemFlag, {{c.item, c.status}, {19, 34}, {20}, {21, 34}}));
    // Has to come before the tap, because the selected item decides what tapping the frame does.
    if (c.selected) selectItem(c.selected);
    forgetTalks();

    stage()->tapItem(items()->getItemInfo(c.item));

    EXPECT_EQ(lastTalk(), c.talk);
    EXPECT_EQ(items()->getItemInfo(19)->getStatus(), c.frameStatusAfter);
    // Unlike the key, which is used up on the cover, the photo stays after it has gone into the
    // frame.
    EXPECT_NE(items()->getItemInfo(21), nullptr) << "the photo stays in the bar";
}

// The letter's answer turns on the safe: 5181 before it is opened, 5182 after. The frame's turns
// on the selection: nothing gives 5191, the key 5203, and the photo no talk at all but a status
// going from 34 to 35.
INSTANTIATE_TEST_SUITE_P(
    Thursday, TapItemTest,
    ::testing::Values(TapItemCase{"LetterBeforeTheSafe", {}, kHeldBits, 18, 0, 0, 5181, 34},
                      TapItemCase{"LetterAfterTheSafe", {S::kEventSafeOpened}, kHeldBits, 18, 0, 0, 5182, 34},
                      TapItemCase{"EmptyFrame", {}, kHeldBits, 19, 34, 0, 5191, 34},
                      TapItemCase{"KeyDoesNotGoIntoTheFrame", {}, kHeldBits, 19, 34, 20, 5203, 34},
                      TapItemCase{"PhotoGoesIntoTheFrame", {}, kHeldBits, 19, 34, 21, 0, 35},
                      TapItemCase{"KeyItself", {}, kHeldBits, 20, 0, 0, 5201, 34},
                      TapItemCase{"PhotoItself", {}, kHeldBits, 21, 34, 0, 0, 34},
                      TapItemCase{"NotYetClosedOnce", {}, 0, 18, 0, 0, 0, 34}),
    sw::test::CaseName());

TEST_F(ThursdayHotSpotTest, FullFrameEndsTheDay)
{
    // Status 35 is the frame with the photo in it, the state the row PhotoGoesIntoTheFrame ends
    // in.
    ASSERT_TRUE(continueDay({}, kHeldBits, {{19, 35}}));
    stage()->tapItem(items()->getItemInfo(19));
    EXPECT_EQ(lastTalk(), 6001);
}

TEST_F(ThursdayHotSpotTest, EnvelopeTurnsIntoTheLetter)
{
    // The envelope is replaced and not kept: tapping item 17 removes it, puts item 18 in its place
    // and clears item bit 1.
    ASSERT_TRUE(continueDay({}, 1 << 1, {{17}}));
    stage()->tapItem(items()->getItemInfo(17));
    EXPECT_EQ(items()->getItemInfo(17), nullptr);
    ASSERT_NE(items()->getItemInfo(18), nullptr);
    EXPECT_FALSE(StageLayer::isBitSet(stage()->getItemFlag(), 1)) << "the envelope's bit goes with it";
}

struct ClosedCase {
    const char* name;
    int itemFlag;
    int item;
    int status;
    int talk;     // 0: none
    // With -1 the test stops after checking the talk, which suits both the silent rows and the
    // full frame, whose talk 6001 is not ended here.
    int bitEnds;  // event bit set by the end of `talk`, -1: none
};

class ClosedItemTest : public ThursdayHotSpotTest, public ::testing::WithParamInterface<ClosedCase> {};

TEST_P(ClosedItemTest, FirstClosingTalksAndItsEndSaves)
{
    const ClosedCase& c = GetParam();
    ASSERT_TRUE(continueDay({}, c.itemFlag, {{c.item, c.status}}));
    // A separate item made for this call, not the one in the bar. The RefPtr keeps it alive while
    // the stage works with the bare pointer.
    eng::RefPtr<ItemInfo> closed(ItemInfo::create(c.item, c.status));
    stage()->closedItem(closed.get());
    EXPECT_EQ(lastTalk(), c.talk);
    if (c.bitEnds < 0) return;
    stage()->endConversation(c.talk);
    EXPECT_TRUE(StageLayer::isBitSet(stage()->getEventFlag(), c.bitEnds));
    EXPECT_TRUE(StageLayer::isBitSet(PrivateUserDefault::getCurrentStageEventFlag(), c.bitEnds)) << "saved";
}

// With no item bits set, closing the letter says 5180, whose end sets event bit 1 in the running
// and the saved flag. With the held bits set the same closing is silent. The full frame speaks
// even then, because its status is 35 and not 34.
INSTANTIATE_TEST_SUITE_P(Thursday, ClosedItemTest,
                         ::testing::Values(ClosedCase{"Envelope", 0, 17, 0, 5170, 0},
                                           ClosedCase{"Letter", 0, 18, 0, 5180, 1},
                                           ClosedCase{"EmptyFrame", 0, 19, 34, 5190, 2},
                                           ClosedCase{"Key", 0, 20, 0, 5200, 3},
                                           ClosedCase{"Photo", 0, 21, 34, 5210, 4},
                                           ClosedCase{"LetterAgain", kHeldBits, 18, 0, 0, -1},
                                           ClosedCase{"EmptyFrameAgain", kHeldBits, 19, 34, 0, -1},
                                           ClosedCase{"FullFrame", kHeldBits, 19, 35, 6001, -1}),
                         sw::test::CaseName());

// ---- the story's sounds

TEST_F(ThursdayHotSpotTest, OpeningRunsTheEngineUnderItsStill)
{
    ASSERT_TRUE(startNewDay());
    // Clears what starting the day has already recorded, so the music found below was started by
    // prologue().
    audio().clearCalls();
    stage()->prologue();
    EXPECT_TRUE(played("playBackgroundMusic(BGM_Stage5.mp3, true)"));
    EXPECT_EQ(lastTalk(), 10000);
    stage()->endConversation(10000);
    play(0.1f);
    EXPECT_EQ(effectStarts("SE_Engine_Loop.mp3"), 1);
    // An id of 0 stands for no engine sound running, so this and the later check for 0 bracket the
    // loop's life.
    EXPECT_NE(stage()->getEngineEffectId(), 0u);
    stage()->endConversation(10001);
    play(2.1f);
    EXPECT_EQ(stage()->getEngineEffectId(), 0u) << "stopped after its fade";
    // The game is not handed to the player when the engine stops; that takes the end of 10004 and
    // up to 1.3 seconds more.
    EXPECT_FALSE(stage()->isInGame());
    stage()->endConversation(10004);
    play(1.3f);
    EXPECT_TRUE(stage()->isInGame());
}

TEST_F(ThursdayHotSpotTest, EndingRunsTheEngineThenEndsTheDay)
{
    ASSERT_TRUE(continueDay({}));
    stage()->endConversation(6003);
    play(0.1f);
    EXPECT_NE(stage()->getEngineEffectId(), 0u);
    stage()->endConversation(6004);
    // The day counts as cleared as soon as 6004 ends, while the engine sound is still to be
    // stopped within the next 2.1 seconds.
    EXPECT_TRUE(stage()->isClear());
    play(2.1f);
    EXPECT_EQ(stage()->getEngineEffectId(), 0u);
}

TEST_F(ThursdayHotSpotTest, SkippingTheEndingGoesToBlackThenEnds)
{
    ASSERT_TRUE(continueDay({}));
    stage()->skipConversation(6002);
    // Skipping does not clear the day at once, as the end of 6004 does; the clear comes within the
    // 2.1 seconds played next.
    EXPECT_FALSE(stage()->isClear());
    play(2.1f);
    EXPECT_TRUE(stage()->isClear());
}

TEST_F(ThursdayHotSpotTest, TapsDoNothingWithoutAGameScene)
{
    // In a game scene hot spot 98 opens the shoe rack, close-up 24. Here the tap must leave the
    // layer without a close-up.
    eng::RefPtr<Stage4Layer> alone = tapWithoutAGameScene(98);
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->getSubScene(), nullptr);
}

}  // namespace
