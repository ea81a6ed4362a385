// The stage core: starting, the arrows and the black fade between scenes,
// saving hooks, delayed sounds and the bit rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "save/PrivateUserDefault.h"
#include "stage/StageTestSupport.h"

namespace {

class StageNavigationTest : public StageTest {
protected:
    // Looks the arrow up by tag in the current stage at the time of the call, so it follows along
    // when a test starts another stage.
    eng::MenuItem* arrow(bool next) const
    {
        return StageLayer::getMenuItem(stage(), StageLayer::kMainMenuTag,
                                       next ? StageLayer::kNextItemTag : StageLayer::kPrevItemTag);
    }
    // Counts over the whole call log, so a test that expects an exact number depends on what was
    // logged before it; clearCalls resets the count.
    std::size_t buttonSounds()
    {
        std::size_t count = 0;
        for (const auto& call : audio().calls())
            if (call.name == "playEffect" && call.args.at(0) == "SE_Button2.mp3") ++count;
        return count;
    }
    // Scene layers present in the stage, by scene index.
    std::vector<int> builtScenes() const
    {
        std::vector<int> scenes;
        // Indexes are gathered in ascending order, so comparing with a one-element vector proves
        // both that the new scene exists and that the old one is gone.
        for (int i = 0; i < StageLayer::kSceneCount; ++i)
            if (stage()->getScene(static_cast<_SceneIndexs>(i))) scenes.push_back(i);
        return scenes;
    }
};

TEST_F(StageNavigationTest, ArrowsWalkTheRingAndThePairs)
{
    struct Case {
        int from;
        bool next;
        int to;
    };
    // Next walks the ring 0, 2, 3, 1 and back to 0, and previous walks it in reverse. Scenes 4 to
    // 9 form the pairs 4-5, 6-7 and 8-9, where either arrow leads to the partner.
    const Case cases[] = {
        {0, true, 2}, {2, true, 3}, {3, true, 1}, {1, true, 0},  {0, false, 1}, {1, false, 3},
        {3, false, 2}, {2, false, 0}, {4, true, 5}, {4, false, 5}, {5, true, 4}, {6, false, 7},
        {7, true, 6}, {8, true, 9},  {9, false, 8},
    };
    TestStage* stage = startPlaying(StageLayer::kMonday);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.next ? " next" : " previous"));
        // The unanimated move places the stage without a fade. It must be over by the next line,
        // because an arrow tapped during a move is refused.
        stage->moveScene(static_cast<_SceneIndexs>(c.from), false);
        tapNode(arrow(c.next));
        // One second outlasts the whole fade, which the animated-move test finds finished after
        // 0.6 s.
        play(1.0f);
        EXPECT_EQ(stage->getSceneIndex(), c.to);
        EXPECT_EQ(stage->getOldSceneIndex(), c.from);
        EXPECT_EQ(builtScenes(), std::vector<int>{c.to});
        EXPECT_EQ(stage->getMainScene()->getPosition(), eng::Point(0, 0));
        EXPECT_FALSE(stage->isMoving());
    }
}

