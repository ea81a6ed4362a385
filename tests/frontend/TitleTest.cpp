// The title screen as a player meets it: start with and without a saved
// day, the continue question, the icon row (sound, help, ranking, share),
// the best score and the landscape layout.
#include <sqlite3.h>

#include "FrontendFixture.h"
#include "common/AlertLayer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "frontend/StageSelectLayer.h"
#include "frontend/TitleLayer.h"
#include "game/HelloWorld.h"
#include "game/HelpLayer.h"
#include "save/PrivateUserDefault.h"

namespace frontend_test {
namespace {

// Shows TitleLayer on its own, without launching the application, and works its buttons by tag.
// The helpers go from the layer to a menu to an item and give null when a step is missing, which
// lets tests check that something is absent. Most results are read from the host's log lines, the
// audio record, the running layer or the save, so the save is set before the layer is shown.
// storedInt() goes round the save class and reads the database file itself, to prove that a value
// really was written.
class TitleTest : public FrontendTest {
protected:
    TitleLayer* showTitle()
    {
        runScene(TitleLayer::scene());
        return runningLayer<TitleLayer>();
    }

    static eng::Node* iconItem(TitleLayer* title, int tag)
    {
        // Null can mean that the menu or the item is missing. The share test relies on this, as
        // the portrait row has no share item.
        eng::Node* menu = title->getChildByTag(TitleLayer::kTagIconMenu);
        return menu ? menu->getChildByTag(tag) : nullptr;
    }

    static eng::Node* startItem(TitleLayer* title)
    {
        eng::Node* menu = title->getChildByTag(TitleLayer::kTagStartMenu);
        return menu ? menu->getChildByTag(TitleLayer::kTagStartItem) : nullptr;
    }

    static eng::Node* alertButton(TitleLayer* title, int tag)
    {
        eng::Node* alert = title->getChildByTag(TitleLayer::kTagAlert);
        eng::Node* menu = alert ? alert->getChildByTag(AlertLayer::kTagMenu) : nullptr;
        return menu ? menu->getChildByTag(tag) : nullptr;
    }

    // The value of a save key as the file on disk holds it (-1 when absent).
    int storedInt(const std::string& key) const
    {
        // A connection of its own sees committed data alone, so a value still held in memory would
        // not be found.
        sqlite3* db = nullptr;
        int value = -1;
        // Opening read-only never creates the file, so a missing database leaves the value at -1.
        if (sqlite3_open_v2((writablePath() + "UserDefault.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT value FROM user_default WHERE key = ?", -1, &statement, nullptr) ==
                SQLITE_OK) {
                // Parameters count from 1 while the result columns below count from 0.
                sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int(statement, 0);
            }
            // The statement has to be finalized before the close, which would otherwise refuse
            // with a busy error. After a failed prepare the pointer is null, which SQLite accepts.
            sqlite3_finalize(statement);
        }
        // Also needed after a failed open, since SQLite may hand out a handle even then.
        sqlite3_close(db);
        return value;
    }

