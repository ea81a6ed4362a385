// Tuesday's story outside the hot spots: the books' readings, the first
// closings of the box's things, the save points, the opening with its
// engine, the story's pictures and their skip, the skipped opening and
// the continue.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/objects/Number.h"
#include "engine/platform/AudioEngine.h"
#include "game/GameLayer.h"
#include "game/HelloWorld.h"
#include "item/ItemInfo.h"
#include "item/ItemLayer.h"
#include "save/PrivateUserDefault.h"
#include "stage_tuesday/TuesdayFixture.h"
#include "support/CaseName.h"

namespace {

using tuesday_test::PrintTo;
using S = Stage2Layer;

// Drives a real Tuesday stage through its story by hand. A test first sets up the day, with
// continueDay (event flags, item bits, held items) or startNewDay, then acts through the stage and
// the item bar. Conversations do not finish by themselves here: the test reports each end with
// endConversation, and play advances the clock so that the timed steps behind it can run. Results
// are read back from the last talk, the flags, the recorded sounds and the nodes on the stage, so
// the order of ends and waits matters.
class TuesdayStoryTest : public TuesdayFixture {
protected:
    // Asks whether the sprite exists, not whether it can be seen: a picture hidden behind the
    // black still counts as shown.
    bool storyShown(int n) const { return stage()->getStorySprite(n) != nullptr; }
};

// ---- the books: taken, read (opened and shown closed again), gone

struct BookCase {
    const char* name;
    int item;
    // A bit position, not a mask: the test compares the item flag with 1 << itemBit, so the moon's
    // 1 stands for the value 2.
    int itemBit;
    // Events already set when the day is continued; they can change which talk the reading gives.
    std::vector<S::_EventFlagBit> events;
    int talk;
};

class BookTest : public TuesdayFixture, public ::testing::WithParamInterface<BookCase> {};

TEST_P(BookTest, ReadOnceThenGone)
{
    const BookCase& c = GetParam();
    ASSERT_TRUE(continueDay(c.events));
    stage()->getItem(c.item);
    // The taps below act on the item being shown, so the test stops here if the book did not come
    // up.
    ASSERT_EQ(items()->getShowItemId(), c.item);

    items()->tapItem(nullptr);  // opened
    EXPECT_TRUE(talks().empty());
    EXPECT_FALSE(items()->isSurface());
    items()->tapItem(nullptr);  // shown closed again: read

    EXPECT_EQ(lastTalk(), c.talk);
    EXPECT_EQ(items()->getItemInfo(c.item), nullptr) << "a read book leaves the bar";
    // The whole flag is compared, so a second bit set by mistake fails too. For the stars, bit 4
    // gives 16.
    EXPECT_EQ(stage()->getItemFlag(), 1 << c.itemBit) << "and keeps its bit";
}

// Item 5 with no events says 5050, and with the box opened for the doll 5051. Item 8 says 5080
// even after the box was opened for the scissors.
INSTANTIATE_TEST_SUITE_P(Tuesday, BookTest,
                         ::testing::Values(BookCase{"Moon", 5, 1, {}, 5050}, BookCase{"Forest", 6, 2, {}, 5060},
                                           BookCase{"Sea", 7, 3, {}, 5070}, BookCase{"Stars", 8, 4, {}, 5080},
                                           BookCase{"MoonAfterTheDoll", 5, 1, {S::kEventBoxOpenedForDoll}, 5051},
                                           BookCase{
                                               "StarsAfterTheScissors", 8, 4, {S::kEventBoxOpenedForScissors}, 5080}),
                         sw::test::CaseName());

TEST_F(TuesdayStoryTest, BookClosedUnreadStillLeavesWithItsBitAndSaysNothing)
{
    ASSERT_TRUE(continueDay({}));
    stage()->getItem(6);
    // Closes the frame without a single tap on the book, so the reading that would start 5060 has
    // not happened.
    items()->tapItemFrameClose(nullptr, false);
    EXPECT_TRUE(talks().empty());
    EXPECT_EQ(items()->getItemInfo(6), nullptr);
    EXPECT_EQ(stage()->getItemFlag(), 1 << 2);
}

TEST_F(TuesdayStoryTest, ReadBookTakenAgainStaysAndSaysNothing)
{
    // The bit is set but no item is held, which is how a day looks after the book was read and
    // left the bar.
    ASSERT_TRUE(continueDay({}, 1 << 1));  // the moon read before
    stage()->moveScene(kSceneIndex4, false);
    tapHotSpot(54);
    ASSERT_EQ(items()->getShowItemId(), 5);
    items()->tapItem(nullptr);
    items()->tapItem(nullptr);
    EXPECT_EQ(items()->getShowItemId(), 5) << "reading it again does not close it";
    items()->tapItemFrameClose(nullptr, false);
    EXPECT_TRUE(talks().empty());
    // The difference from a first closing: with the bit already set before the book was taken,
    // closing the frame leaves it in the bar.
    EXPECT_NE(items()->getItemInfo(5), nullptr);
    EXPECT_EQ(stage()->getItemFlag(), 1 << 1);
}

TEST_F(TuesdayStoryTest, OtherItemsLoseTheirBitWhenRemoved)
{
    // Bit 5 belongs to item 9. Using the item clears it, whereas a read book leaves the bar with
    // its bit still set.
    ASSERT_TRUE(continueDay({}, 1 << 5, {{9}}));
    stage()->useItem(9, false);
    EXPECT_EQ(stage()->getItemFlag(), 0);
}

// ---- the box's things: the first closing ends the day

TEST_F(TuesdayStoryTest, ClosingTheDollStartsTheStory)
{
    ASSERT_TRUE(continueDay({S::kEventBoxOpenedForDoll}));
    stage()->getItem(9);
    items()->tapItemFrameClose(nullptr, false);
    EXPECT_EQ(lastTalk(), 6001);
    EXPECT_EQ(items()->getItemInfo(9), nullptr);
    // The closing merely starts the chain of talks; the day is cleared when 6007 ends.
    EXPECT_FALSE(stage()->isClear());
}

TEST_F(TuesdayStoryTest, ClosingTheScissorsIsTheBadEnding)
{
    ASSERT_TRUE(continueDay({S::kEventBoxOpenedForScissors}));
    stage()->getItem(10);
    // Forgets saves made while continuing the day and taking the item, so that the check below
    // sees the closing's own save.
    clearSaved();
    items()->tapItemFrameClose(nullptr, false);
    EXPECT_EQ(items()->getItemInfo(10), nullptr);
    EXPECT_TRUE(stage()->isBadClear());
    EXPECT_FALSE(stage()->isInGame());
    EXPECT_TRUE(saved()) << "the bad ending saves";
    EXPECT_EQ(audio().musicFile(), "BGM_Stage5.mp3");
    EXPECT_EQ(effectStarts("SE_Sheet.mp3"), 1);
    // Each of the two closing talks comes about a second after the step before it, and the second
    // one waits until the first is reported as ended.
    play(1.1f);
    EXPECT_EQ(lastTalk(), 30000);
    stage()->endConversation(30000);
    play(1.1f);
    EXPECT_EQ(lastTalk(), 30001);
    stage()->endConversation(30001);
    EXPECT_TRUE(HelloWorld::sharedHelloWorldLayer()->getIsGameOver());
}

// ---- conversation ends: which save the day

struct SaveCase {
    const char* name;
    int conversation;
    bool saves;
};

class SavePointTest : public TuesdayFixture, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SavePointTest, SavesAtItsCheckpoints)
{
    ASSERT_TRUE(continueDay({}));
    // Continuing the day may itself have saved, so the record is emptied just before the
    // conversation ends.
    clearSaved();
    stage()->endConversation(GetParam().conversation);
    EXPECT_EQ(saved(), GetParam().saves);
}

