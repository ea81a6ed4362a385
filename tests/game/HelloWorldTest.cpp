// The game scene: its frame of play, the end of a day with the result
// overlay, and every way out of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "GameTestSupport.h"
#include "common/CommonFunction.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Sprite.h"
#include "frontend/StageSelectLayer.h"
#include "frontend/TitleLayer.h"
#include "game/GameSettings.h"
#include "game/PauseLayer.h"
#include "item/ItemLayer.h"

using game_test::childrenWithTag;
using game_test::GameSceneTest;
using game_test::menuTakesTouches;
using game_test::TestStage;

namespace {

// The tests step just short of this value or just past it, with a margin of 0.05 to 0.1 s, because
// time advances through runFor. The clear ad is measured with it too, as it comes the same 2 s
// after the overlay does.
constexpr float kOverlayDelay = 2.0f;
// The result overlay's menus take touches from 2.1 s after it appears.
constexpr float kMenusEnabledAfter = 2.1f;

// Every sprite in the subtree below node.
std::vector<const eng::Sprite*> spritesUnder(const eng::Node* node)
{
    // Depth first: each child comes before its own descendants, and node itself is left out. A
    // child that is no sprite is not listed, but its children are still searched.
    std::vector<const eng::Sprite*> found;
    for (const eng::Node* child : node->getChildren()) {
        if (auto* sprite = dynamic_cast<const eng::Sprite*>(child)) found.push_back(sprite);
        const std::vector<const eng::Sprite*> below = spritesUnder(child);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

// Adds one shortcut to the shared scene fixture, for tests that begin where the player can already
// tap the result buttons. Tests that care about the seconds before that call startGame and endDay
// themselves and run the time in steps.
class HelloWorldTest : public GameSceneTest {
protected:
    // A day ended and its overlay shown, with its menus taking touches.
    HelloWorld* endedDay(StageLayer::_WeekDays day, bool clear, bool secret = false, bool bad = false)
    {
        // A failed start is passed on as null, so the caller has to check the result with
        // ASSERT_NE before using it.
        HelloWorld* game = startGame(day);
        if (!game) return nullptr;
        endDay(game, clear, secret, bad);
        // The two waits are separate because the second counts from the overlay's appearance.
        // Together they run 4.15 s, which is past the clear ad at about 4 s, so a test that counts
        // ads afterwards clears the recorded Java calls first.
        runFor(kOverlayDelay + 0.05f);
        runFor(kMenusEnabledAfter);
        return game;
    }
};

TEST_F(HelloWorldTest, BuildsTheFrameOfPlayAndEntersNewAndContinuedGamesDifferently)
{
    for (bool continued : {false, true}) {
        SCOPED_TRACE(continued ? "continued" : "new game");
        // The calls recorded for the first round would otherwise satisfy the search below in the
        // second round.
        java().calls.clear();
        HelloWorld* game = startGame(StageLayer::kWednesday, continued);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->getStageIndex(), StageLayer::kWednesday);
        EXPECT_EQ(game->isGameContinued(), continued);
        EXPECT_FALSE(game->getIsGameStart());
        EXPECT_FALSE(game->getIsGameOver());
        // Each of these children uses one number both as its tag and as its z order, so
        // renumbering a tag also moves the child in the drawing order.
        for (int tag : {1, 3, 4, 11, 12, 325}) {
            eng::Node* child = game->getChildByTag(tag);
            ASSERT_NE(child, nullptr) << tag;
            EXPECT_EQ(child->getZOrder(), tag);
        }
        EXPECT_FALSE(game->getChildByTag(HelloWorld::kTagScoreFrame)->isVisible());
        // The overlays tested further down expect -143 for the result and the finale, -144 for the
        // finale's own menu and -149 for the download screen. A change to this number has to be
        // weighed against those.
        EXPECT_EQ(game->getPauseMenu()->getTouchPriority(), -142);
        EXPECT_EQ(dynamic_cast<eng::Menu*>(game->getChildByTag(12))->getTouchPriority(), -142);
        EXPECT_EQ(game->getInputLayer()->getTouchDelegate(), game->getGameLayer());
        EXPECT_EQ(game->getChildByTag(HelloWorld::kTagAdBand)->getContentSize(), eng::Size(320, 50));

        // The six calls must appear as one unbroken run in this order. Calls before or after the
        // run are allowed, but a foreign call between two of them fails the search.
        const std::vector<std::string> entering = {"showAd()",
                                                   "showHouseAd(0)",
                                                   "showGenuineAd(0)",
                                                   "genuineAdPreparation()",
                                                   "setAmoadButton(0, false, 0, 0, 0, 0)",
                                                   "showIconAd(0)"};
        auto at = std::search(java().calls.begin(), java().calls.end(), entering.begin(), entering.end());
        EXPECT_NE(at, java().calls.end()) << "banner on, the other ads off, then the icon ad";

        TestStage* stage = game_test::GameSceneTest::stageOf(game);
        ASSERT_NE(stage, nullptr);
        // Exactly one of the two entries happens: a new game plays the prologue once and never
        // resumes, a continued one resumes once and plays no prologue.
        EXPECT_EQ(stage->prologues, continued ? 0 : 1);
        EXPECT_EQ(stage->resumes, continued ? 1 : 0);
        // A new game shuts scene touches with a single call and leaves the item icons disabled
        // until play begins. The continued game is not held to either.
        if (!continued) {
            EXPECT_EQ(stage->sceneTouches, std::vector<bool>{false});
            EXPECT_FALSE(game->getGameLayer()->getItemLayer()->getIconMenu()->isEnabled());
        }
    }
}

TEST_F(HelloWorldTest, TheFirstCompletedTouchStartsPlay)
{
    HelloWorld* game = startGame(StageLayer::kMonday);
    ASSERT_NE(game, nullptr);
    // The touch goes through the dispatcher rather than straight to gameStart, so the route from
    // the input layer to the game is covered as well. Began and ended share the id 1, which makes
    // them one touch.
    eng::TouchDispatcher& touches = eng::Director::instance().getTouchDispatcher();
    touches.touchBegan(1, {10, 200});
    EXPECT_FALSE(game->getIsGameStart()) << "not before the finger lifts";
    touches.touchEnded(1, {10, 200});
    EXPECT_TRUE(game->getIsGameStart());
    EXPECT_TRUE(menuTakesTouches(game->getPauseMenu()));
}

TEST_F(HelloWorldTest, TheEndOfADayActsOnce)
{
    // The saved day is set first, so that the -1 read after the end shows a real change and not a
    // value that was never written.
    PrivateUserDefault::setCurrentStageIndex(StageLayer::kTuesday);
    // Stars of earlier days make the ranking score.
    PrivateUserDefault::setStageClear(StageLayer::kMonday, true);
    // With Monday's clear this makes three stars: one for Monday, and two for Thursday from its
    // bad ending and its secret event. Tuesday is lost and adds none, hence the 3 in the ranking
    // call checked at the end.
    PrivateUserDefault::setStageBadClear(StageLayer::kThursday, true);
    PrivateUserDefault::setStageSecretEvent(StageLayer::kThursday, true);
    HelloWorld* game = startGame(StageLayer::kTuesday);
    ASSERT_NE(game, nullptr);
    game->gameStart();
    // The third call asks for a clear on purpose. If a later call could still act, it would change
    // the picture, add a second overlay or shock sound, or report the score again; each of these
    // is checked below.
    game->gameEnd(false);
    game->gameEnd(false);
    game->gameEnd(true);
    EXPECT_TRUE(game->getIsGameOver());
    EXPECT_FALSE(game->getPauseMenu()->isVisible());
    EXPECT_FALSE(menuTakesTouches(game->getPauseMenu()));
    EXPECT_FALSE(game->getInputLayer()->isTouchEnabled());
    EXPECT_EQ(PrivateUserDefault::getCurrentStageIndex(), -1) << "the saved day is cleared";

    // Reaches 1.9 s, then 2.1 s after the next step, so the overlay's moment is caught between the
    // two checks.
    runFor(kOverlayDelay - 0.1f);
    EXPECT_EQ(game->getChildByTag(HelloWorld::kTagResult), nullptr) << "the overlay waits 2 s";
    runFor(0.2f);
    EXPECT_EQ(childrenWithTag(game, HelloWorld::kTagResult), 1);
    // childAt follows the tags downwards: 305 is the overlay in the game scene, 307 the heading
    // inside it.
    EXPECT_NE(childAt(game, {305, 307}), nullptr);
    EXPECT_EQ(childAt(game, {305, 307})->getPictureName(), "ending_gameover.png") << "the first end, a game over, won";
    std::size_t shocks = 0;
    // rfind with position 0 matches only at the start of the text, so the arguments that follow
    // the file name do not matter.
    for (const std::string& call : audio().callTexts())
        if (call.rfind("playEffect(SE_Shock.mp3", 0) == 0) ++shocks;
    EXPECT_EQ(shocks, 1u);
    EXPECT_EQ(java().starting("rankingReportScore"), std::vector<std::string>{"rankingReportScore(3, 1)"});
}

TEST_F(HelloWorldTest, ResultOverlayShowsStarsAndButtonsForTheDayAndOutcome)
{
    // One day with its outcome and what the overlay must show for it. The three flags go to endDay
    // in this order.
    struct Case {
        const char* what;
        StageLayer::_WeekDays day;
        bool clear, secret, bad;
        const char* heading;
        std::vector<std::string> stars;  // pictures of 308..310; empty for none
        const char* dayButton;           // item 316; null when there is no day menu
        float shareAbove;                // share button: heading bottom + half its height + this
    };
    const std::string on = "main_result_star_on.png", off = "main_result_star_off.png";
    // The order of the cases matters, because results saved by one case are still there for the
    // next. Stars fill from the left by their number: Monday's clear alone gives one, Thursday's
    // three results give three. The number in the next button's picture is that of the coming day,
    // 2 after Monday and 5 after Thursday, while a lost day offers the chapter button instead.
    const Case cases[] = {
        {"Monday cleared",
         StageLayer::kMonday,
         true,
         false,
         false,
         "main_result_monclear.png",
         {on, off, off},
         "main_result_btn_next_2.png",
         50},
        {"Thursday with every result",
         StageLayer::kThursday,
         true,
         true,
         true,
         "main_result_thuclear.png",
         {on, on, on},
         "main_result_btn_next_5.png",
         50},
        {"Tuesday lost",
         StageLayer::kTuesday,
         false,
         false,
         false,
         "ending_gameover.png",
         {},
         "main_result_btn_chapter.png",
         5},
        {"Friday lost",
         StageLayer::kFriday,
         false,
         false,
         true,
         "ending_gameover.png",
         {},
         "main_result_btn_chapter.png",
         5},
        // The bad ending of the case before counts as well.
        {"Friday cleared",
         StageLayer::kFriday,
         true,
         false,
         false,
         "main_result_friclear.png",
         {on, on, off},
         nullptr,
         50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HelloWorld* game = startGame(c.day);
        ASSERT_NE(game, nullptr);
        endDay(game, c.clear, c.secret, c.bad);
        // Stops just after the overlay appears, since the checks on closed menus below only hold
        // before the fade is over.
        runFor(kOverlayDelay + 0.05f);

        auto* overlay = dynamic_cast<ModalLayer*>(game->getChildByTag(HelloWorld::kTagResult));
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getZOrder(), 305);
        EXPECT_EQ(overlay->getModalLayerPriority(), -143);
        eng::Node* heading = overlay->getChildByTag(307);
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->getPictureName(), c.heading);
        EXPECT_FLOAT_EQ(heading->getPosition().x, 160);
        EXPECT_NEAR(heading->getPosition().y, 350, 0.01);
        std::vector<std::string> stars;
        // A star that does not exist is skipped, so a lost day yields an empty list and matches
        // the empty expectation instead of failing on a null node.
        for (int tag = 308; tag <= 310; ++tag)
            if (eng::Node* star = heading->getChildByTag(tag)) stars.push_back(star->getPictureName());
        EXPECT_EQ(stars, c.stars);

        // A cleared Friday has no next day to offer. Its overlay drops the menus 311 and 312 and
        // carries menu 313 in their place; every other outcome has the first two and not the
        // third.
        const bool fridayClear = c.day == StageLayer::kFriday && c.clear;
        EXPECT_EQ(overlay->getChildByTag(311) != nullptr, !fridayClear);
        EXPECT_EQ(overlay->getChildByTag(312) != nullptr, !fridayClear);
        EXPECT_EQ(overlay->getChildByTag(313) != nullptr, fridayClear);
        if (c.dayButton) {
            eng::Node* dayMenu = overlay->getChildByTag(312);
            ASSERT_NE(dayMenu, nullptr);
            ASSERT_NE(dayMenu->getChildByTag(316), nullptr);
            EXPECT_EQ(dayMenu->getChildByTag(316)->getPictureName(), c.dayButton);
            EXPECT_EQ(dayMenu->getChildByTag(315)->getPictureName(), "main_result_btn_title.png");
            // The day button stands to the left of the title button; only their order is fixed
            // here, not their positions.
            EXPECT_LT(dayMenu->getChildByTag(316)->getPosition().x, dayMenu->getChildByTag(315)->getPosition().x);
            EXPECT_EQ(childAt(overlay, {311, 314})->getPictureName(), "main_result_btn_osusume.png");
        }
        eng::Node* shareMenu = overlay->getChildByTag(318);
        ASSERT_NE(shareMenu, nullptr);
        ASSERT_NE(shareMenu->getChildByTag(319), nullptr);
        EXPECT_NEAR(shareMenu->getPosition().x, 285, 0.01);
        // The distance from the heading's bottom edge is 15 + 50 = 65 on a cleared day and 15 + 5
        // = 20 on a lost one.
        EXPECT_NEAR(shareMenu->getPosition().y, heading->boundingBox().minY() + 15 + c.shareAbove, 0.01);

        // Only the share button works at once; the others after the dim layer's fade.
        EXPECT_TRUE(menuTakesTouches(shareMenu));
        // Menus that the current outcome does not have are passed over, so the same check serves
        // both layouts. It keeps the pointer of this round's overlay and must not outlive the
        // round.
        auto resultMenusTakeTouches = [overlay](bool expected) {
            for (int tag : {311, 312, 313}) {
                if (eng::Node* menu = overlay->getChildByTag(tag)) {
                    EXPECT_EQ(menuTakesTouches(menu), expected) << tag;
                }
            }
        };
        // Checked on both sides of the wait: without the first check, menus that were open from
        // the start would pass unnoticed.
        resultMenusTakeTouches(false);
        runFor(kMenusEnabledAfter);
        resultMenusTakeTouches(true);
        // The dim layer stops at about half of the full opacity of 255, so the scene stays visible
        // behind the overlay.
        EXPECT_EQ(overlay->getChildByTag(306)->getOpacity(), 128);

        if (fridayClear) {
            // A full-window button that stays invisible although its menu faded in.
            eng::Node* menu = overlay->getChildByTag(313);
            auto* button = dynamic_cast<eng::MenuItemSprite*>(menu->getChildByTag(317));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(menu->getOpacity(), 255);
            // The button's own rectangle is carried through all its parents into window
            // coordinates. Comparing the result catches a wrong size as well as a wrong position
            // or scale anywhere above the button.
            EXPECT_EQ(button->nodeToWorldTransform().applyToRect(
                          {0, 0, button->getContentSize().width, button->getContentSize().height}),
                      eng::Rect(0, 0, 320, 480));
            // Both images have to be found, because a selected image left visible would flash up
            // while the player presses the button.
            const std::vector<const eng::Sprite*> pictures = spritesUnder(button);
            EXPECT_EQ(pictures.size(), 2u) << "the normal and the selected image";
            for (const eng::Sprite* picture : pictures) {
                EXPECT_EQ(picture->getPictureName(), "main_result_btn_chapter.png");
                // The menu's fade to 255 must not reach these pictures. The button stays
                // transparent and still takes the tap.
                EXPECT_EQ(picture->getOpacity(), 0);
            }
        }
    }
}

TEST_F(HelloWorldTest, FridayClearKeepsItsMusicAndSavedDayUntilTheFinale)
{
    // keeps stands for both the music and the saved day, which are held back together. The other
    // two cases show that neither Friday alone nor a clear alone is enough.
    struct Case {
        StageLayer::_WeekDays day;
        bool clear;
        bool keeps;
    };
    for (const Case& c : {Case{StageLayer::kFriday, true, true}, Case{StageLayer::kFriday, false, false},
                          Case{StageLayer::kThursday, true, false}}) {
        SCOPED_TRACE(std::to_string(c.day) + (c.clear ? " clear" : " lost"));
        PrivateUserDefault::setCurrentStageIndex(c.day);
        HelloWorld* game = startGame(c.day);
        ASSERT_NE(game, nullptr);
        // Music is started by hand after the scene is up, so there is surely something playing
        // that the end of the day could stop.
        CommonFunction::myBackgroundMusicPlayWithFile("BGM_Stage5.mp3", true);
        endDay(game, c.clear);
        EXPECT_EQ(eng::audioEngine().isBackgroundMusicPlaying(), c.keeps);
        // A kept day still reads as the day set above; a dropped one reads as -1, the value for no
        // saved day.
        EXPECT_EQ(PrivateUserDefault::getCurrentStageIndex(), c.keeps ? c.day : -1);
    }
}

TEST_F(HelloWorldTest, ClearAdComesTwoSecondsAfterTheOverlayUnlessTheEndingCameFirst)
{
    HelloWorld* monday = startGame(StageLayer::kMonday);
    ASSERT_NE(monday, nullptr);
    endDay(monday, true);
    runFor(kOverlayDelay + 0.05f);
    EXPECT_EQ(audio().musicFile(), "BGM_Ending.mp3");
    EXPECT_TRUE(audio().isMusicLooping());
    // At 2.05 s the overlay is up and the ad must still be absent; the next wait brings the time
    // to 4.05 s, just past the moment it is due.
    EXPECT_EQ(countOf("showIconAd(2)"), 0u);
    runFor(kOverlayDelay);
    EXPECT_EQ(countOf("showIconAd(2)"), 1u);
    EXPECT_EQ(countOf("showOptionalAd(0)"), 1u);

    // Monday's clear ad is in the record by now and would spoil the later check that Friday's
    // never came.
    java().calls.clear();
    HelloWorld* friday = startGame(StageLayer::kFriday);
    ASSERT_NE(friday, nullptr);
    endDay(friday, true);
    // The overlay is about 1 s old here and the ad about 1 s away. The menu does not take touches
    // yet, so the ending is started by a direct call and not by a tap.
    runFor(kOverlayDelay + 1.0f);
    friday->endingTouched(nullptr);
    EXPECT_EQ(friday->getChildByTag(HelloWorld::kTagResult), nullptr);
    EXPECT_EQ(friday->getChildByTag(HelloWorld::kTagMoreAppsMenu), nullptr);
    EXPECT_EQ(stageOf(friday)->endings, 1);
    EXPECT_EQ(countOf("showIconAd(4)"), 1u);
    // Runs to 6 s after the day's end, well beyond the 4 s at which an ad that was not cancelled
    // would have come.
    runFor(3.0f);
    EXPECT_EQ(countOf("showIconAd(2)"), 0u) << "the ending cancelled the clear ad";
}

TEST_F(HelloWorldTest, FridayFinaleLeadsToTheTitleAndClearsTheSavedDay)
{
    PrivateUserDefault::setCurrentStageIndex(StageLayer::kFriday);
    HelloWorld* game = endedDay(StageLayer::kFriday, true);
    ASSERT_NE(game, nullptr);
    // Taps the invisible full-window button of a cleared Friday, which takes the overlay away and
    // starts the stage's ending.
    tapNode(childAt(game, {305, 313, 317}));
    EXPECT_EQ(stageOf(game)->endings, 1);
    EXPECT_EQ(game->getChildByTag(HelloWorld::kTagResult), nullptr);

    // The test stage only counts the ending, so the test itself reports that it is over.
    game->gameFinish();
    auto* finale = dynamic_cast<ModalLayer*>(game->getChildByTag(HelloWorld::kTagFinale));
    ASSERT_NE(finale, nullptr);
    EXPECT_EQ(finale->getModalLayerPriority(), -143);
    EXPECT_EQ(childAt(finale, {307})->getPictureName(), "ending_fin.png");
    eng::Node* button = childAt(finale, {324, 317});
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(dynamic_cast<eng::Menu*>(finale->getChildByTag(324))->getTouchPriority(), -144);
    // The button appears between 12.4 and 12.6 s. By then the picture under the same tag 307 has
    // changed from the first ending picture to the second.
    runFor(12.4f);
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(childAt(finale, {307})->getPictureName(), "ending_continued.png");
    // The saved day outlasts the whole finale and goes only with the tap on the button. A game
    // closed during the finale therefore still has its Friday.
    EXPECT_EQ(PrivateUserDefault::getCurrentStageIndex(), StageLayer::kFriday);
    runFor(0.2f);
    EXPECT_TRUE(button->isVisible());

    tapNode(button);
    // The pointer is cleared at the tap itself, while the title screen needs the following second
    // to take over.
    EXPECT_EQ(HelloWorld::sharedHelloWorldLayer(), nullptr);
    EXPECT_EQ(PrivateUserDefault::getCurrentStageIndex(), -1);
    runFor(1.0f);
    EXPECT_NE(runningLayer<TitleLayer>(), nullptr);
}

TEST_F(HelloWorldTest, NextDayWithEveryArchivePresentFadesToANewGameOfTheNextDay)
{
    installArchives(StageLayer::kTuesday);
    HelloWorld* monday = endedDay(StageLayer::kMonday, true);
    ASSERT_NE(monday, nullptr);
    // Music may have been stopped several times before this point, so the tap is measured as one
    // more than the count so far.
    const std::size_t stops = audio().countCalls("stopBackgroundMusic");
    java().calls.clear();

    tapNode(childAt(monday, {305, 312, 316}));
    EXPECT_EQ(audio().countCalls("stopBackgroundMusic"), stops + 1);
    EXPECT_TRUE(java().starting("getIsSpace").empty()) << "nothing to fetch";
    EXPECT_EQ(monday->getChildByTag(HelloWorld::kTagDownload), nullptr);
    EXPECT_EQ(countOf("showIconAd(4)"), 1u);
    eng::Node* black = monday->getChildByTag(HelloWorld::kTagNextDayFade);
    ASSERT_NE(black, nullptr);
    ASSERT_EQ(black->getChildrenCount(), 1u);
    eng::Node* chapter = black->getChildren().front();
    EXPECT_EQ(chapter->getPictureName(), "main_chapte_tue.png");
    EXPECT_FALSE(black->isVisible());
    // The menu closes with the first tap, so a second one during the fade cannot start the next
    // day again.
    EXPECT_FALSE(menuTakesTouches(childAt(monday, {305, 312})));

    // Counted from the tap: the black layer shows by 0.2 s, the chapter picture by 1.2 s, and the
    // new game stands by 2.2 s. Until then the shared pointer still names Monday.
    runFor(0.2f);
    EXPECT_TRUE(black->isVisible());
    EXPECT_FALSE(chapter->isVisible());
    runFor(1.0f);
    EXPECT_TRUE(chapter->isVisible());
    EXPECT_EQ(HelloWorld::sharedHelloWorldLayer(), monday);
    runFor(1.0f);
    HelloWorld* tuesday = HelloWorld::sharedHelloWorldLayer();
    ASSERT_NE(tuesday, nullptr);
    // From here on monday is only compared and no longer followed, since its scene may be gone at
    // any time.
    EXPECT_NE(tuesday, monday);
    EXPECT_EQ(tuesday->getStageIndex(), StageLayer::kTuesday);
    EXPECT_FALSE(tuesday->isGameContinued());
    EXPECT_EQ(tuesday->getGameMode(), kGameModeNormal);

    // Gives the old scene time to go. Its end may clear the shared pointer only if the pointer
    // still names that scene, otherwise the running Tuesday would be lost.
    runFor(1.0f);
    EXPECT_EQ(runningLayer<HelloWorld>(), tuesday);
    EXPECT_EQ(HelloWorld::sharedHelloWorldLayer(), tuesday) << "the old scene's end leaves the new pointer";
    EXPECT_EQ(stageOf(tuesday)->prologues, 1);
}

TEST_F(HelloWorldTest, NextDayWithMissingArchivesOpensTheDownloadScreenWhenThereIsRoom)
{
    for (bool room : {true, false}) {
        SCOPED_TRACE(room ? "room" : "no room");
        java().spaceAnswer = room;
        installArchives(StageLayer::kMonday);  // only Friday's own archive is missing
        HelloWorld* thursday = endedDay(StageLayer::kThursday, true);
        ASSERT_NE(thursday, nullptr);
        // Leaves only the request made by the tap, so its size can be read from the first entry.
        java().requestedMegabytes.clear();
        tapNode(childAt(thursday, {305, 312, 316}));

        ASSERT_EQ(java().requestedMegabytes.size(), 1u);
        // 4 * 979970 is 3919880, so the expected request is 3.91988 megabytes, counted in
        // millions. The tolerance of 1e-5 corresponds to ten bytes.
        EXPECT_NEAR(java().requestedMegabytes[0], 4 * 979970 / 1e6, 1e-5);
        auto* screen = dynamic_cast<ResourceDownloadLayer*>(thursday->getChildByTag(HelloWorld::kTagDownload));
        EXPECT_EQ(thursday->getChildByTag(HelloWorld::kTagNextDayFade), nullptr);
        // Without room nothing opens: neither the download screen nor the fade to the next day.
        if (!room) {
            EXPECT_EQ(screen, nullptr);
            continue;
        }
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getZOrder(), 320);
        // The tasks are a bit mask. Equality with this one bit shows that the archives already
        // present are not fetched again.
        EXPECT_EQ(screen->getTasks(), 1 << kZipResourceStage5);
        // The screen reports back to the day that opened it, through didFinishDownload, which is
        // tried with a failure in the next test.
        EXPECT_EQ(screen->getDelegate(), thursday);
        EXPECT_EQ(screen->getModalLayerPriority(), -149);
    }
}

