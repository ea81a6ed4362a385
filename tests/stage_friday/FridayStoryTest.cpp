// Friday's story: the first closings of its items, its save points, the
// skip rules, the continued game's music, the finale's timing (smoke, fire
// alarm, the clear 6.0 s after 6006) and the closing sequence that ends in
// the game scene's finale.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ParticleSmoke.h"
#include "game/GameLayer.h"
#include "game/HelloWorld.h"
#include "item/ItemInfo.h"
#include "item/ItemLayer.h"
#include "save/PrivateUserDefault.h"
#include "stage_friday/FridayFixture.h"
#include "support/CaseName.h"

namespace {

using friday_test::PrintTo;
using S = Stage5Layer;

class FridayStoryTest : public FridayFixture {};

// ---- items: first closings

struct ClosingCase {
    const char* name;
    int item;
    std::vector<S::_EventFlagBit> events;
    int talk;  // 0 for none
    S::_EventFlagBit event;
    bool eventAfter;
};

class ClosingTest : public FridayFixture, public ::testing::WithParamInterface<ClosingCase> {};

// Takes the item, closes its frame, then opens and closes the frame again. The second round must
// stay silent, because the first closing has already left its mark in the flags.
TEST_P(ClosingTest, TalksOnTheFirstClosing)
{
    const ClosingCase& c = GetParam();
    ASSERT_TRUE(continueDay(c.events));
    eng::RefPtr<ItemInfo> item(ItemInfo::create(c.item, 0));
    stage()->getItem(item.get());
    ASSERT_EQ(items()->getShowItemId(), c.item);
    items()->tapItemFrameClose(nullptr, false);
    EXPECT_EQ(lastTalk(), c.talk);
    EXPECT_EQ(hasEvent(c.event), c.eventAfter);

    forgetTalks();
    items()->showItemFrame(c.item, true, false);
    items()->tapItemFrameClose(nullptr, false);
    EXPECT_TRUE(talks().empty()) << "no news the second time";
}

// WatchBackFromTheDrawer starts with the watch's first closing done and the watch in the drawer:
// closing the frame says nothing and clears kEventWatchInDrawer, where the other rows gain a flag
// and a talk.
INSTANTIATE_TEST_SUITE_P(
    Friday, ClosingTest,
    ::testing::Values(ClosingCase{"SmallKey", 1, {}, 5010, S::kEventSmallKeyClosed, true},
                      ClosingCase{"Watch", 22, {}, 5220, S::kEventWatchClosed, true},
                      ClosingCase{"WatchBackFromTheDrawer",
                                  22,
                                  {S::kEventWatchClosed, S::kEventWatchInDrawer},
                                  0,
                                  S::kEventWatchInDrawer,
                                  false},
                      ClosingCase{"Recorder", 24, {}, 5240, S::kEventRecorderClosed, true}),
    sw::test::CaseName());

// Runs the amulet's chain by ending its talks by hand: the end of 201 hides hot spot 18 and shows
// item 26, closing that frame removes the item and starts 202, and the end of 202 records the
// secret. Close-up 1 has to be open, because 18 belongs to it.
TEST_F(FridayStoryTest, AmuletIsUsedUpAndRecordsTheSecretEvent)
{
    ASSERT_TRUE(continueDay({}));
    stage()->addPickUpLayer(1);
    stage()->endConversation(201);
    EXPECT_FALSE(hotSpot(18)->isVisible());
    ASSERT_EQ(items()->getShowItemId(), 26);
    items()->tapItemFrameClose(nullptr, false);
    EXPECT_EQ(items()->getItemInfo(26), nullptr);
    EXPECT_EQ(lastTalk(), 202);
    stage()->endConversation(202);
    EXPECT_TRUE(stage()->isClearSecretEvent());
    EXPECT_TRUE(hasEvent(S::kEventSecretSeen));
}

struct RecorderCase {
    const char* name;
    std::vector<S::_EventFlagBit> events;
    int talk;
};

class RecorderTest : public FridayFixture, public ::testing::WithParamInterface<RecorderCase> {};

TEST_P(RecorderTest, TappedInItsFramePlaysAndCloses)
{
    const RecorderCase& c = GetParam();
    ASSERT_TRUE(continueDay(c.events, 1 << 4, {{24}}));
    items()->showItemFrame(24, true, false);
    forgetTalks();
    // A new object with the recorder's id is handed in, not the one in the item box, so the stage
    // has to go by the id.
    eng::RefPtr<ItemInfo> recorder(ItemInfo::create(24, 0));
    stage()->tapItem(recorder.get());
    EXPECT_EQ(lastTalk(), c.talk);
    EXPECT_EQ(items()->getShowItemId(), 0) << "the frame closed";
}

INSTANTIATE_TEST_SUITE_P(Friday, RecorderTest,
                         ::testing::Values(RecorderCase{"BeforeTheLocker", {}, 5241},
                                           RecorderCase{"AfterTheLocker", {S::kEventLockerDialOpened}, 5242}),
                         sw::test::CaseName());

// ---- conversation ends: which save the day

struct SaveCase {
    const char* name;
    int conversation;
    bool saves;
};

class SavePointTest : public FridayFixture, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SavePointTest, SavesAtItsCheckpoints)
{
    ASSERT_TRUE(continueDay({}));
    // With the stage data cleared, the saved index can be Friday only if the end of the
    // conversation wrote it.
    gameLayer()->clearStageData();
    stage()->endConversation(GetParam().conversation);
    EXPECT_EQ(PrivateUserDefault::getCurrentStageIndex() == StageLayer::kFriday, GetParam().saves);
}