// Of these conversations 201 alone is a checkpoint; the others stand for an ordinary talk, two
// 22xx talks, a book and the story's start.
INSTANTIATE_TEST_SUITE_P(Tuesday, SavePointTest,
                         ::testing::Values(SaveCase{"SecretEvent", 201, true}, SaveCase{"FirstTalk", 101, false},
                                           SaveCase{"Wheels", 2220, false}, SaveCase{"Photo", 2210, false},
                                           SaveCase{"Book", 5050, false}, SaveCase{"StoryStart", 6001, false}),
                         sw::test::CaseName());

TEST_F(TuesdayStoryTest, SecretEventIsRecordedWithTheStage)
{
    // The one conversation end must reach three places: the stage's own state, its event flag and
    // the stored defaults.
    ASSERT_TRUE(continueDay({}));
    stage()->endConversation(201);
    EXPECT_TRUE(stage()->isClearSecretEvent());
    EXPECT_TRUE(hasEvent(S::kEventSecretSeen));
    EXPECT_TRUE(PrivateUserDefault::getCurrentStageClearSecretEvent());
}

// ---- the story: a picture under the black at each step

TEST_F(TuesdayStoryTest, EachStepChangesThePictureUnderTheBlack)
{
    // The files have to be there before the story asks for its pictures, since the checks look for
    // real sprites.
    writeStoryPictures();
    ASSERT_TRUE(continueDay({S::kEventBoxOpenedForDoll}));
    stage()->endConversation(6001);
    play(1.0f);
    EXPECT_TRUE(storyShown(1));
    EXPECT_EQ(audio().musicFile(), "BGM_Picture_Book.mp3");
    play(1.6f);
    EXPECT_EQ(lastTalk(), 6002);
    // Ending 6000 + k swaps picture k - 1 for k within a second and brings talk 6001 + k by 2.6 s.
    // For k = 2, ending 6002 shows picture 2 and leads to 6003; the last round, k = 5, leaves 6006
    // talking.
    for (int k = 2; k <= S::kStoryPictures; ++k) {
        stage()->endConversation(6000 + k);
        play(1.0f);
        EXPECT_TRUE(storyShown(k)) << k;
        EXPECT_FALSE(storyShown(k - 1)) << k - 1;
        play(1.6f);
        EXPECT_EQ(lastTalk(), 6001 + k);
    }
    // Opens a close-up so that the last step has one to remove; it must be gone within the first
    // second.
    stage()->addPickUpLayer(20);
    stage()->endConversation(6006);
    play(1.0f);
    EXPECT_TRUE(storyShown(S::kStoryPictures)) << "the last fade to black is slower";
    EXPECT_EQ(stage()->getSubScene(), nullptr);
    // 1.6 s after 6006 ended the last picture is gone, while in the loop above the old one had
    // left by 1.0 s.
    play(0.6f);
    EXPECT_FALSE(storyShown(S::kStoryPictures));
    play(1.0f);
    EXPECT_EQ(audio().musicFile(), "BGM_Stage5.mp3");
    EXPECT_EQ(lastTalk(), 6007);
    stage()->endConversation(6007);
    EXPECT_TRUE(stage()->isClear());
    EXPECT_FALSE(stage()->isInGame());
}

