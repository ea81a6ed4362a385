// The pause overlay, the two help overlays and the tutorial panels.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameTestSupport.h"
#include "common/CommonFunction.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Sprite.h"
#include "game/AmoadButtonHost.h"
#include "game/HelpGameLayer.h"
#include "game/HelpLayer.h"
#include "game/PauseLayer.h"
#include "game/TutorialLayer.h"

using game_test::childrenWithTag;
using game_test::GameSceneTest;
using game_test::menuTakesTouches;
using screen_test::JavaCalls;

namespace {

// The Java call that places the extra ad button over `node`: its box on
// screen as fractions of the window, from the bottom-left corner.
std::string amoadCallOver(const eng::Node* node, int id, bool show)
{
    // boundingBox() is in the parent's coordinates, so the parent's transform is the one that
    // takes it to the window.
    const eng::Rect box = node->getParent()->nodeToWorldTransform().applyToRect(node->boundingBox());
    // The y value is the top edge, though it is measured from the bottom. A box at x 80 with its
    // top at 240, 160 wide and 48 high, gives 0.25, 0.5, 0.5, 0.1. The text must match the
    // recorded call exactly, hence JavaCalls::num for the fractions.
    return "setAmoadButton(" + std::to_string(id) + ", " + (show ? "true" : "false") + ", " +
           JavaCalls::num(box.minX() / 320) + ", " + JavaCalls::num(box.maxY() / 480) + ", " +
           JavaCalls::num(box.size.width / 320) + ", " + JavaCalls::num(box.size.height / 480) + ")";
}

// Matches the start of the recorded text, so the arguments after the file name do not matter. The
// comma closes the name: a longer name with the same beginning is not counted.
std::size_t effectsPlayed(const sw::backends::RecordingAudioEngine& audio, const std::string& file)
{
    std::size_t n = 0;
    for (const std::string& call : audio.callTexts())
        if (call.rfind("playEffect(" + file + ",", 0) == 0) ++n;
    return n;
}

class OverlayTest : public GameSceneTest {
protected:
    // A game already in play. The result is null when the scene could not be started, so callers
    // assert on it before they use it.
    HelloWorld* playing()
    {
        HelloWorld* game = startGame(StageLayer::kMonday);
        if (game) game->gameStart();
        return game;
    }

    // Looks the overlay up afresh on each call, so it needs the pause overlay to be open at that
    // moment.
    static eng::Node* pauseItem(HelloWorld* game, const char* picture)
    {
        return itemShowing(childAt(game, {HelloWorld::kTagPause, PauseLayer::kTagMenu}), picture);
    }
};

TEST_F(OverlayTest, PauseStopsEverythingAndBackToGameResumesSoundOnlyWhenItIsOn)
{
    // Pausing must look the same with sound on and off; the two rounds differ just in the resume
    // counts.
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "Sound on" : "Sound off");
        PrivateUserDefault::setSound(sound);
        HelloWorld* game = playing();
        ASSERT_NE(game, nullptr);
        CommonFunction::myBackgroundMusicPlayWithFile("BGM_Hospital.mp3", true);
        // Drops the calls made by the start of the game and its music, so the counts below belong
        // to this pause and its resume.
        audio().clearCalls();
        java().calls.clear();

        tapNode(game->getPauseMenu()->getChildren().front());
        auto* pause = dynamic_cast<PauseLayer*>(game->getChildByTag(HelloWorld::kTagPause));
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(pause->getZOrder(), 303);
        // Priorities step down with nesting: the overlay -141, its menu -142, and a help layer
        // opened from it -143.
        EXPECT_EQ(pause->getModalLayerPriority(), -141);
        EXPECT_EQ(pause->getMenu()->getTouchPriority(), -142);
        EXPECT_EQ(pause->getDelegate(), game);
        EXPECT_EQ(audio().countCalls("pauseAllEffects"), 1u);
        EXPECT_EQ(audio().countCalls("pauseBackgroundMusic"), 1u);
        EXPECT_TRUE(eng::Director::instance().isPaused());
        // Input reaches the game by two ways, its pause menu and its input layer, and both must be
        // shut while the overlay is up.
        EXPECT_FALSE(menuTakesTouches(game->getPauseMenu()));
        EXPECT_FALSE(game->getInputLayer()->isTouchEnabled());
        eng::Node* moreApps = pauseItem(game, "main_btn_moreapps.png");
        ASSERT_NE(moreApps, nullptr);
        EXPECT_EQ(java().calls.back(), amoadCallOver(moreApps, 1, true));

        // The app goes to the background while paused.
        game->pauseGame();
        // Counted rather than looked up by tag, because a lookup returns one child and would hide
        // a duplicate.
        EXPECT_EQ(childrenWithTag(game, HelloWorld::kTagPause), 1) << "never a second overlay";