// Where one of these talks leads to another the save comes with the second: 201, 1211 and 5230
// save nothing, 202, 1212 and 5231 do.
INSTANTIATE_TEST_SUITE_P(
    Friday, SavePointTest,
    ::testing::Values(SaveCase{"SecretEvent", 202, true}, SaveCase{"LockerOpened", 1041, true},
                      SaveCase{"SmallLockOpened", 1641, true}, SaveCase{"Voice", 1212, true},
                      SaveCase{"SmallKey", 5010, true}, SaveCase{"DrawerOpened", 5011, true},
                      SaveCase{"Watch", 5220, true}, SaveCase{"WatchInTheDrawer", 5221, true},
                      SaveCase{"Rooster", 5231, true}, SaveCase{"Recorder", 5240, true},
                      SaveCase{"Television", 1211, false}, SaveCase{"Amulet", 201, false},
                      SaveCase{"FirstRoosterLine", 5230, false}, SaveCase{"Bed", 1010, false},
                      SaveCase{"NurseCall", 1020, false}),
    sw::test::CaseName());

// ---- skipping

struct SkipCase {
    const char* name;
    int conversation;
    std::vector<S::_EventFlagBit> events;
    bool skippable;
};

class SkipRuleTest : public FridayFixture, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipRuleTest, OffersTheSkipOnlyOnASecondViewing)
{
    ASSERT_TRUE(continueDay(GetParam().events));
    EXPECT_EQ(stage()->isSkipConversation(GetParam().conversation), GetParam().skippable);
}

// Each pair of talks depends on its own flag: 1211 and 1212 on kEventVoiceHeard, 5230 and 5231 on
// kEventRoosterPlayed. kEventDrawerWaitOver is not enough for 5230, as the game may have been left
// before the scene's end. 6001 cannot be skipped even with both flags set.
INSTANTIATE_TEST_SUITE_P(
    Friday, SkipRuleTest,
    ::testing::Values(SkipCase{"TelevisionFirst", 1211, {}, false},
                      SkipCase{"TelevisionAgain", 1211, {S::kEventVoiceHeard}, true},
                      SkipCase{"VoiceAgain", 1212, {S::kEventVoiceHeard}, true},
                      SkipCase{"RoosterFirst", 5230, {S::kEventDrawerWaitOver}, false},
                      SkipCase{"RoosterAgain", 5231, {S::kEventRoosterPlayed}, true},
                      SkipCase{"Other", 6001, {S::kEventVoiceHeard, S::kEventRoosterPlayed}, false}),
    sw::test::CaseName());