TEST_F(TuesdayStoryTest, StoryPicturesLieUnderTheBlackAndPictureOneOnTop)
{
    writeStoryPictures();
    ASSERT_TRUE(continueDay({}));
    // Calling the creation directly skips the steps that remove the previous picture, so all five
    // exist together and their depths can be compared.
    for (int n = 1; n <= S::kStoryPictures; ++n) {
        eng::RefPtr<eng::Integer> number(eng::Integer::create(n));
        stage()->createStoryForEpilogue(number.get());
    }
    EXPECT_GT(stage()->getStorySprite(1)->getZOrder(), stage()->getStorySprite(5)->getZOrder());
    EXPECT_LT(stage()->getStorySprite(1)->getZOrder(), stage()->getBlackOutLayer()->getZOrder());
}

struct SkipCase {
    const char* name;
    int conversation;
    bool endsTheDay;
};

// Builds on TuesdayStoryTest rather than the bare fixture to have storyShown.
class StorySkipTest : public TuesdayStoryTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(StorySkipTest, SkippingTheStoryRemovesEveryPictureAndEndsTheDay)
{
    writeStoryPictures();
    ASSERT_TRUE(continueDay({S::kEventBoxOpenedForDoll}));
    // Walks to the middle of the story, where picture 2 is up and the talk after it has not
    // started, so the skip also meets a step in progress.
    stage()->endConversation(6001);
    play(2.6f);
    stage()->endConversation(6002);
    play(1.0f);
    ASSERT_NE(stage()->getStorySprite(2), nullptr);

    stage()->skipConversation(GetParam().conversation);
    play(1.0f);
    // An unrelated conversation's skip must leave the running story alone, so picture 2 stays in
    // that case.
    EXPECT_EQ(storyShown(2), !GetParam().endsTheDay);
    for (int n : {1, 3, 4, 5}) EXPECT_FALSE(storyShown(n)) << n;
    EXPECT_FALSE(stage()->isClear()) << "the day ends 1.5 s after the skip";
    // 1.0 s and 0.6 s make 1.6 s, just past the 1.5 s delay.
    play(0.6f);
    EXPECT_EQ(stage()->isClear(), GetParam().endsTheDay);
}

