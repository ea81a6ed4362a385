// Monday's story outside the hot spots: the tablet's answers, the items'
// first closings and their combination, conversation ends and their save
// points, the skips and the bad ending's alarm.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/LaunchSettings.h"
#include "engine/director/Director.h"
#include "engine/platform/AudioEngine.h"
#include "game/GameLayer.h"
#include "game/HelloWorld.h"
#include "item/ItemInfo.h"
#include "item/ItemLayer.h"
#include "save/PrivateUserDefault.h"
#include "stage_monday/MondayFixture.h"
#include "support/CaseName.h"

namespace {

using monday_test::PrintTo;
using S = Stage1Layer;

// Calls the stage's and the item layer's own handlers, such as endConversation(),
// skipConversation() and tapItemFrameClose(), and checks the talks, flags, items and saves that
// follow. Conversations are not played through: a test ends one by its number and looks at what
// the stage does next. Delayed effects appear after play() has run the time on. Tests of saving
// first wipe the stage data, so that a save found later must come from the step under test.
class MondayStoryTest : public MondayFixture {};

// ---- the nurse-call tablet (close-up 6)

struct TabletCase {
    const char* name;
    std::vector<int> symbols;
    // Counted from Monday as 0, so 3 is a Thursday.
    int weekday;
    std::vector<S::_EventFlagBit> events;
    int talk;       // asked for at once (0: none)
    int talkLater;  // asked for within a second (0: none)
};

class TabletTest : public MondayFixture, public ::testing::WithParamInterface<TabletCase> {};

// Some answers come at once and others after a delay, so the last talk is read twice, before and
// after 1.1 seconds.
TEST_P(TabletTest, AnswersTheMessage)
{
    const TabletCase& c = GetParam();
    // Set before the day is continued, so that the stage sees this weekday from its start.
    LaunchSettings::current().weekday = c.weekday;
    ASSERT_TRUE(continueDay(c.events));
    stage()->addPickUpLayer(6);
    forgetTalks();

    enterOnTablet(c.symbols);
    EXPECT_EQ(lastTalk(), c.talk);
    EXPECT_EQ(stage()->getTabletInput()->count(), 0u) << "the entry is cleared after enter";
    play(1.1f);
    // Where no later talk is expected, the first answer must still be the last one; a stray
    // delayed talk would fail here.
    EXPECT_EQ(lastTalk(), c.talkLater ? c.talkLater : c.talk);
}

// The entry has to match as a whole: the same six symbols with a 2 added are answered like any
// wrong message.
const std::vector<int> kAnswer{6, 44, 50, 16, 51, 111};
const std::vector<int> kSecret{31, 50, 6, 51};
const std::vector<int> kBadMessage{6, 24};

// The nurse-call flag turns the answer to both the right and a wrong message into 1023. The secret
// entered on a Thursday is the exception and gets 1022 with or without the flag; on a Monday it
// leads to talk 201.
INSTANTIATE_TEST_SUITE_P(
    Monday, TabletTest,
    ::testing::Values(TabletCase{"AnswerCallsTheNurse", kAnswer, 3, {}, 0, 1021},
                      TabletCase{"AnswerAgainAfterTheVisit", kAnswer, 3, {S::kEventNurseCallSent}, 1023, 0},
                      TabletCase{"SecretOnAMonday", kSecret, 0, {}, 201, 0},
                      TabletCase{"SecretOnAThursdayIsNotUnderstood", kSecret, 3, {}, 1022, 0},
                      TabletCase{"SecretOnAThursdayAfterTheVisit", kSecret, 3, {S::kEventNurseCallSent}, 1022, 0},
                      TabletCase{"WrongMessage", {2, 6}, 3, {}, 1022, 0},
                      TabletCase{"WrongMessageAfterTheVisit", {2, 6}, 3, {S::kEventNurseCallSent}, 1023, 0},
                      TabletCase{"AnswerWithOneSymbolMore", {6, 44, 50, 16, 51, 111, 2}, 3, {}, 1022, 0},
                      TabletCase{"BadMessage", kBadMessage, 3, {}, 0, 30000}),
    sw::test::CaseName());

TEST_F(MondayStoryTest, BadMessageEndsThePlay)
{
    ASSERT_TRUE(continueDay({}));
    stage()->addPickUpLayer(6);
    enterOnTablet(kBadMessage);
    // The end of play, the change of music and the save are all in place before any time passes;
    // only talk 30000 comes later.
    EXPECT_TRUE(stage()->isBadClear());
    EXPECT_FALSE(stage()->isInGame());
    EXPECT_EQ(audio().musicFile(), "BGM_Stage5.mp3");
    EXPECT_EQ(PrivateUserDefault::getCurrentStageIndex(), StageLayer::kMonday) << "the bad ending saves";
}

// ---- the bad ending's alarm

TEST_F(MondayStoryTest, AlarmFadesOutStepByStepAndTheVolumeComesBack)
{
    ASSERT_TRUE(continueDay({}));
    stage()->badClear();
    const auto& playing = audio().playingEffects();
    // The alarm loops, so it goes on until the stage stops it; the last check on the playing
    // effects relies on that.
    ASSERT_TRUE(std::any_of(playing.begin(), playing.end(), [](const auto& entry) {
        return entry.second.file == "SE_Alarm_Clock.mp3" && entry.second.loop;
    }));
    play(1.1f);
    ASSERT_EQ(lastTalk(), 30000);

    stage()->endConversation(30000);
    // The first step of 0.05 is taken as the conversation ends, from 1.0 to 0.95, without waiting
    // for a timer.
    EXPECT_NEAR(audio().getEffectsVolume(), 0.95f, 1e-4);
    play(0.15f);
    // Exactly one more step fits into 0.15 seconds, from 0.95 to 0.90.
    EXPECT_NEAR(audio().getEffectsVolume(), 0.90f, 1e-4);
    play(1.0f);
    EXPECT_EQ(lastTalk(), 30001);
    play(2.0f);
    // The fade lowers the volume shared by all effects. Left low, it would quieten later sounds as
    // well, so it must be back at 1 once the alarm has stopped.
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1.0f);
    EXPECT_TRUE(audio().playingEffects().empty()) << "the alarm has stopped";