TEST_F(FridayStoryTest, SkippingTheTelevisionChangesTheMusicAndActsAsTheVoice)
{
    ASSERT_TRUE(continueDay({S::kEventRoosterPlayed, S::kEventVoiceHeard}));
    // Touches are put off first, as they are while a scene plays, so the menu being enabled at the
    // end shows that the skip has put them back on.
    stage()->setSceneTouchEnable(false);
    stage()->skipConversation(1211);
    // 1212 would follow 2.0 s after 1211 in the normal course, so the wait covers the moment at
    // which it would appear.
    play(2.0f);
    EXPECT_TRUE(musicStarted("BGM_Oikomareru.mp3"));
    EXPECT_TRUE(StageLayer::getMenu(stage()->getMainScene(), StageLayer::kSceneMenuTag)->isEnabled());
    EXPECT_TRUE(talks().empty()) << "1212 is not shown";
}

// ---- a continued game

struct ResumeCase {
    const char* name;
    std::vector<S::_EventFlagBit> events;
    const char* music;
};

class ResumeTest : public FridayFixture, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeTest, StartsOnScene0WithTheMusicOfTheStory)
{
    const ResumeCase& c = GetParam();
    int eventFlag = 0;
    for (S::_EventFlagBit bit : c.events) eventFlag |= 1 << bit;
    PrivateUserDefault::setCurrentStageIndex(StageLayer::kFriday);
    PrivateUserDefault::setCurrentStageEventFlag(eventFlag);
    PrivateUserDefault::setCurrentItemCount(0);
    audio().clearCalls();
    ASSERT_TRUE(continueDay(c.events));
    // continueDay clears the calls after the resume: look again at a new one.
    stage()->gameResume();
    play(2.5f);
    EXPECT_TRUE(musicStarted(c.music));
    EXPECT_EQ(stage()->getSceneIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(Friday, ResumeTest,
                         ::testing::Values(ResumeCase{"BeforeTheVoice", {S::kEventRoosterPlayed}, "BGM_Hospital.mp3"},
                                           ResumeCase{"AfterTheVoice", {S::kEventVoiceHeard}, "BGM_Oikomareru.mp3"}),
                         sw::test::CaseName());

// ---- the finale

TEST_F(FridayStoryTest, NurseCallAfterTheVoiceStartsTheFinale)
{
    ASSERT_TRUE(continueDay({S::kEventVoiceHeard}, 1 << 4, {{24}}));
    tapHotSpot(10);
    EXPECT_EQ(stage()->getPickupIndex(), 0) << "no tablet";
    EXPECT_FALSE(StageLayer::getMenu(stage()->getMainScene(), StageLayer::kSceneMenuTag)->isEnabled());
    // The talk is expected between 1.2 and 1.3 s after the tap: silence at the first look, 6001 at
    // the second.
    play(1.2f);
    EXPECT_TRUE(talks().empty());
    play(0.1f);
    EXPECT_EQ(lastTalk(), 6001);
    EXPECT_EQ(effectStarts("SE_Horror3.mp3"), 1);
}

// Each conversation of the finale and the closing sequence leads to the
// next after its delay.
struct ChainCase {
    const char* name;
    int ended;
    int next;
    float after;
};

class FinaleChainTest : public FridayFixture, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(FinaleChainTest, LeadsToTheNextAfterItsDelay)
{
    const ChainCase& c = GetParam();
    ASSERT_TRUE(continueDay({S::kEventVoiceHeard}));
    stage()->endConversation(c.ended);
    // Brackets the delay: with after at 2.5 the talk must be missing at 2.4 s and present at 2.6
    // s. A delay of 0 means that the next talk starts inside endConversation itself, so the clock
    // is not moved.
    if (c.after > 0) {
        play(c.after - 0.1f);
        EXPECT_NE(lastTalk(), c.next) << "too early";
        play(0.2f);
    }
    EXPECT_EQ(lastTalk(), c.next);
}

// Each row starts from a freshly continued day and checks one link, so a broken link fails alone.
// Read in order they give the finale 6001, 6002, 6101, 6003, 6004, 6005, 6102, 6006 and the
// closing sequence 90005, 90006, 90100 and then 90007 to 90012. What the ends of 6006 and 90012
// lead to is checked in tests of their own below.
INSTANTIATE_TEST_SUITE_P(
    Friday, FinaleChainTest,
    ::testing::Values(ChainCase{"Opening", 10000, 10001, 2.5f}, ChainCase{"Television", 1211, 1212, 2.0f},
                      ChainCase{"Rooster", 5230, 5231, 0}, ChainCase{"Visitor", 6001, 6002, 1.5f},
                      ChainCase{"Fight", 6002, 6101, 0.5f}, ChainCase{"Door", 6101, 6003, 0.5f},
                      ChainCase{"BlackLifted", 6003, 6004, 0.5f}, ChainCase{"Still2", 6004, 6005, 4.5f},
                      ChainCase{"SecondFight", 6005, 6102, 0.5f}, ChainCase{"Flash", 6102, 6006, 5.0f},
                      ChainCase{"BadEndingWarning", 30000, 30001, 1.0f}, ChainCase{"ClosingTalk", 90005, 90006, 0},
                      ChainCase{"ClosingPause", 90006, 90100, 3.0f}, ChainCase{"ClosingScene", 90100, 90007, 1.0f},
                      ChainCase{"ClosingStill", 90007, 90008, 6.5f}, ChainCase{"FirstFlicker", 90008, 90009, 1.5f},
                      ChainCase{"SecondFlicker", 90009, 90010, 1.0f}, ChainCase{"ThirdFlicker", 90010, 90011, 1.0f},
                      ChainCase{"LastFlicker", 90011, 90012, 1.5f}),
    sw::test::CaseName());

TEST_F(FridayStoryTest, ExplosionRaisesSixSmokesThatFadeWhenTheFireAlarmStarts)
{
    ASSERT_TRUE(continueDay({S::kEventVoiceHeard}));
    // Ending 6102 raises the smoke; the test then ends 6006 by hand after 1.0 s instead of waiting
    // the 5.0 s the story takes to reach it.
    stage()->endConversation(6102);
    play(1.0f);
    EXPECT_EQ(effectStarts("SE_Bomb.mp3"), 1);
    for (int i = 0; i < S::kSmokeCount; ++i) {
        // The cast gives null for a missing child and for a child of another type, so one check
        // covers both before smoke is used.
        auto* smoke = dynamic_cast<eng::ParticleSmoke*>(stage()->getChildByTag(S::kSmokeTag + i));
        ASSERT_NE(smoke, nullptr) << "smoke " << i;
        EXPECT_EQ(smoke->getZOrder(), S::kSmokeTag + i);
        EXPECT_LE(smoke->getPosition().y, 50) << "at and below the bottom edge";
    }
    stage()->endConversation(6006);
    // The smokes go between 0.4 and 0.6 s after 6006 ends, and they are removed from the stage,
    // not just made invisible.
    play(0.4f);
    EXPECT_NE(stage()->getChildByTag(S::kSmokeTag), nullptr) << "still fading";
    play(0.2f);
    for (int i = 0; i < S::kSmokeCount; ++i) EXPECT_EQ(stage()->getChildByTag(S::kSmokeTag + i), nullptr);
}

TEST_F(FridayStoryTest, FireAlarmRestartsEvery945MillisecondsUntilItStops)
{
    ASSERT_TRUE(continueDay({S::kEventVoiceHeard}));
    stage()->endConversation(6006);
    play(2.0f);
    EXPECT_EQ(effectStarts("SE_Fire_Alarm_Loop.mp3"), 3) << "at 0, 0.945 and 1.89 s";
    play(3.5f);
    const int started = effectStarts("SE_Fire_Alarm_Loop.mp3");
    EXPECT_GE(started, 6);
    play(2.0f);
    EXPECT_EQ(effectStarts("SE_Fire_Alarm_Loop.mp3"), started) << "stopped 5.0 s after 6006";
}

TEST_F(FridayStoryTest, ClearComesSixSecondsAfterTheFireAndUsesUpTheRecorder)
{
    ASSERT_TRUE(continueDay({S::kEventVoiceHeard}, 1 << 4, {{24}}));
    stage()->endConversation(6006);
    // The recorder goes as soon as 6006 ends, while the clear itself comes between 5.9 and 6.1 s
    // later.
    EXPECT_EQ(items()->getItemInfo(24), nullptr);
    play(5.9f);
    EXPECT_FALSE(stage()->isClear());
    play(0.2f);
    EXPECT_TRUE(stage()->isClear());
    EXPECT_FALSE(stage()->isInGame());
    EXPECT_TRUE(HelloWorld::sharedHelloWorldLayer()->getIsGameOver());
    // A Friday clear keeps the saved day until the finale's button.
    EXPECT_EQ(PrivateUserDefault::getCurrentStageIndex(), StageLayer::kFriday);
}

TEST_F(FridayStoryTest, EndingMovesToScene6AndEndsInTheGameScenesFinale)
{
    ASSERT_TRUE(continueDay({S::kEventVoiceHeard}));
    stage()->ending();
    play(1.6f);
    EXPECT_EQ(lastTalk(), 90005);
    // Jumps ahead to the end of 90100, which brings scene 6, without playing the talk that lies
    // between it and 90005.
    stage()->endConversation(90100);
    play(0.1f);
    EXPECT_EQ(stage()->getSceneIndex(), 6);
    EXPECT_FALSE(StageLayer::getMenu(this->stage(), StageLayer::kMainMenuTag)->isEnabled());
    HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
    // The finale must not be there yet, or its presence afterwards would prove nothing about the
    // end of 90012. No time is played in between, so it has to be added at once.
    ASSERT_EQ(game->getChildByTag(HelloWorld::kTagFinale), nullptr);
    stage()->endConversation(90012);
    EXPECT_NE(game->getChildByTag(HelloWorld::kTagFinale), nullptr);
}

TEST_F(FridayStoryTest, BadEndingSavesAndEndsTheGame)
{
    ASSERT_TRUE(continueDay({}));
    gameLayer()->clearStageData();
    stage()->badClear();
    EXPECT_TRUE(stage()->isBadClear());
    EXPECT_FALSE(stage()->isInGame());
    EXPECT_EQ(PrivateUserDefault::getCurrentStageIndex(), StageLayer::kFriday);
    EXPECT_TRUE(musicStarted("BGM_Stage5.mp3"));
    EXPECT_EQ(effectStarts("SE_Alarm_Clock.mp3"), 0) << "Friday's bad ending plays no alarm";
    play(1.1f);
    EXPECT_EQ(lastTalk(), 30000);
    stage()->endConversation(30001);
    EXPECT_TRUE(HelloWorld::sharedHelloWorldLayer()->getIsGameOver());
}

// Two waits frame the first second: nothing at 0.9 s, 10000 at 1.1 s. The test then ends 10001
// directly, as the 2.5 s between 10000 and 10001 belong to the chain table.
TEST_F(FridayStoryTest, NewDayStartsWithTheOpeningAfterASecond)
{
    ASSERT_TRUE(startNewDay());
    play(0.9f);
    EXPECT_TRUE(talks().empty());
    play(0.2f);
    EXPECT_EQ(lastTalk(), 10000);
    stage()->endConversation(10001);
    play(1.3f);
    EXPECT_EQ(lastTalk(), 101) << "play starts without a tutorial";
    EXPECT_TRUE(stage()->isInGame());
}

}  // namespace
