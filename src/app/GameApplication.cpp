/*
 * Sets up the engine for the title screen and carries the game through background and foreground.
 * The launch steps lean on their order: the shape of the surface picks the design size, the search
 * paths are in place before files are asked for by bare name, and the title scene comes last. The
 * two background handlers both ask whether a stage is in play, by walking from the shared game
 * layer down to its stage, and that answer decides about the pause overlay and the music.
 */
#include "app/GameApplication.h"

#include "common/SaveFailureAlert.h"
#include "download/PrivateFileUtil.h"
#include "download/ResourceDownloadLayer.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/StorageSync.h"
#include "frontend/TitleLayer.h"
#include "game/GameLayer.h"
#include "game/HelloWorld.h"
#include "native/NativeInterface.h"
#include "save/PrivateUserDefault.h"
#include "stage/StageLayer.h"

namespace {

constexpr const char* kTag = "GameApplication";

constexpr eng::Size kPortraitDesign{320, 480};
constexpr eng::Size kLandscapeDesign{480, 320};
// Frame heights the packaged "iphonehd" pictures are drawn for.
constexpr float kPortraitArtHeight = 960;
constexpr float kLandscapeArtHeight = 640;

constexpr const char* kResourceFolder = "resource";
// The downloaded archives unpack into these folders below W + "resource".
constexpr std::array<const char*, 8> kResourceSubfolders{
    "chara",        "stage_00_back", "stage_00_base", "stage_01_mon",
    "stage_02_tue", "stage_03_wed",  "stage_04_thu",  "stage_05_fri",
};

}  // namespace

// The position decides how a file is loaded: the first kMusicCount entries are preloaded as music,
// the rest as effects, so a new track belongs above the effects and its count must grow with it.
// Too many entries do not compile, but too few leave null pointers at the end that the preload
// loops would pass on. SE_Enter.mp3 stands here twice and counts twice towards the 36.
const std::array<const char*, GameApplication::kMusicCount + GameApplication::kEffectCount>
    GameApplication::kLaunchSounds{
        // music
        "BGM_Ending.mp3",
        "BGM_Office.mp3",
        "BGM_Stage5.mp3",
        "BGM_Title.mp3",
        "BGM_Apartment.mp3",
        "BGM_Hospital_with_Amb.mp3",
        "BGM_Hospital.mp3",
        "BGM_Picture_Book.mp3",
        "BGM_Oikomareru.mp3",
        "BGM_Fight1.mp3",
        "BGM_Fight2.mp3",
        // effects
        "SE_Enter.mp3",
        "SE_Button1.mp3",
        "SE_Button2.mp3",
        "SE_Enter.mp3",
        "SE_Item.mp3",
        "SE_Item_Storage.mp3",
        "SE_Key_Dial.mp3",
        "SE_Book.mp3",
        "SE_Book_Open.mp3",
        "SE_Btn_tab.mp3",
        "SE_Clothes.mp3",
        "SE_Correct.mp3",
        "SE_Door_Lock.mp3",
        "SE_Door.mp3",
        "SE_Door2.mp3",
        "SE_Down.mp3",
        "SE_Foot.mp3",
        "SE_Foot_Loop.mp3",
        "SE_Hit.mp3",
        "SE_Hit2.mp3",
        "SE_Horror2.mp3",
        "SE_Horror3.mp3",
        "SE_Injury.mp3",
        "SE_Key.mp3",
        "SE_Pattin.mp3",
        "SE_Rooster.mp3",
        "SE_Sheet.mp3",
        "SE_Shock.mp3",
        "SE_Tsumiki.mp3",
        "SE_Unlock.mp3",
        "SE_Ambulance_Loop.mp3",
        "SE_Bomb.mp3",
        "SE_Engine_Loop.mp3",
        "SE_Fire_Alarm_Loop.mp3",
        "SE_Nurse_Call.mp3",
        "SE_Best_Score.mp3",
    };

const std::array<const char*, 5> GameApplication::kLaunchSheets{
    "main_gameimage1.plist",  "main_gameimage2.plist",     "help_gameimage.plist",
    "ending_gameimage.plist", "badending_gameimage.plist",
};

std::vector<std::string> GameApplication::launchSearchPaths(const std::string& writablePath)
{
    // Packaged folders come first, so a packaged picture wins over a downloaded one.
    std::vector<std::string> paths{"iphonehd", "sound", "sound/base", "plist"};
    // Joined without a separator, so "/w/" gives "/w/resource" and then "/w/resource/chara", while
    // "/w" would give "/wresource".
    const std::string resource = writablePath + kResourceFolder;
    paths.push_back(resource);
    for (const char* folder : kResourceSubfolders) paths.push_back(resource + "/" + folder);
    return paths;
}