// Over the texture budget, the room or close-up the player leaves gives
// its pictures back as soon as the next view's come in; what is shown after
// the change (the room behind a close-up, the new room) keeps them and
// nothing is decoded again.
TEST_F(StageNavigationTest, ViewLeftGivesItsPicturesBackOverTheBudget)
{
    TestStage* stage = startPlaying(StageLayer::kMonday);
    renderFrame();
    eng::TextureCache& textures = eng::TextureCache::instance();
    const std::size_t budget = textures.budgetBytes();
    // With a budget of zero, whatever is held counts as over it, so a view change has to give back
    // the pictures it can.
    textures.setBudgetBytes(0);
    // Taken after the first drawing, so the comparison in the loop sees decoding caused by the
    // steps and not by the start.
    const std::size_t decodedAgain = textures.decodedAgainCount();
    // The backgrounds (at their z) of the room and the close-up shown.
    const auto shownBackgrounds = [stage] {
        // The references keep the texture objects alive after their sprites are gone, so the loop
        // below can still ask whether their pixels are resident. Holding an object must not by
        // itself keep its pixels.
        std::vector<eng::RefPtr<eng::Texture>> shown;
        for (const eng::Node* view : {static_cast<const eng::Node*>(stage->getMainScene()),
                                      static_cast<const eng::Node*>(stage->getSubScene())}) {
            // A null view, as when no close-up is open, counts as having no children.
            for (const eng::Node* child : view ? view->getChildren() : std::vector<eng::Node*>{}) {
                const auto* sprite = dynamic_cast<const eng::Sprite*>(child);
                if (sprite && child->getZOrder() == StageLayer::kSceneBackgroundTag)
                    shown.emplace_back(sprite->getTexture());
            }
        }
        return shown;
    };
    // Every frame drawn, as in a window: only the view change may give
    // pictures back here, not frames without drawing.
    const auto playDrawn = [this](float seconds) {
        // Rounded to whole frames at 60 a second: 0.02 s is 1.2 and gives one frame, 1.0 s gives
        // 60.
        for (int frame = 0; frame < static_cast<int>(std::lround(seconds * 60)); ++frame) {
            advanceFrames(1);
            renderFrame();
        }
    };
    struct Step {
        const char* name;
        std::function<void()> act;
        std::size_t left;   // backgrounds no longer shown
        std::size_t shown;  // backgrounds shown after it
    };
    // The steps build on each other. Opening a close-up adds its background to the room's (0 left,
    // 2 shown); replacing it drops the first close-up's (1 left, 2 shown); closing it and leaving
    // the room drops both, and the new room's remains (2 left, 1 shown).
    const Step steps[] = {
        {"a close-up opened", [&] { stage->addPickUpLayer(1); playDrawn(0.02f); }, 0, 2},
        {"another close-up in its place", [&] { stage->addPickUpLayer(2); playDrawn(0.02f); }, 1, 2},
        // Last: the second it takes leaves the hot spots' hidden picture
        // idle by the time rule, and a close-up would draw it again.
        {"the close-up closed and the room left",
         [&] {
             stage->tapPickUpClose(nullptr);
             tapNode(arrow(true));
             playDrawn(1.0f);
         },
         2, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const auto before = shownBackgrounds();
        step.act();
        const auto after = shownBackgrounds();
        ASSERT_EQ(after.size(), step.shown);
        std::size_t left = 0;
        for (const auto& texture : before) {
            // A texture that is still shown has not been left, so it is skipped here and must be
            // resident in the check after this loop.
            if (std::find(after.begin(), after.end(), texture) != after.end()) continue;
            ++left;
            EXPECT_FALSE(texture->isResident()) << texture->getName() << " kept its pixels";
        }
        EXPECT_EQ(left, step.left);
        for (const auto& texture : after) EXPECT_TRUE(texture->isResident()) << texture->getName();
        EXPECT_EQ(textures.decodedAgainCount(), decodedAgain) << "a picture still shown was decoded again";
    }
    // The cache is a shared instance that outlives this test, so the budget is put back for the
    // tests that follow.
    textures.setBudgetBytes(budget);
}

TEST_F(StageNavigationTest, NoArrowLeadsAwayFromThePassage)
{
    TestStage* stage = startPlaying(StageLayer::kMonday);
    stage->moveScene(kSceneIndexPassage, false);
    // Both directions are tried because the passage belongs to neither the ring nor a pair; a tap
    // must not even start a move.
    for (bool next : {true, false}) {
        tapNode(arrow(next));
        play(0.5f);
        EXPECT_EQ(stage->getSceneIndex(), kSceneIndexPassage);
        EXPECT_FALSE(stage->isMoving());
    }
}

TEST_F(StageNavigationTest, AnimatedMoveFadesToBlackBuildsUnderItAndFadesBack)
{
    TestStage* stage = startPlaying(StageLayer::kMonday);
    eng::Node* blackout = stage->getBlackOutLayer();
    // Holding a reference keeps the old scene alive once the stage has dropped it, so its missing
    // parent can be checked after the change.
    eng::RefPtr<eng::Node> oldScene(stage->getScene(kSceneIndex0));
    // Drops the calls recorded while the stage started, so the lists compared below begin with the
    // tap.
    stage->touchEnableCalls.clear();

    tapNode(arrow(true));
    EXPECT_EQ(buttonSounds(), 1u);
    EXPECT_TRUE(stage->isMoving());
    EXPECT_EQ(stage->touchEnableCalls, std::vector<bool>{false});

    // Loose bounds show that the fade is partway, neither clear nor fully black, without tying the
    // test to an exact curve.
    play(0.1f);  // fading in, the old scene still there
    EXPECT_TRUE(blackout->isVisible());
    EXPECT_GT(blackout->getOpacity(), 60);
    EXPECT_LT(blackout->getOpacity(), 200);
    EXPECT_EQ(builtScenes(), std::vector<int>{0});

    play(0.2f);  // built under the black, which now lifts
    EXPECT_EQ(builtScenes(), std::vector<int>{2});
    EXPECT_FALSE(oldScene->getParent());
    EXPECT_TRUE(blackout->isVisible());
    EXPECT_TRUE(stage->isMoving());
    // The new scene, built taking touches, is shut until the black has gone.
    EXPECT_EQ(stage->touchEnableCalls, (std::vector<bool>{false, false}));

    // Now 0.6 s after the tap. Touches come back together with the end of the move; the true must
    // be the last entry, or the player could act under the black.
    play(0.3f);
    EXPECT_FALSE(blackout->isVisible());
    EXPECT_FALSE(stage->isMoving());
    EXPECT_EQ(stage->touchEnableCalls, (std::vector<bool>{false, false, true}));
}

TEST_F(StageNavigationTest, WorkForLaterIsDroppedWithTheViewThatAskedForIt)
{
    struct Case {
        const char* name;
        bool inCloseUp;
        std::function<void(TestStage*)> leave;  // null: the player stays
        bool runs;
    };
    const Case cases[] = {
        {"room kept", false, nullptr, true},
        {"room left", false, [](TestStage* s) { s->moveScene(kSceneIndex2); }, false},
        {"close-up kept", true, nullptr, true},
        {"close-up closed", true, [](TestStage* s) { s->tapPickUpClose(nullptr); }, false},
        {"close-up closed, another opened", true,
         [](TestStage* s) {
             s->tapPickUpClose(nullptr);
             // A close-up is open again when the work falls due, so checking merely that some
             // close-up is shown would run it; the work belongs to the one that asked.
             s->addPickUpLayer(15);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestStage* stage = startPlaying(StageLayer::kMonday);
        if (c.inCloseUp) stage->addPickUpLayer(4);
        int runs = 0;
        // Due at 0.5 s, while the player leaves at 0.2 s and play goes on to 1.2 s. The work is
        // therefore still pending on leaving, and the end is well past its time.
        stage->runInView(0.5f, [&runs] { ++runs; });
        play(0.2f);
        if (c.leave) c.leave(stage);
        play(1.0f);
        EXPECT_EQ(runs, c.runs ? 1 : 0);
    }
}

TEST_F(StageNavigationTest, TheOpenCloseUpTakesNoTouchUnderTheCurtain)
{
    TestStage* stage = startPlaying(StageLayer::kMonday);
    stage->addPickUpLayer(4);
    ModalLayer* closeUp = stage->getSubScene();
    ASSERT_NE(closeUp, nullptr);
    eng::TouchDispatcher& touches = eng::Director::instance().getTouchDispatcher();
    ASSERT_TRUE(touches.isRegistered(closeUp));

    stage->getBlackOutLayer()->setVisible(true);
    // The close-up's registration is checked after a frame has run, both when the curtain appears
    // and when it goes, so the test does not demand an immediate change.
    play(1.0f / 60);
    EXPECT_FALSE(touches.isRegistered(closeUp));
    stage->getBlackOutLayer()->setVisible(false);
    play(1.0f / 60);
    EXPECT_TRUE(touches.isRegistered(closeUp));
}

TEST_F(StageNavigationTest, ArrowsDoNothingBeforePlayStarts)
{
    TestStage* stage = startStage(StageLayer::kMonday);
    // Sounds logged during the start are removed, so the zero expected at the end speaks for the
    // taps alone.
    audio().clearCalls();
    for (bool next : {true, false}) tapNode(arrow(next));
    stage->moveScene(kSceneIndex2);  // animated: refused before play
    play(1.0f);
    EXPECT_EQ(stage->getSceneIndex(), 0);
    EXPECT_FALSE(stage->isMoving());
    EXPECT_EQ(buttonSounds(), 0u);
}

TEST_F(StageNavigationTest, TapsDuringAMoveAreRefused)
{
    // Written before the stage starts, so the picture is there when the scene with the hot spot is
    // built.
    writePicture("stage/main_stage_mon_1_5_0.png", 30, 30);
    TestStage* stage = startPlaying(StageLayer::kMonday);
    eng::Node* hotSpot = StageLayer::getMenuItem(stage->getMainScene(), TestStage::kExtraMenuTag,
                                                 TestStage::kExtraItemTag);
    // Measured before the move begins, since the scene holding the hot spot is replaced during it;
    // the later tap goes to this point on the screen.
    eng::Rect hotSpotBox = worldBox(hotSpot);

    tapNode(arrow(true));
    play(0.05f);
    tapNode(arrow(true));
    tapNode(arrow(false));
    tap({hotSpotBox.midX(), hotSpotBox.midY()});
    EXPECT_EQ(buttonSounds(), 1u);
    EXPECT_TRUE(stage->taps.empty());

    play(1.0f);
    EXPECT_EQ(stage->getSceneIndex(), 2);
    // Old scene 0 and new scene 2 mean one move took place. A second next would have gone on to 3,
    // and the previous arrow would have led from 0 to 1.
    EXPECT_EQ(stage->getOldSceneIndex(), 0);
}

TEST_F(StageNavigationTest, MovingToTheSceneShownRebuildsIt)
{
    TestStage* stage = startPlaying(StageLayer::kMonday);
    // The reference does more than allow the parent check: were the old scene freed, the new one
    // could be allocated at the same address and the pointers would compare equal.
    eng::RefPtr<eng::Node> before(stage->getScene(kSceneIndex0));
    stage->moveScene(kSceneIndex0);
    play(1.0f);
    ASSERT_TRUE(stage->getScene(kSceneIndex0));
    EXPECT_NE(stage->getScene(kSceneIndex0), before.get());
    EXPECT_FALSE(before->getParent());
    EXPECT_EQ(builtScenes(), std::vector<int>{0});
}

TEST_F(StageNavigationTest, EachDayStartsOnItsScene)
{
    struct Case {
        int day;
        int scene;
    };
    for (Case c : {Case{0, 0}, Case{1, 4}, Case{2, 0}, Case{3, 8}, Case{4, 0}}) {
        SCOPED_TRACE(c.day);
        TestStage* stage = startStage(c.day);
        EXPECT_EQ(stage->getSceneIndex(), c.scene);
        // The start does not count as leaving a scene: the old index stays 0 even where the day
        // opens on scene 4 or 8.
        EXPECT_EQ(stage->getOldSceneIndex(), 0);
        EXPECT_EQ(builtScenes(), std::vector<int>{c.scene});
        // The start move ended at once and consumed its trigger.
        EXPECT_FALSE(stage->isMoving());
        EXPECT_FALSE(stage->getTrigerCreatingSceneLayer());
        EXPECT_FALSE(stage->getBlackOutLayer()->isVisible());
    }
}

TEST_F(StageNavigationTest, NewGameShowsTheChapterAndContinuedGameStartsBlack)
{
    TestStage* fresh = startStage(StageLayer::kMonday, false);
    ASSERT_TRUE(fresh->getChapterLayer());
    ASSERT_TRUE(fresh->getChapterBlackout());
    EXPECT_TRUE(fresh->getChapterBlackout()->isVisible());
    EXPECT_FALSE(fresh->getBlackOutLayer()->isVisible());

    TestStage* continued = startStage(StageLayer::kMonday, true);
    EXPECT_FALSE(continued->getChapterLayer());
    EXPECT_TRUE(continued->getBlackOutLayer()->isVisible());
    EXPECT_EQ(continued->getBlackOutLayer()->getOpacity(), 255);
}

TEST_F(StageNavigationTest, GameStartAndResumeOpenPlay)
{
    for (bool resume : {false, true}) {
        TestStage* stage = startStage(StageLayer::kMonday, resume);
        EXPECT_FALSE(stage->isInGame());
        // Emptied so that the check below sees exactly one call, the one that opens the stage to
        // touches.
        stage->touchEnableCalls.clear();
        if (resume) stage->gameResume();
        else stage->gameStart();
        EXPECT_TRUE(stage->isInGame());
        EXPECT_EQ(stage->touchEnableCalls, std::vector<bool>{true});
        tapNode(arrow(true));
        EXPECT_TRUE(stage->isMoving());
    }
}

TEST_F(StageNavigationTest, ContinuingRestoresTheSavedFlags)
{
    // The numbers differ from field to field, so a flag restored into the wrong place would show.
    // They have to be saved before the stage reads them.
    PrivateUserDefault::setCurrentStageItemFlag(0x30);
    PrivateUserDefault::setCurrentStageEventFlag(0x101);
    PrivateUserDefault::setCurrentStageStoryFlag(7);
    PrivateUserDefault::setCurrentStageClearSecretEvent(true);
    for (int n = 0; n < 4; ++n) PrivateUserDefault::setCurrentStageBookFlag(n, 10 + n);

    TestStage* stage = startStage(StageLayer::kMonday, true);
    // Creating a continued stage does not load the books yet: they still hold their starting order
    // 1, 3, 2, 4. The saved 10 to 13 arrive with setGameContinue.
    EXPECT_EQ((std::vector<int>{stage->getBookFlag(0), stage->getBookFlag(1), stage->getBookFlag(2),
                                stage->getBookFlag(3)}),
              (std::vector<int>{1, 3, 2, 4}));
    stage->setGameContinue();
    EXPECT_EQ(stage->getItemFlag(), 0x30);
    EXPECT_EQ(stage->getEventFlag(), 0x101);
    EXPECT_EQ(stage->getStoryFlag(), 7);
    EXPECT_TRUE(stage->isClearSecretEvent());
    EXPECT_EQ((std::vector<int>{stage->getBookFlag(0), stage->getBookFlag(1), stage->getBookFlag(2),
                                stage->getBookFlag(3)}),
              (std::vector<int>{10, 11, 12, 13}));
}

TEST_F(StageNavigationTest, DelayedSoundsWaitAndAZeroDelayPlaysNothing)
{
    TestStage* stage = startPlaying(StageLayer::kMonday);
    // A delay of zero or less drops the sound instead of playing it at once; the empty log after
    // 0.2 s and the final count of two both depend on that.
    stage->playSEWithDelay("SE_Now.mp3", 0.0f);
    stage->playBGMWithDelay("BGM_Now.mp3", -1.0f);
    stage->playSEWithDelay("SE_Door.mp3", false, 1.0f, 1.0f, 3.0f, 0.25f);
    stage->playBGMWithDelay("BGM_Hospital.mp3", 0.5f);
    // The checks fall at 0.2 s with nothing due, 0.3 s after the effect's 0.25 s, 0.6 s after the
    // music's 0.5 s, and 2.6 s to show that neither repeats.
    play(0.2f);
    EXPECT_TRUE(audio().calls().empty());
    play(0.1f);
    EXPECT_EQ(audio().callTexts(), std::vector<std::string>{"playEffect(SE_Door.mp3, false, 1, 1, 3)"});
    play(0.3f);
    EXPECT_EQ(audio().callTexts().back(), "playBackgroundMusic(BGM_Hospital.mp3, true)");
    play(2.0f);
    EXPECT_EQ(audio().calls().size(), 2u);
}

TEST_F(StageNavigationTest, AmbulanceLoopIsStoppedByItsHandle)
{
    TestStage* stage = startPlaying(StageLayer::kMonday);
    stage->loopSE_Ambulance();
    ASSERT_EQ(audio().playingEffects().size(), 1u);
    // The binding copies the entry, so id remains usable after stopSE has taken the effect out of
    // the playing ones.
    auto [id, effect] = *audio().playingEffects().begin();
    EXPECT_EQ(effect.file, "SE_Ambulance_Loop.mp3");
    EXPECT_TRUE(effect.loop);
    stage->stopSE();
    EXPECT_FALSE(audio().isEffectPlaying(id));
}

TEST_F(StageNavigationTest, BitRules)
{
    // 0x20 is 32, or 1 shifted left by 5, so bit 5 is set and bit 4 is not. In -1 all 32 bits are
    // set, yet an index of -1 still answers false.
    EXPECT_TRUE(StageLayer::isBitSet(0x20, 5));
    EXPECT_FALSE(StageLayer::isBitSet(0x20, 4));
    EXPECT_TRUE(StageLayer::isBitSet(-1, 31));
    EXPECT_FALSE(StageLayer::isBitSet(-1, -1));
    // Bit 31 is the sign bit, so the result is a negative int. A negative index leaves the value
    // as it was, and 0x21 without bit 5 (33 less 32) is 1.
    EXPECT_EQ(StageLayer::withBit(0, 31), static_cast<int>(0x80000000u));
    EXPECT_EQ(StageLayer::withBit(6, -1), 6);
    EXPECT_EQ(StageLayer::withoutBit(0x21, 5), 1);

    TestStage* stage = startStage(StageLayer::kMonday);
    stage->setItemFlagBit(5);
    EXPECT_EQ(stage->getItemFlag(), 32);
    stage->clearItemFlagBit(5);
    EXPECT_EQ(stage->getItemFlag(), 0);
    // For the item flag, 0 means no bit, just like -1: setting it leaves the flag at 0, where
    // plain bit arithmetic would give 1.
    for (int noBit : {-1, 0}) stage->setItemFlagBit(noBit);
    EXPECT_EQ(stage->getItemFlag(), 0);
}

TEST_F(StageNavigationTest, TallScreensLeaveRoomBelowTheCloseUps)
{
    EXPECT_EQ(StageLayer::getLowPointY(), 0);
    eng::Director& director = eng::Director::instance();
    director.setFrameSize({640, 1136});
    // Fixing the width at 320 on a 640-wide frame gives a scale of 2, so the visible height is
    // 1136 / 2 = 568. That is 88 more than the design's 480, and the whole surplus is expected
    // below.
    director.setDesignResolutionSize(320, 480, eng::ResolutionPolicy::FixedWidth);
    EXPECT_EQ(StageLayer::getLowPointY(), 88);
}

TEST_F(StageNavigationTest, DayTexts)
{
    const char* expected[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    // Days run from 0 for Monday to 6 for Sunday. EXPECT_STREQ compares the characters, not the
    // pointers; days on either side of the range give null, which callers must check before using
    // the text.
    for (int day = 0; day < 7; ++day) EXPECT_STREQ(StageLayer::getFlags(day), expected[day]);
    EXPECT_EQ(StageLayer::getFlags(7), nullptr);
    EXPECT_EQ(StageLayer::getFlags(-1), nullptr);
}

}  // namespace