TEST_F(HelloWorldTest, EveryWayOutClearsTheSharedPointer)
{
    // The state from which a way out is taken: during play, or with the overlay of a lost or a
    // cleared day up and its menus open.
    enum class Before { Playing, Lost, Cleared };
    struct Case {
        const char* what;
        Before before;
        std::function<void(HelloWorld*)> leave;
        bool toTitle;
    };
    // The first three leave by tapping real buttons, the last two by calling the methods that end
    // a download and the finale. Only the chapter button leads to the stage select; the others go
    // to the title.
    const Case cases[] = {
        {"result title button", Before::Lost,
         [](HelloWorld* g) {
             tapNode(childAt(g, {305, 312, 315}));
         },
         true},
        {"chapter button", Before::Lost,
         [](HelloWorld* g) {
             tapNode(childAt(g, {305, 312, 316}));
         },
         false},
        {"pause overlay's title", Before::Playing,
         [](HelloWorld* g) {
             // The overlay exists only once the game is paused. Its title button is found by its
             // picture within the menu.
             g->pauseGame();
             tapNode(itemShowing(childAt(g, {303, 6}), "main_btn_backtitle.png"));
         },
         true},
        {"failed download", Before::Cleared, [](HelloWorld* g) { g->didFinishDownload(false); }, true},
        {"end of the finale", Before::Cleared, [](HelloWorld* g) { g->gameFin(nullptr); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HelloWorld* game = c.before == Before::Playing ? startGame(StageLayer::kWednesday)
                                                       : endedDay(StageLayer::kWednesday, c.before == Before::Cleared);
        ASSERT_NE(game, nullptr);
        // A volume other than full, so that the 1.0 checked after the way to the title shows it
        // was set back.
        CommonFunction::myBackgroundMusicSetVolume(0.25f);
        java().calls.clear();

        c.leave(game);
        // Checked straight after leaving, while the old scene may still be on the screen, and
        // again once the next one runs. game is not used after this point.
        EXPECT_EQ(HelloWorld::sharedHelloWorldLayer(), nullptr);
        // Matters most for the way through the pause overlay: a director left paused would hold up
        // the next screen.
        EXPECT_FALSE(eng::Director::instance().isPaused());
        runFor(1.0f);
        EXPECT_EQ(HelloWorld::sharedHelloWorldLayer(), nullptr);
        if (c.toTitle) {
            EXPECT_NE(runningLayer<TitleLayer>(), nullptr);
        } else {
            EXPECT_NE(runningLayer<StageSelectLayer>(), nullptr);
        }
        // The comparison goes through std::string because two char pointers would compare
        // addresses and not text. The failed download is not held to the ad and the volume.
        if (c.toTitle && c.what != std::string("failed download")) {
            EXPECT_EQ(countOf("showOptionalAdRank()"), 1u);
            EXPECT_EQ(eng::audioEngine().getBackgroundMusicVolume(), 1.0f);
        }
    }
    // Ending the director destroys a scene that nobody has left by a button, so this covers the
    // pointer being cleared by the scene's own end.
    startGame(StageLayer::kMonday);
    eng::Director::instance().end();
    EXPECT_EQ(HelloWorld::sharedHelloWorldLayer(), nullptr) << "a game scene that dies clears it";
}

TEST_F(HelloWorldTest, ShareTextNamesTheDayAndWhatWasReached)
{
    struct Case {
        StageLayer::_WeekDays day;
        bool clear, secret, bad;
        std::string dayCharacter;
        std::string status;
    };
    // A day with every result, one that is only cleared and one that is lost each get a status of
    // their own. The trailing spaces belong to the expected text and must stay as they are.
    const Case cases[] = {
        {StageLayer::kMonday, true, true, true, "月", "收集            "},
        {StageLayer::kWednesday, true, false, false, "水", "过关   "},
        {StageLayer::kFriday, false, false, false, "金", "主线            "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dayCharacter);
        HelloWorld* game = startGame(c.day);
        ASSERT_NE(game, nullptr);
        endDay(game, c.clear, c.secret, c.bad);
        // No wait for the menus is needed, as the share button works as soon as the overlay is up.
        runFor(kOverlayDelay + 0.05f);
        java().calls.clear();
        tapNode(childAt(game, {305, 318, 319}));
        const std::string text = "【Sablewick】" + c.dayCharacter + "曜日" + c.status + "！ \n[iPhone/iPad] " +
                                 game_settings::kIosStoreLink + " \n[Android] " + game_settings::kAndroidStoreLink +
                                 " \n#Sablewick";
        // The whole record is compared, so the event must come before the launch and nothing else
        // may be called on the tap.
        EXPECT_EQ(java().calls,
                  (std::vector<std::string>{"reportFlurryWithEvent(T_TWITTER)", "launchTwitterMsg(" + text + ")"}));
    }
}

TEST_F(HelloWorldTest, AStageReachesItsOwnGameOnlyWhileThatGameRuns)
{
    // The reference keeps Monday's scene and its stage alive after the next game starts. Without
    // it host, which belongs to that stage, would dangle when it is used below.
    eng::RefPtr<HelloWorld> monday(startGame(StageLayer::kMonday));
    ASSERT_NE(monday, nullptr);
    TestStage* mondayStage = stageOf(monday.get());
    ASSERT_NE(mondayStage, nullptr);
    StageHost& host = mondayStage->stageHost();
    EXPECT_EQ(host.getStageIndex(), StageLayer::kMonday);
    EXPECT_EQ(host.getItemLayer(), monday->getGameLayer()->getItemLayer());

    // Monday's scene is kept alive past the next day's start, as during the
    // fade to it: what its stage still does must not reach Tuesday's game.
    HelloWorld* tuesday = startGame(StageLayer::kTuesday);
    ASSERT_NE(tuesday, nullptr);
    ASSERT_NE(tuesday, monday.get());
    // The item layer is no longer handed out although Monday's still exists, since the running
    // game is now another one.
    EXPECT_EQ(host.getItemLayer(), nullptr);
    host.gameEnd();
    EXPECT_FALSE(tuesday->getIsGameOver()) << "Monday's end ended Tuesday";

    // The counterpart on the running game: the same two calls do work there, so the silence above
    // comes from the check on the game and not from a host that never answers.
    StageHost& tuesdayHost = stageOf(tuesday)->stageHost();
    EXPECT_EQ(tuesdayHost.getItemLayer(), tuesday->getGameLayer()->getItemLayer());
    tuesdayHost.gameEnd();
    EXPECT_TRUE(tuesday->getIsGameOver());
}

}  // namespace