    stage()->endConversation(30001);
    EXPECT_TRUE(HelloWorld::sharedHelloWorldLayer()->getIsGameOver());
}

// ---- items: first closings, the combination, the inner item

struct ClosingCase {
    const char* name;
    int item;
    int status;
    int talk;
    S::_EventFlagBit event;
    // The item's bit in the item flag, which is not its number: item 1 has bit 3 and item 3 has
    // bit 1.
    int itemBit;
};

class FirstClosingTest : public MondayFixture, public ::testing::WithParamInterface<ClosingCase> {};

// An item's news belongs to its first closing: that asks for the talk and sets both the event flag
// and the item bit.
TEST_P(FirstClosingTest, TalksOnceAndMarksTheItem)
{
    const ClosingCase& c = GetParam();
    ASSERT_TRUE(continueDay({}));
    eng::RefPtr<ItemInfo> item(ItemInfo::create(c.item, c.status));
    // Hands the item over as if just found; it opens large, which gives the closing below
    // something to close.
    stage()->getItem(item.get());
    ASSERT_EQ(items()->getShowItemId(), c.item);

    items()->tapItemFrameClose(nullptr, false);
    EXPECT_EQ(lastTalk(), c.talk);
    EXPECT_TRUE(hasEvent(c.event));
    // Compares the whole value, so no other item's bit may be set. For the small key it is 1 << 3,
    // which is 8.
    EXPECT_EQ(stage()->getItemFlag(), 1 << c.itemBit);

    // Opening and closing it again is no news.
    forgetTalks();
    items()->showItemFrame(c.item, true, false);
    items()->tapItemFrameClose(nullptr, false);
    EXPECT_TRUE(talks().empty());
}

INSTANTIATE_TEST_SUITE_P(Monday, FirstClosingTest,
                         ::testing::Values(ClosingCase{"SmallKey", 1, 0, 5010, S::kEventSmallKeyClosed, 3},
                                           ClosingCase{"DoorCard", 2, 0, 5020, S::kEventDoorCardClosed, 4},
                                           ClosingCase{"MusicBox", 3, 1, 5030, S::kEventMusicBoxClosed, 1},
                                           ClosingCase{"Spring", 4, 5, 5040, S::kEventSpringClosed, 2}),
                         sw::test::CaseName());

// The bits the first closings of the music box (1) and the spring (2) leave behind, together 6, so
// that the day continues with both already known.
constexpr int kMusicBoxAndSpringBits = (1 << 1) | (1 << 2);