INSTANTIATE_TEST_SUITE_P(Tuesday, StorySkipTest,
                         ::testing::Values(SkipCase{"AtItsStart", 6001, true}, SkipCase{"AtItsLastLine", 6007, true},
                                           SkipCase{"OtherConversation", 2220, false}),
                         sw::test::CaseName());

// ---- the opening, its skip, the continue

bool loopsEngine(const sw::backends::RecordingAudioEngine& audio)
{
    const auto& playing = audio.playingEffects();
    // Both the file and the loop mark must match, so a single, unlooped start of the same sound
    // does not count.
    return std::any_of(playing.begin(), playing.end(), [](const auto& entry) {
        return entry.second.file == "SE_Engine_Loop.mp3" && entry.second.loop;
    });
}

TEST_F(TuesdayStoryTest, OpeningRunsTheEngineThenStartsPlay)
{
    writePicture("still/main_still_1.png", 320, 480);
    ASSERT_TRUE(startNewDay());
    EXPECT_EQ(stage()->getSceneIndex(), 4);
    stage()->prologue();
    EXPECT_EQ(lastTalk(), 10000);
    EXPECT_EQ(audio().musicFile(), "BGM_Stage5.mp3");

    stage()->endConversation(10000);
    play(1.0f);
    EXPECT_TRUE(loopsEngine(audio()));
    // A nonzero id means that the stage holds a running engine sound; it must return to 0 once the
    // engine stops.
    EXPECT_NE(stage()->getEngineEffectId(), 0u);
    EXPECT_NE(stage()->getChildByTag(StageLayer::kStillTag), nullptr);
    play(0.6f);
    EXPECT_EQ(lastTalk(), 10001);

    stage()->endConversation(10001);
    play(2.6f);
    EXPECT_FALSE(loopsEngine(audio()));
    EXPECT_EQ(stage()->getEngineEffectId(), 0u);
    // The effects volume has to be back at full, or the effects after the opening would play too
    // quietly.
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1.0f);
    EXPECT_EQ(stage()->getChildByTag(StageLayer::kStillTag), nullptr);
    EXPECT_EQ(lastTalk(), 10002);

    stage()->endConversation(10002);
    play(1.6f);
    EXPECT_EQ(stage()->getChapterLayer(), nullptr);
    EXPECT_EQ(lastTalk(), 10003);

    stage()->endConversation(10003);
    // Ending the last opening talk does not start play at once; that follows within 1.3 s,
    // together with talk 101.
    EXPECT_FALSE(stage()->isInGame());
    play(1.3f);
    EXPECT_TRUE(stage()->isInGame());
    EXPECT_EQ(lastTalk(), 101);
    EXPECT_TRUE(saved()) << "play's start is a checkpoint";
}

TEST_F(TuesdayStoryTest, SkippedOpeningStopsTheEngineAndStartsPlayThreeSecondsLater)
{
    ASSERT_TRUE(startNewDay());
    stage()->prologue();
    stage()->endConversation(10000);
    play(1.6f);
    ASSERT_TRUE(loopsEngine(audio()));
    stage()->skipPrologue();
    // 2.9 s and then 0.2 s bracket the three seconds: still waiting at 2.9, in play at 3.1.
    play(2.9f);
    EXPECT_FALSE(loopsEngine(audio()));
    EXPECT_EQ(stage()->getChapterLayer(), nullptr);
    EXPECT_FALSE(stage()->isInGame());
    play(0.2f);
    EXPECT_TRUE(stage()->isInGame());
    EXPECT_EQ(lastTalk(), 101);
}

TEST_F(TuesdayStoryTest, ContinuedDayStartsInScene4WithItsMusic)
{
    ASSERT_TRUE(continueDay({S::kEventParcelOpened}));
    EXPECT_EQ(stage()->getSceneIndex(), 4);
    EXPECT_TRUE(stage()->isInGame());
    EXPECT_EQ(audio().musicFile(), "BGM_Stage5.mp3");
    // None of the opening's cover may remain: the black is hidden and no chapter layer exists.
    EXPECT_FALSE(stage()->getBlackOutLayer()->isVisible());
    EXPECT_EQ(stage()->getChapterLayer(), nullptr);
}

}  // namespace