        java().calls.clear();
        // This tap takes the overlay away, so `pause` and `moreApps` must not be used after it.
        tapNode(pauseItem(game, "main_btn_backgame.png"));
        EXPECT_EQ(game->getChildByTag(HelloWorld::kTagPause), nullptr);
        EXPECT_FALSE(eng::Director::instance().isPaused());
        // With sound off nothing may be resumed, although the pause calls above were made in both
        // rounds.
        EXPECT_EQ(audio().countCalls("resumeBackgroundMusic"), sound ? 1u : 0u);
        EXPECT_EQ(audio().countCalls("resumeAllEffects"), sound ? 1u : 0u);
        EXPECT_TRUE(menuTakesTouches(game->getPauseMenu()));
        EXPECT_TRUE(game->getInputLayer()->isTouchEnabled());
        EXPECT_EQ(java().starting("setAmoadButton(1, false").size(), 1u) << "the ad button goes with the overlay";
    }
}

TEST_F(OverlayTest, HelpFromPauseRunsTheGameBehindTheOverlayAndReturnsToThePauseMenu)
{
    HelloWorld* game = playing();
    ASSERT_NE(game, nullptr);
    game->pauseGame();
    auto* pause = dynamic_cast<PauseLayer*>(game->getChildByTag(HelloWorld::kTagPause));
    ASSERT_NE(pause, nullptr);
    // Fetched before help opens and kept, because the ad calls for hiding and for showing again
    // are both measured from this same button.
    eng::Node* moreApps = pauseItem(game, "main_btn_moreapps.png");

    tapNode(pauseItem(game, "main_btn_help.png"));
    auto* help = dynamic_cast<HelpGameLayer*>(pause->getChildByTag(PauseLayer::kTagHelp));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getZOrder(), 6);
    EXPECT_EQ(help->getModalLayerPriority(), -143);
    EXPECT_FALSE(eng::Director::instance().isPaused()) << "the game runs again behind the pause overlay";
    // Hiding sends the same box as showing; the flag alone changes.
    EXPECT_EQ(java().calls.back(), amoadCallOver(moreApps, 1, false));

    // Page turning stops at both ends, with the button sound every time.
    struct Step {
        const char* button;
        int page;
    };
    // A baseline instead of a cleared log, so sounds from the taps that led here do not enter the
    // count.
    const std::size_t before = effectsPlayed(audio(), "SE_Button2.mp3");
    // There are pages 0 and 1. Prev on 0 stays on 0, next goes to 1, next again stays on 1, and
    // prev returns to 0.
    for (const Step& step : {Step{"prev", 0}, Step{"next", 1}, Step{"next", 1}, Step{"prev", 0}}) {
        const int menuTag =
            step.button == std::string("prev") ? HelpPagesLayer::kTagPrevMenu : HelpPagesLayer::kTagNextMenu;
        tapNode(childAt(help, {menuTag})->getChildren().front());
        EXPECT_EQ(help->getPageIndex(), step.page) << step.button;
        EXPECT_EQ(help->getPage1()->isVisible(), step.page == 0);
        EXPECT_EQ(help->getPage2()->isVisible(), step.page == 1);
    }
    // Four taps give four sounds, even though two of them did not turn the page.
    EXPECT_EQ(effectsPlayed(audio(), "SE_Button2.mp3"), before + 4);
    auto arrowImage = [help](int menuTag) {
        auto* item = dynamic_cast<eng::MenuItemSprite*>(childAt(help, {menuTag})->getChildren().front());
        return dynamic_cast<eng::Sprite*>(item->getNormalImage());
    };
    EXPECT_TRUE(arrowImage(HelpPagesLayer::kTagPrevMenu)->isFlipX()) << "the previous arrow is the next one mirrored";
    EXPECT_FALSE(arrowImage(HelpPagesLayer::kTagNextMenu)->isFlipX());

    // Emptied so that the last check can compare the whole list and catch any extra Java call made
    // while closing.
    java().calls.clear();
    tapNode(childAt(help, {HelpPagesLayer::kTagCloseMenu})->getChildren().front());
    // The layer must still exist after 0.1 s and be gone after 0.1 + 0.15 = 0.25 s, which brackets
    // the length of the fade.
    runFor(0.1f);
    EXPECT_NE(pause->getChildByTag(PauseLayer::kTagHelp), nullptr) << "the buttons fade out first";
    runFor(0.15f);
    EXPECT_EQ(pause->getChildByTag(PauseLayer::kTagHelp), nullptr);
    // The same overlay object is still there: closing help returns to it and does not build a new
    // one.
    EXPECT_EQ(game->getChildByTag(HelloWorld::kTagPause), pause);
    EXPECT_EQ(java().calls, std::vector<std::string>{amoadCallOver(moreApps, 1, true)});
}

// Takes the title's place as the parent of the help layer and records the ad requests it gets. The
// pairs are (show, id), the reverse of the argument order in the Java call text.
class TitleStandIn : public eng::Layer, public AmoadButtonHost {
public:
    void setAmoadButton(bool show, int id) override { calls.push_back({show, id}); }
    std::vector<std::pair<bool, int>> calls;
};