    // A day in progress, as the game layer saves it.
    static void saveDayInProgress(int day)
    {
        PrivateUserDefault::setCurrentStageIndex(day);
        // Values other than zero, so that a test can tell an untouched save from one that was
        // reset.
        PrivateUserDefault::setCurrentStageItemFlag(0x15);
        PrivateUserDefault::setCurrentItemCount(2);
    }
};

TEST_F(TitleTest, StartWithoutSavedDayGoesStraightToTheStageSelect)
{
    TitleLayer* title = showTitle();
    ASSERT_NE(title, nullptr);
    tap(startItem(title));
    // Checked right after the tap, before any frame passes: with no day in the save the question
    // must not appear even briefly.
    EXPECT_EQ(title->getChildByTag(TitleLayer::kTagAlert), nullptr);
    EXPECT_EQ(countLogged("I/DesktopHost: reportFlurryWithEvent(T_GAME_START)"), 1);
    advanceFrames(2);
    // During the change the director runs a transition object instead of a plain scene, so its
    // class name differs.
    EXPECT_NE(std::string(eng::Director::instance().getRunningScene()->getClassName()), "Scene") << "a fade runs first";
    settle();
    EXPECT_NE(runningLayer<StageSelectLayer>(), nullptr);
}

TEST_F(TitleTest, SavedDayAsksOnceWhetherToContinue)
{
    saveDayInProgress(1);
    TitleLayer* title = showTitle();
    tap(startItem(title));
    auto* alert = dynamic_cast<AlertLayer*>(title->getChildByTag(TitleLayer::kTagAlert));
    ASSERT_NE(alert, nullptr);
    auto* message = dynamic_cast<eng::Label*>(alert->getChildByTag(AlertLayer::kTagMessage));
    ASSERT_NE(message, nullptr);
    // The text has to match to the last blank, including the line break and the spaces at the end.
    EXPECT_EQ(message->getString(), "有上一次的存档，\n            要读档开始吗？                  ");
    auto* answer = dynamic_cast<eng::MenuItemLabel*>(alertButton(title, AlertLayer::kTagOkButton));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(dynamic_cast<eng::Label*>(answer->getLabel())->getString(), "继续游戏   ");

    // The alert takes every touch; even a start the code receives again adds no second one.
    tap(startItem(title));
    // Calling the handler gets past the alert's hold on touches and tests the handler's own guard
    // against a second alert.
    title->startTouched(nullptr);
    int alerts = 0;
    // Counted by type over all children, as a lookup by tag would return one alert even if there
    // were two.
    for (eng::Node* child : title->getChildren()) alerts += dynamic_cast<AlertLayer*>(child) ? 1 : 0;
    EXPECT_EQ(alerts, 1);
}

TEST_F(TitleTest, StartingOverOpensTheStageSelectAndLeavesTheSaveAlone)
{
    saveDayInProgress(2);
    TitleLayer* title = showTitle();
    tap(startItem(title));
    auto* startOver = dynamic_cast<eng::MenuItemLabel*>(alertButton(title, AlertLayer::kTagCloseButton));
    ASSERT_NE(startOver, nullptr);
    EXPECT_EQ(dynamic_cast<eng::Label*>(startOver->getLabel())->getString(), "从头开始   ");
    tap(startOver);
    settle();
    EXPECT_NE(runningLayer<StageSelectLayer>(), nullptr);
    // Choosing to start over deletes nothing yet. The stage select resets the save when a new day
    // really begins, so a player who turns back can still continue.
    EXPECT_EQ(PrivateUserDefault::getCurrentStageIndex(), 2);
    EXPECT_EQ(PrivateUserDefault::getCurrentStageItemFlag(), 0x15);
    EXPECT_EQ(PrivateUserDefault::getCurrentItemCount(), 2);
}

TEST_F(TitleTest, ContinuingWithEveryArchivePresentResumesTheSavedDay)
{
    saveDayInProgress(3);
    // With all archives for this day in place the continue button skips the download, as the
    // missing download child shows below.
    installArchives(3);
    TitleLayer* title = showTitle();
    tap(startItem(title));
    tap(alertButton(title, AlertLayer::kTagOkButton));
    EXPECT_EQ(title->getChildByTag(TitleLayer::kTagDownload), nullptr);
    settle();
    HelloWorld* game = runningLayer<HelloWorld>();
    ASSERT_NE(game, nullptr);
    // This flag is what separates the route from a new game, which the stage select starts with it
    // false.
    EXPECT_TRUE(game->isGameContinued());
    EXPECT_EQ(game->getStageIndex(), StageLayer::kThursday);
}

TEST_F(TitleTest, ContinuingWithMissingArchivesOpensTheDownloadAndAFailureKeepsTheTitle)
{
    saveDayInProgress(0);
    TitleLayer* title = showTitle();
    tap(startItem(title));
    tap(alertButton(title, AlertLayer::kTagOkButton));
    // No archives were installed, so the same button that resumed the game in the test above must
    // open the download here.
    ASSERT_NE(title->getChildByTag(TitleLayer::kTagDownload), nullptr);

    // The player leaves the download screen's error view: the title stays, with its ads.
    clearLog();
    // The download's callback is called by hand, so the test needs no server and no real failure.
    title->didFinishFailDownload();
    advanceFrames(1);
    EXPECT_EQ(title->getChildByTag(TitleLayer::kTagDownload), nullptr);
    // The same object as before, so the title was kept and not built anew.
    EXPECT_EQ(runningLayer<TitleLayer>(), title);
    for (const char* line : {"I/DesktopHost: showAd()", "I/DesktopHost: showHouseAd(1)",
                             "I/DesktopHost: showGenuineAd(0)", "I/DesktopHost: showIconAd(1)"})
        EXPECT_EQ(countLogged(line), 1) << line;
    // Gives a scene change that might have been queued the time to show itself before the last
    // check.
    settle();
    EXPECT_EQ(runningLayer<TitleLayer>(), title);
}

TEST_F(TitleTest, BestScoreLabelShowsASavedScoreOnly)
{
    struct Case {
        int score;
        const char* text;
    };
    for (const Case& c : {Case{0, ""}, Case{25, "best 25m"}}) {
        SCOPED_TRACE(c.score);
        // The score is written before showTitle(), and a stored 0 counts as no score, so the label
        // exists but is empty.
        PrivateUserDefault::setValue(PrivateUserDefault::getKeyName("BestScore_Point_%d", 1), c.score);
        TitleLayer* title = showTitle();
        ASSERT_NE(title->getBestLabel(), nullptr);
        EXPECT_EQ(title->getBestLabel()->getString(), c.text);
        EXPECT_EQ(title->getBestLabel()->getFontName(), "ttf_fonts/Tolvaric_Basic.ttf");
        endScene();
    }
}

TEST_F(TitleTest, SoundToggleIsSavedAtOnceAndSwitchesTheTitleMusic)
{
    PrivateUserDefault::setSound(false);
    TitleLayer* title = showTitle();
    auto* toggle = dynamic_cast<eng::MenuItemToggle*>(iconItem(title, TitleLayer::kTagSoundItem));
    ASSERT_NE(toggle, nullptr);
    // Index 0 is the "on" picture and 1 the "off" one, so the toggle must open at 1 when the saved
    // sound is off.
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_FALSE(audio().isMusicStarted()) << "no title music while Sound is off";
    const std::string soundKey = PrivateUserDefault::getKeyName("Sound");

    tap(toggle);
    // Read from the file straight after the tap, with no frame in between to flush a delayed
    // write.
    EXPECT_EQ(storedInt(soundKey), 1);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(audio().musicFile(), "BGM_Title.mp3");
    EXPECT_TRUE(audio().isMusicLooping());
    EXPECT_EQ(audio().countCalls("playEffect"), 0u) << "the toggle plays no effect";

    tap(toggle);
    // The second tap has to undo both effects, the stored value and the playing music.
    EXPECT_EQ(storedInt(soundKey), 0);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(TitleTest, HelpOpensItsPanelsAndClosesThem)
{
    TitleLayer* title = showTitle();
    tap(iconItem(title, TitleLayer::kTagHelpItem));
    auto* help = dynamic_cast<HelpLayer*>(title->getChildByTag(TitleLayer::kTagHelp));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(countLogged("I/DesktopHost: showIconAd(4)"), 1);
    // The panels take the touches: the start button below does nothing.
    tap(startItem(title));
    // The start handler logs this event first thing in the tests above, so a count of zero means
    // the touch never reached the button.
    EXPECT_EQ(countLogged("I/DesktopHost: reportFlurryWithEvent(T_GAME_START)"), 0);

    eng::Node* closeMenu = help->getChildByTag(HelpLayer::kTagCloseMenu);
    ASSERT_NE(closeMenu, nullptr);
    ASSERT_FALSE(closeMenu->getChildren().empty());
    tap(closeMenu->getChildren().front());
    // The panels need time to close, so the child is looked for after half a second and not at
    // once.
    runFor(0.5f);
    EXPECT_EQ(title->getChildByTag(TitleLayer::kTagHelp), nullptr);
    tap(startItem(title));
    // The log still covers the whole test, so the count of one also confirms that the tap under
    // the panels was lost.
    EXPECT_EQ(countLogged("I/DesktopHost: reportFlurryWithEvent(T_GAME_START)"), 1);
}

TEST_F(TitleTest, RankingShareAndMoreAppsReachTheJavaPart)
{
    PrivateUserDefault::setValue(PrivateUserDefault::getKeyName("BestScore_Point_%d", 1), 42);
    struct Case {
        int item;
        std::vector<std::string> lines;
    };
    // The lines are compared in order and in full, so an extra call to the host fails the case as
    // much as a missing one.
    const std::vector<Case> cases{
        {TitleLayer::kTagRankingItem,
         {"I/DesktopHost: rankingLeaderBoard(1)", "I/DesktopHost: reportFlurryWithEvent(T_WORLD_RANKING)",
          "I/DesktopHost: showOptionalAdRank()"}},
        {TitleLayer::kTagMoreAppsItem, {"I/DesktopHost: showAppliPromotion()"}},
    };
    TitleLayer* title = showTitle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        clearLog();
        audio().clearCalls();
        tap(iconItem(title, c.item));
        std::vector<std::string> calls;
        // Keeps the host's lines alone, so other log output can change without breaking the
        // comparison.
        for (const std::string& line : logLines())
            if (line.rfind("I/DesktopHost: ", 0) == 0) calls.push_back(line);
        EXPECT_EQ(calls, c.lines);
        EXPECT_EQ(audio().countCalls("playEffect"), 1u);
    }
    // Share has no place in the portrait row; its handler still reaches the share sheet.
    EXPECT_EQ(iconItem(title, TitleLayer::kTagShareItem), nullptr);
    clearLog();
    // With no button to tap in portrait, the handler is called directly.
    title->twitterTouched(nullptr);
    EXPECT_EQ(countLogged("I/DesktopHost: reportFlurryWithEvent(T_TWITTER)"), 1);
    // The 42 is the best score saved at the start of the test, so this shows the share reads the
    // save.
    EXPECT_EQ(countLogged("I/DesktopHost: launchTwitter(1, 42, m)"), 1);
}

TEST_F(TitleTest, BackKeyAsksForTheExitAd)
{
    showTitle();
    eng::Director::instance().getKeypadDispatcher().backClicked();
    // The menu key is sent as well, and the count of one shows that a single one of the two keys
    // asks for the ad.
    eng::Director::instance().getKeypadDispatcher().menuClicked();
    EXPECT_EQ(countLogged("I/DesktopHost: showExitAd()"), 1);
}

TEST_F(TitleTest, LandscapeRowAndBestScoreStayInTheWindowAndWork)
{
    eng::Director& director = eng::Director::instance();
    director.setFrameSize({960, 640});
    // The design size is set by hand because this fixture runs no launch. At a fixed width of 480
    // the height is 640 * 480 / 960 = 320, the window used below.
    director.setDesignResolutionSize(480, 320, eng::ResolutionPolicy::FixedWidth);
    PrivateUserDefault::setValue(PrivateUserDefault::getKeyName("BestScore_Point_%d", 1), 7);
    TitleLayer* title = showTitle();
    ASSERT_FALSE(title->isPortrait());
    const eng::Rect window(0, 0, 480, 320);
    const eng::Rect picture = title->getChildByTag(TitleLayer::kTagTitle)->boundingBox();

    eng::Node* row = title->getChildByTag(TitleLayer::kTagIconMenu);
    ASSERT_EQ(row->getChildrenCount(), 5u) << "the landscape row has room for share";
    std::vector<eng::Rect> boxes;
    for (eng::Node* item : row->getChildren())
        boxes.push_back(row->nodeToWorldTransform().applyToRect(item->boundingBox()));
    // Taken without a transform, unlike the items: a box is given in its parent's coordinates, and
    // the label is compared in the same space as the title picture.
    boxes.push_back(title->getBestLabel()->boundingBox());
    for (const eng::Rect& box : boxes) {
        // Two opposite corners inside the window are enough to place the whole rectangle inside
        // it.
        EXPECT_TRUE(window.containsPoint(box.origin) && window.containsPoint({box.maxX(), box.maxY()}))
            << box.minX() << "," << box.minY() << " " << box.size.width << "x" << box.size.height;
        EXPECT_FALSE(box.intersects(picture)) << "over the title picture";
    }
    EXPECT_EQ(title->getBestLabel()->getString(), "best 7m");

    // Here the share item exists and is tapped for real, and the 7 in the log line is the score
    // saved above.
    tap(iconItem(title, TitleLayer::kTagShareItem));
    EXPECT_EQ(countLogged("I/DesktopHost: launchTwitter(1, 7, m)"), 1);
}

}  // namespace
}  // namespace frontend_test