TEST_F(MondayStoryTest, SpringGoesIntoTheMusicBoxOnlyWhenSelected)
{
    // Each pair is an item and its status: the music box in 1 and the spring in 5, as they are
    // when taken.
    ASSERT_TRUE(
        continueDay({S::kEventMusicBoxClosed, S::kEventSpringClosed}, kMusicBoxAndSpringBits, {{3, 1}, {4, 5}}));
    items()->showItemFrame(3, true, false);

    items()->tapItem(nullptr);  // the spring is not selected
    EXPECT_TRUE(talks().empty());
    EXPECT_EQ(items()->getItemInfo(3)->getStatus(), 1);

    selectItem(4);
    items()->tapItem(nullptr);
    EXPECT_EQ(lastTalk(), 5041);
    EXPECT_EQ(items()->getItemInfo(3)->getStatus(), 2);
    // The spring stays in the list with status 6 instead of being removed.
    EXPECT_EQ(items()->getItemInfo(4)->getStatus(), 6);
    EXPECT_EQ(items()->getSelectedItemId(), 0);
    EXPECT_EQ(effectStarts("SE_Item_Storage.mp3"), 1);
    // Slot 0 of the saved items holds the music box, so its new status can be read there.
    eng::RefPtr<ItemInfo> saved(PrivateUserDefault::getCurrentItemInfo(0));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->getIndex(), 3);
    EXPECT_EQ(saved->getStatus(), 2) << "the combination is saved at once";
}

TEST_F(MondayStoryTest, WoundMusicBoxOpensAndGivesTheDoorCardOnce)
{
    // Status 2 for the box and 6 for the spring are what fitting the spring leaves, so this test
    // takes up where that one ends.
    ASSERT_TRUE(
        continueDay({S::kEventMusicBoxClosed, S::kEventSpringClosed}, kMusicBoxAndSpringBits, {{3, 2}, {4, 6}}));
    items()->showItemFrame(3, true, false);
    items()->tapItem(nullptr);  // the wound box opens
    // The first tap on the box moves it from 2 to 3; the card inside is then taken by a tap on the
    // inner item.
    ASSERT_EQ(items()->getItemInfo(3)->getStatus(), 3);
    EXPECT_TRUE(talks().empty()) << "no second combination";

    items()->tapItemItem(nullptr);
    ASSERT_NE(items()->getItemInfo(2), nullptr);
    EXPECT_EQ(items()->getShowItemId(), 2);

    // With the card held the box's inner item gives nothing more.
    items()->tapItemFrameClose(nullptr, false);
    // The stage is asked directly with an open box of its own, since no item is shown large at
    // this point.
    eng::RefPtr<ItemInfo> openBox(ItemInfo::create(3, 3));
    stage()->tapItemItem(openBox.get());
    EXPECT_EQ(items()->getShowItemId(), 0);
    // The box, the spring and one door card; a second card would make it four.
    EXPECT_EQ(items()->getItems()->count(), 3u);
}

// Closing item 25 does not clear the day by itself. It shuts the locker, takes the item away and
// asks for talk 6001, and the end of that talk clears the day.
TEST_F(MondayStoryTest, ClosingTheMedicalRecordEndsTheDayCleared)
{
    ASSERT_TRUE(continueDay({S::kEventLockerDialOpened}));
    stage()->addPickUpLayer(3);
    stage()->endConversation(5250);  // the locker hands over item 25
    ASSERT_EQ(items()->getShowItemId(), 25);
    forgetTalks();

    items()->tapItemFrameClose(nullptr, false);
    play(0.1f);
    EXPECT_EQ(stage()->getSubScene(), nullptr);
    EXPECT_EQ(items()->getItemInfo(25), nullptr);
    EXPECT_EQ(lastTalk(), 6001);
    EXPECT_FALSE(stage()->isClear());

    stage()->endConversation(6001);
    EXPECT_TRUE(stage()->isClear());
    EXPECT_FALSE(stage()->isInGame());
    EXPECT_TRUE(HelloWorld::sharedHelloWorldLayer()->getIsGameOver());
}

// ---- conversation ends: which save the day

struct SaveCase {
    const char* name;
    int conversation;
    bool saves;
};

class SavePointTest : public MondayFixture, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SavePointTest, SavesAtItsCheckpoints)
{
    ASSERT_TRUE(continueDay({}));
    // Without this a save from continuing the day could pass for one made by the conversation; -1
    // stands for no saved stage.
    gameLayer()->clearStageData();
    ASSERT_EQ(PrivateUserDefault::getCurrentStageIndex(), -1);
    stage()->endConversation(GetParam().conversation);
    EXPECT_EQ(PrivateUserDefault::getCurrentStageIndex() == StageLayer::kMonday, GetParam().saves);
}