TEST_F(OverlayTest, HelpFromTheTitleCoversTheWindowAndGivesTheTitleItsAdsBack)
{
    eng::RefPtr<TitleStandIn> title(eng::createAutoreleased<TitleStandIn>());
    scene()->addChild(title.get());
    HelpLayer* help = HelpLayer::create();
    ASSERT_NE(help, nullptr);
    // The second 32 is the tag, by which the test later checks that the layer has gone.
    title->addChild(help, 32, 32);
    // Opened from the title, help takes -141; opened from the pause overlay it has to go below
    // that menu, to -143.
    EXPECT_EQ(help->getModalLayerPriority(), -141);
    eng::Node* back = help->getChildByTag(HelpPagesLayer::kTagBackground);
    ASSERT_NE(back, nullptr);
    // The scale is 480 / 360, about 1.333, and the position is the middle of the 320 by 480
    // window.
    EXPECT_FLOAT_EQ(back->getScale(), 480.0f / 360);
    EXPECT_EQ(back->getPosition(), eng::Point(160, 240));
    EXPECT_EQ(dynamic_cast<eng::Menu*>(help->getChildByTag(HelpPagesLayer::kTagCloseMenu))->getTouchPriority(), -142);

    help->closeHelp(nullptr);
    runFor(0.25f);
    EXPECT_EQ(title->getChildByTag(32), nullptr);
    EXPECT_EQ(title->calls, (std::vector<std::pair<bool, int>>{{true, 1}}));
    EXPECT_EQ(countOf("showIconAd(1)"), 1u);
}

// Just notes the layer and removes nothing, so the test shows that the game itself drops the
// tutorial when it closes.
class ClosingRecorder : public TutorialLayerDelegate {
public:
    void closeTutorial(TutorialLayer* layer) override { closed.push_back(layer); }
    std::vector<TutorialLayer*> closed;
};

TEST_F(OverlayTest, TutorialTypesShowTheirPanelsAndClosingGivesThePauseMenuBack)
{
    struct Case {
        int type;
        int panels;
        bool arrows;
    };
    for (const Case& c : {Case{0, 3, true}, Case{1, 1, false}}) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        HelloWorld* game = playing();
        ASSERT_NE(game, nullptr);
        // Lives on the stack for one round; the tutorial that points to it is closed before the
        // round ends.
        ClosingRecorder delegate;
        if (c.type == 0)
            game->tutorial(&delegate);
        else
            game->tutorial2(&delegate);
        TutorialLayer* tutorial = game->getTutorialLayer();
        ASSERT_NE(tutorial, nullptr);
        EXPECT_EQ(tutorial->getZOrder(), 304);
        EXPECT_EQ(tutorial->getDelegate(), &delegate);
        EXPECT_FALSE(menuTakesTouches(game->getPauseMenu()));
        // A second request while a tutorial is open must change nothing; the checks that follow
        // still use the first layer and its delegate.
        game->tutorial2(nullptr);
        EXPECT_EQ(childrenWithTag(game, HelloWorld::kTagTutorial), 1);

        // The maximum is the last index and not the number of panels: 3 panels give 2, and 1 panel
        // gives 0.
        EXPECT_EQ(tutorial->getPanelMax(), c.panels - 1);
        // Goes through three slots for both types, so type 1 must answer null for panels 1 and 2.
        for (int n = 0; n < 3; ++n) EXPECT_EQ(tutorial->getPanel(n) != nullptr, n < c.panels) << n;
        EXPECT_EQ(tutorial->getChildByTag(TutorialLayer::kTagPrevMenu) != nullptr, c.arrows);
        EXPECT_EQ(tutorial->getChildByTag(TutorialLayer::kTagNextMenu) != nullptr, c.arrows);
        EXPECT_TRUE(tutorial->getPanel(0)->isVisible());
        if (c.arrows) {
            eng::Node* next = childAt(tutorial, {TutorialLayer::kTagNextMenu})->getChildren().front();
            eng::Node* prev = childAt(tutorial, {TutorialLayer::kTagPrevMenu})->getChildren().front();
            // The third tap stays on panel 2: the arrows stop at the end and do not wrap round to
            // 0.
            for (int expected : {1, 2, 2}) {
                tapNode(next);
                EXPECT_EQ(tutorial->getPanelIndex(), expected);
            }
            tapNode(prev);
            EXPECT_EQ(tutorial->getPanelIndex(), 1);
            for (int n = 0; n < 3; ++n) EXPECT_EQ(tutorial->getPanel(n)->isVisible(), n == 1) << n;
        }

        tapNode(childAt(tutorial, {TutorialLayer::kTagCloseMenu})->getChildren().front());
        // The layer's pointer is compared and not followed, as the game has let go of the layer by
        // now.
        EXPECT_EQ(delegate.closed, std::vector<TutorialLayer*>{tutorial});
        EXPECT_EQ(game->getTutorialLayer(), nullptr);
        EXPECT_TRUE(menuTakesTouches(game->getPauseMenu()));
    }
}

}  // namespace
