// The application's launch (design size, search paths, preloads, the
// download leftovers, the title) and its trips to the background, on the
// title and during play.
#include <fstream>

#include "FrontendFixture.h"
#include "app/GameApplication.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/storage/FileUtils.h"
#include "frontend/TitleLayer.h"
#include "game/GameLayer.h"
#include "game/HelloWorld.h"
#include "desktop/GameApplicationFactory.h"
#include "save/PrivateUserDefault.h"
#include "stage/StageLayer.h"

namespace frontend_test {
namespace {

// Drives a GameApplication through its launch and its trips to the background, and reads the
// outcome from the director, the log, the audio calls and the files on disk. Whatever the launch
// is to find, such as a sound setting, sprite sheets or leftover folders, has to be in place
// before launch(), which does the whole start-up in one call and then runs a frame. Tests that
// loop over cases end the scene and drop the application at the end of a round, so that two
// applications do not overlap. The factory test at the end uses no fixture and checks just the
// type it is given.
class LaunchTest : public FrontendTest {
protected:
    // The frame size is set before the application exists, since the launch derives its design
    // size from it. A failed ASSERT in here leaves this helper only, not the calling test, so
    // callers still check what they use.
    void launch(eng::Size frame = {640, 960})
    {
        eng::Director::instance().setFrameSize(frame);
        application_ = std::make_unique<GameApplication>();
        ASSERT_TRUE(application_->applicationDidFinishLaunching());
        advanceFrames(1);
    }

    void TearDown() override
    {
        // The director lets go of the running scene while the application still exists; the
        // fixture's own clean-up comes last.
        eng::Director::instance().end();
        application_.reset();
        FrontendTest::TearDown();
    }

    // A one-frame sprite sheet `name` beside its texture, below "iphonehd".
    void writeSheet(const std::string& name)
    {
        // Cuts the six characters of ".plist" and adds ".png", so "a.plist" gets the texture
        // "a.png". A name must therefore end in ".plist".
        const std::string texture = name.substr(0, name.size() - 6) + ".png";
        writePicture("iphonehd/" + texture, 8, 8);
        // The stream is a temporary that closes at the end of this statement, so the sheet is
        // complete on disk when the method returns. The frame's key contains the sheet's full
        // name, which lets a test tell whose frame it found.
        std::ofstream(assetRoot() + "iphonehd/" + name)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
               "<key>frames</key><dict><key>frame_of_"
            << name
            << "</key><dict>"
               "<key>frame</key><string>{{0,0},{16,16}}</string><key>offset</key><string>{0,0}</string>"
               "<key>rotated</key><false/><key>sourceSize</key><string>{16,16}</string></dict></dict>"
               "<key>metadata</key><dict><key>format</key><integer>2</integer>"
               "<key>textureFileName</key><string>"
            << texture << "</string></dict></dict></plist>";
    }