// Talks that merely answer or lead on do not save. The locker's 5250 is among them, although the
// locker has been opened by then.
INSTANTIATE_TEST_SUITE_P(Monday, SavePointTest,
                         ::testing::Values(SaveCase{"SecretEvent", 201, true}, SaveCase{"DoctorVisit", 1024, true},
                                           SaveCase{"SheetLockOpened", 1641, true}, SaveCase{"SmallKey", 5010, true},
                                           SaveCase{"DrawerOpened", 5011, true}, SaveCase{"DoorCard", 5020, true},
                                           SaveCase{"DoorOpened", 5021, true}, SaveCase{"MusicBox", 5030, true},
                                           SaveCase{"Spring", 5040, true}, SaveCase{"SpringFitted", 5041, true},
                                           SaveCase{"NurseAnswer", 1021, false}, SaveCase{"Bed", 1010, false},
                                           SaveCase{"WrongSheetCode", 1642, false},
                                           SaveCase{"LockerOpened", 5250, false}),
                         sw::test::CaseName());

// The secret has to be known in three places: the stage itself, its event flags and the saved
// data.
TEST_F(MondayStoryTest, SecretEventIsRecordedWithTheStage)
{
    ASSERT_TRUE(continueDay({}));
    stage()->endConversation(201);
    EXPECT_TRUE(stage()->isClearSecretEvent());
    EXPECT_TRUE(hasEvent(S::kEventSecretSeen));
    EXPECT_TRUE(PrivateUserDefault::getCurrentStageClearSecretEvent());
}

// ---- skipping

struct SkipCase {
    const char* name;
    int conversation;
    std::vector<S::_EventFlagBit> events;
    bool skippable;
};

class SkipRuleTest : public MondayFixture, public ::testing::WithParamInterface<SkipCase> {};

// Both conditions count: the nurse call must have been sent, and the conversation must be one that
// can be skipped. Talk 6001 is refused even with the flag set.
TEST_P(SkipRuleTest, OffersTheSkipOnlyAfterTheNurseCall)
{
    ASSERT_TRUE(continueDay(GetParam().events));
    EXPECT_EQ(stage()->isSkipConversation(GetParam().conversation), GetParam().skippable);
}

INSTANTIATE_TEST_SUITE_P(Monday, SkipRuleTest,
                         ::testing::Values(SkipCase{"NurseAnswerFirstTime", 1021, {}, false},
                                           SkipCase{"NurseAnswerLater", 1021, {S::kEventNurseCallSent}, true},
                                           SkipCase{"DoctorVisitLater", 1024, {S::kEventNurseCallSent}, true},
                                           SkipCase{"MedicalRecord", 6001, {S::kEventNurseCallSent}, false}),
                         sw::test::CaseName());

TEST_F(MondayStoryTest, SkippingTheNurseAnswerClosesTheTabletAndActsAsTheVisit)
{
    ASSERT_TRUE(continueDay({}));
    stage()->addPickUpLayer(6);
    // The saved flags read below must come from the skip, so earlier ones are wiped.
    gameLayer()->clearStageData();
    stage()->skipConversation(1021);
    EXPECT_EQ(stage()->getSubScene(), nullptr);
    EXPECT_TRUE(hasEvent(S::kEventNurseCallSent));
    // The enumerator is a bit's position, so it is shifted into a mask. The whole saved value is
    // compared, which leaves no room for another flag.
    EXPECT_EQ(PrivateUserDefault::getCurrentStageEventFlag(), 1 << S::kEventNurseCallSent);
    EXPECT_TRUE(talks().empty()) << "the doctor's visit is skipped with it";
}

// Conversation 1420 has no skip of its own; the call must leave the open close-up and the flags as
// they were.
TEST_F(MondayStoryTest, SkippingOtherConversationsDoesNothing)
{
    ASSERT_TRUE(continueDay({}));
    stage()->addPickUpLayer(12);
    const int flags = stage()->getEventFlag();
    stage()->skipConversation(1420);
    EXPECT_EQ(stage()->getPickupIndex(), 12);
    EXPECT_EQ(stage()->getEventFlag(), flags);
}

}  // namespace