void GameApplication::nameDataFolder()
{
    eng::FileUtils::setDataFolderName(kDataFolder);
}

bool GameApplication::applicationDidFinishLaunching()
{
    eng::Director& director = eng::Director::instance();
    // The backend installed the platform (our GL view) before launching.
    if (!director.getPlatform()) ENG_LOGW(kTag, "launching without a platform");
    director.setDisplayStats(false);
    setAnimationInterval(1.0 / 60);

    // A square surface counts as landscape.
    const eng::Size frame = director.getFrameSize();
    const bool portrait = frame.width < frame.height;
    const eng::Size design = portrait ? kPortraitDesign : kLandscapeDesign;
    // Picture pixels per design point: 960 / 480 upright and 640 / 320 sideways, so 2 either way.
    director.setContentScaleFactor((portrait ? kPortraitArtHeight : kLandscapeArtHeight) / design.height);
    director.setDesignResolutionSize(design.width, design.height, eng::ResolutionPolicy::FixedWidth);

    eng::FileUtils& files = eng::FileUtils::instance();
    // Must come before the sounds and sheets below, whose names carry no folder.
    files.setSearchPaths(launchSearchPaths(files.getWritablePath()));

    // Preloading does not depend on the Sound setting.
    eng::AudioEngine& audio = eng::audioEngine();
    for (int i = 0; i < kMusicCount; ++i) audio.preloadBackgroundMusic(kLaunchSounds[i]);
    for (int i = kMusicCount; i < kMusicCount + kEffectCount; ++i) audio.preloadEffect(kLaunchSounds[i]);

    // Loaded once here, so that the screens can ask for the shared frames without loading the
    // sheets themselves.
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    for (const char* sheet : kLaunchSheets) frames.addSpriteFramesWithFile(sheet);

    // A save the storage refuses is told to the player once a run.
    SaveFailureAlert::install();

    // Leftovers of a download or an unpack that did not finish; the
    // download's files are worth keeping only once unpacked.
    eng::StorageSync::leaveOut(ResourceDownloadLayer::getTemporaryPath());
    PrivateFileUtil::removeDir(ResourceDownloadLayer::getTemporaryPath().c_str());
    PrivateFileUtil::removeUnpackLeftovers(ResourceDownloadLayer::getResourcePath().c_str());

    // Read only now, since the window size in design points follows from the design resolution set
    // above.
    const eng::Size window = director.getWinSize();
    ENG_LOGD(kTag, "windowSize %f x %f", window.width, window.height);
    NativeInterface::setWindowSize(window.width, window.height);

    // Last, so the title starts with its search paths and sheets ready and the old download
    // leftovers gone.
    director.runWithScene(TitleLayer::scene());
    return true;
}

bool GameApplication::isPlayInProgress()
{
    // Each step may be null, as on the title screen where no game exists, and a null anywhere
    // counts as not in play. A stage that exists but whose play has not started gives false too.
    HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
    GameLayer* gameLayer = game ? game->getGameLayer() : nullptr;
    StageLayer* stage = gameLayer ? gameLayer->getStageLayer() : nullptr;
    return stage && stage->isInGame();
}

void GameApplication::applicationDidEnterBackground()
{
    // The shared layer needs no null check here, because isPlayInProgress is true only when it
    // exists. The game is paused first, while the director still runs.
    if (isPlayInProgress()) HelloWorld::sharedHelloWorldLayer()->pauseGame();
    eng::Director& director = eng::Director::instance();
    director.pause();
    director.stopAnimation();
    eng::audioEngine().pauseBackgroundMusic();
}

void GameApplication::applicationWillEnterForeground()
{
    eng::Director& director = eng::Director::instance();
    // Asks again instead of remembering the answer from the way into the background, so pausing
    // the game must not make isInGame false, or play would go on behind the overlay.
    if (isPlayInProgress()) {
        // The game stays paused behind its pause overlay, music included,
        // until the player resumes it there.
        director.pause();
        // Undoes the stopAnimation of the background handler, so that frames run again and the
        // overlay can be drawn, while the director itself stays paused.
        director.startAnimation();
        return;
    }
    director.resume();
    director.startAnimation();
    // With the Sound setting off the music stays paused, though the game itself goes on.
    if (PrivateUserDefault::getSound()) eng::audioEngine().resumeBackgroundMusic();
}