    std::unique_ptr<GameApplication> application_;
};

TEST_F(LaunchTest, DesignSizeFollowsTheSurfaceAndTheTitleRuns)
{
    struct Case {
        eng::Size frame;
        eng::Size window;
        const char* logged;
    };
    // The expected windows keep the frame's proportions, with a width of 320 for a portrait frame
    // and 480 otherwise. For 640 x 1136 that is 320 x (1136 / 640 * 320) = 320 x 568. The square
    // 800 x 800 counts as not portrait and gives 480 x 480.
    const std::vector<Case> cases{
        {{640, 960}, {320, 480}, "D/GameApplication: windowSize 320.000000 x 480.000000"},
        {{960, 640}, {480, 320}, "D/GameApplication: windowSize 480.000000 x 320.000000"},
        {{800, 800}, {480, 480}, "D/GameApplication: windowSize 480.000000 x 480.000000"},
        {{640, 1136}, {320, 568}, "D/GameApplication: windowSize 320.000000 x 568.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        clearLog();
        // Switched on beforehand, so that finding it off later shows the launch turned it off.
        eng::Director::instance().setDisplayStats(true);
        launch(c.frame);
        eng::Director& director = eng::Director::instance();
        EXPECT_EQ(director.getWinSize(), c.window);
        EXPECT_FLOAT_EQ(director.getContentScaleFactor(), 2.0f);
        EXPECT_FALSE(director.isDisplayStats());
        EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60);
        EXPECT_EQ(countLogged(c.logged), 1);
        const std::string size =
            std::to_string(static_cast<int>(c.window.width)) + ", " + std::to_string(static_cast<int>(c.window.height));
        EXPECT_EQ(countLogged("I/DesktopHost: setWindowSize(" + size + ")"), 1);
        TitleLayer* title = runningLayer<TitleLayer>();
        ASSERT_NE(title, nullptr);
        // A strict comparison: the square frame expects a title that is not portrait.
        EXPECT_EQ(title->isPortrait(), c.frame.width < c.frame.height);
        endScene();
        // Assigning a new application in the next launch() would construct it before the old one
        // is destroyed, so the old one goes first.
        application_.reset();
    }
}

TEST_F(LaunchTest, ThirteenSearchPathsPackagedFirst)
{
    launch();
    const std::string app = assetRoot();
    const std::string resource = writablePath() + "resource/";
    // The vectors are compared whole, so an extra path or a changed order fails the test too.
    const std::vector<std::string> expected{
        app + "iphonehd/",
        app + "sound/",
        app + "sound/base/",
        app + "plist/",
        resource,
        resource + "chara/",
        resource + "stage_00_back/",
        resource + "stage_00_base/",
        resource + "stage_01_mon/",
        resource + "stage_02_tue/",
        resource + "stage_03_wed/",
        resource + "stage_04_thu/",
        resource + "stage_05_fri/",
    };
    EXPECT_EQ(eng::FileUtils::instance().searchPaths(), expected);
}

TEST_F(LaunchTest, PreloadsTheSoundsInListOrderWhateverTheSoundSetting)
{
    // Sound is off to show that the preloads do not depend on it, while the last check shows that
    // no music starts.
    PrivateUserDefault::setSound(false);
    launch();
    std::vector<std::string> preloads;
    // Looking backwards from position 0 can match at the very start only, which makes this a
    // prefix test.
    for (const std::string& call : audio().callTexts())
        if (call.rfind("preload", 0) == 0) preloads.push_back(call);
    // Stops the test on a wrong count, because the fixed indexes up to 46 below would otherwise
    // read past the end.
    ASSERT_EQ(preloads.size(), 47u);
    for (std::size_t i = 0; i < preloads.size(); ++i) {
        // Entries 0 to 10 are the eleven music tracks and entries 11 to 46 the thirty-six effects.
        const std::string kind = i < 11 ? "preloadBackgroundMusic(" : "preloadEffect(";
        EXPECT_EQ(preloads[i], kind + GameApplication::kLaunchSounds[i] + ")") << i;
    }
    EXPECT_EQ(preloads[0], "preloadBackgroundMusic(BGM_Ending.mp3)");
    EXPECT_EQ(preloads[11], "preloadEffect(SE_Enter.mp3)");
    EXPECT_EQ(preloads[14], "preloadEffect(SE_Enter.mp3)") << "listed twice";
    EXPECT_EQ(preloads[46], "preloadEffect(SE_Best_Score.mp3)");
    EXPECT_FALSE(audio().isMusicStarted());
}

TEST_F(LaunchTest, LoadsTheFiveSharedSheets)
{
    // The sheets have to be on disk before the launch, which is when they are loaded.
    for (const char* sheet : GameApplication::kLaunchSheets) writeSheet(sheet);
    launch();
    for (const char* sheet : GameApplication::kLaunchSheets) {
        EXPECT_TRUE(eng::SpriteFrameCache::instance().isSheetLoaded(sheet)) << sheet;
        EXPECT_NE(eng::SpriteFrameCache::instance().spriteFrameByName(std::string("frame_of_") + sheet), nullptr);
    }
}

TEST_F(LaunchTest, RemovesTheDownloadLeftoversOnly)
{
    struct Case {
        const char* name;
        bool stale;
    };
    // The second round runs in the same folders: the first launch has removed the leftovers, so it
    // shows that a launch copes without them and creates none. The kept files are simply written
    // again.
    for (const Case& c : {Case{"a stale temp folder", true}, Case{"no temp folder", false}}) {
        SCOPED_TRACE(c.name);
        const fs::path temp = fs::path(writablePath()) / "temp";
        const fs::path resource = fs::path(writablePath()) / "resource";
        // A finished picture in the resource folder, which must survive although its parent is
        // also where the unpack folders lie.
        const fs::path kept = resource / "chara" / "kept.png";
        // Named like an unpack folder, but not one: it stays.
        const fs::path keptLookalike = resource / "unpack-chara-x" / "kept.png";
        fs::create_directories(kept.parent_path());
        fs::create_directories(keptLookalike.parent_path());
        std::ofstream(kept) << "x";
        std::ofstream(keptLookalike) << "x";
        // Unpack folders of killed runs, of any archive.
        const fs::path staging[] = {resource / ".unpack-chara-Ab12Cd", resource / ".unpack-stage_01_mon-x1y2z3"};
        if (c.stale) {
            fs::create_directories(temp / "half");
            std::ofstream(temp / "mirelund_chara_20141022.zip") << "partial";
            std::ofstream(temp / "half" / "part.png") << "x";
            for (const fs::path& folder : staging) {
                // A file inside a nested folder makes sure the removal is recursive; removing just
                // an empty folder would not pass.
                fs::create_directories(folder / "chara");
                std::ofstream(folder / "chara" / "part.png") << "x";
            }
        }
        launch();
        EXPECT_FALSE(fs::exists(temp));
        for (const fs::path& folder : staging) EXPECT_FALSE(fs::exists(folder)) << folder;
        EXPECT_TRUE(fs::exists(kept));
        EXPECT_TRUE(fs::exists(keptLookalike));
        EXPECT_NE(runningLayer<TitleLayer>(), nullptr);
        endScene();
        application_.reset();
    }
}

TEST_F(LaunchTest, BackgroundOnTheTitleAndBack)
{
    struct Case {
        bool sound;
        bool musicAfter;
    };
    // With sound off the return from the background must not start music that was silent before;
    // with sound on it must resume.
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.sound);
        PrivateUserDefault::setSound(c.sound);
        launch();
        EXPECT_EQ(audio().isBackgroundMusicPlaying(), c.sound);
        eng::Director& director = eng::Director::instance();

        application_->applicationDidEnterBackground();
        // Paused and animating are separate states of the director, and in the background both
        // have to change.
        EXPECT_TRUE(director.isPaused());
        EXPECT_FALSE(director.isAnimating());
        EXPECT_FALSE(audio().isBackgroundMusicPlaying());

        application_->applicationWillEnterForeground();
        EXPECT_FALSE(director.isPaused());
        EXPECT_TRUE(director.isAnimating());
        EXPECT_EQ(audio().isBackgroundMusicPlaying(), c.musicAfter);
        // The title's actions run again: its start goes on to the stage select.
        TitleLayer* title = runningLayer<TitleLayer>();
        ASSERT_NE(title, nullptr);
        // Calls the handler directly instead of tapping. The scene change then needs running
        // frames and actions, so a director left paused would keep the title in place.
        title->startTouched(nullptr);
        settle();
        EXPECT_EQ(runningLayer<TitleLayer>(), nullptr);
        endScene();
        application_.reset();
    }
}

TEST_F(LaunchTest, BackgroundDuringPlayPausesTheGameAndItStaysPaused)
{
    PrivateUserDefault::setSound(true);
    launch();
    // A game scene in play: a Monday continued from its save starts play at once.
    PrivateUserDefault::setCurrentStageIndex(0);
    eng::Director::instance().replaceScene(HelloWorld::scene(kGameModeNormal, StageLayer::kMonday, true));
    // Gives the replaced scene time to become the running one before its layers are looked up.
    advanceFrames(2);
    HelloWorld* game = runningLayer<HelloWorld>();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->getGameLayer(), nullptr);
    StageLayer* stage = game->getGameLayer()->getStageLayer();
    ASSERT_NE(stage, nullptr);
    // The rest of the test depends on play being under way, since it is about a pause during the
    // game.
    ASSERT_TRUE(stage->isInGame());
    // Starts a track by hand, so that there is surely music for the background trip to pause.
    eng::audioEngine().playBackgroundMusic("BGM_Office.mp3", true);
    eng::Director& director = eng::Director::instance();

    application_->applicationDidEnterBackground();
    EXPECT_NE(game->getChildByTag(HelloWorld::kTagPause), nullptr) << "the pause overlay opened";
    EXPECT_TRUE(director.isPaused());
    EXPECT_FALSE(director.isAnimating());
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    application_->applicationWillEnterForeground();
    EXPECT_TRUE(director.isPaused()) << "stays paused behind the overlay";
    // Frames run again although the director is still paused, unlike on the title, where the
    // return ends both states.
    EXPECT_TRUE(director.isAnimating());
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(audio().isMusicStarted()) << "paused, not stopped";

    // A second trip opens no second overlay.
    application_->applicationDidEnterBackground();
    application_->applicationWillEnterForeground();
    int overlays = 0;
    // Counts over all children, because getChildByTag returns a single match and would hide a
    // second overlay.
    for (eng::Node* child : game->getChildren()) overlays += child->getTag() == HelloWorld::kTagPause ? 1 : 0;
    EXPECT_EQ(overlays, 1);
}

TEST(GameApplicationFactoryTest, MakesTheGameApplication)
{
    std::unique_ptr<eng::Application> application = createGameApplication();
    // The factory returns the base type, and the cast yields null for an empty pointer as well as
    // for a different application.
    EXPECT_NE(dynamic_cast<GameApplication*>(application.get()), nullptr);
}

}  // namespace
}  // namespace frontend_test
