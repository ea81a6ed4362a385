/*
 * Supplies the small day stage the tests play and the ground it runs on: a temporary folder of
 * plain pictures, engine paths pointed at it and a fixed random seed. The engine's file settings
 * are shared by the whole process, so SetUp saves the old paths before replacing them and TearDown
 * puts them back after letting go of the stage. Starting a stage builds its first scene, so a test
 * writes its own pictures before that. Afterwards taps go through the touch dispatcher and time
 * passes in whole frames, 60 to the second.
 */
#include "stage/StageTestSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/director/Director.h"
#include "engine/scene/Pictures.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace fs = std::filesystem;

// ---- the tests' stage

TestStage* TestStage::create(int day, bool continued)
{
    // A stage that fails init has not been given to the autorelease pool yet, so it is deleted
    // directly. A good one is returned autoreleased, and startStage keeps it alive in a RefPtr.
    auto* stage = new TestStage(day);
    if (!stage->init(continued)) {
        delete stage;
        return nullptr;
    }
    stage->autorelease();
    return stage;
}

ModalLayer* TestStage::createPickUpLayer(int index)
{
    ModalLayer* closeUp = DialLockStageLayer::createPickUpLayer(index);
    if (closeUp && index == 4) openDialLock(closeUp, dial_locks::kMondayBox);
    if (closeUp && index == 15) openDialLock(closeUp, dial_locks::kMondaySheet);
    return closeUp;
}

eng::Layer* TestStage::createSceneLayer(_SceneIndexs index, bool flag)
{
    using namespace layout;
    static constexpr LayoutRow kExtraRows[] = {
        {.tag = kBehindBackgroundTag, .kind = S, .picture = {1, 20, 0}, .at = C(0, -240)},
        {.tag = kExtraItemTag, .kind = I, .picture = {1, 5, 0}, .at = L(82, -144)},
    };
    // The override keeps the two flags itself and passes `false` to the base. The base would
    // refuse a flagged build while creatingSceneLayer_ is up, and the trigger must not rise before
    // the extra rows are in the scene.
    if (flag) {
        creatingSceneLayer_ = true;
        trigerCreatingSceneLayer_ = false;
    }
    eng::Layer* scene = DialLockStageLayer::createSceneLayer(index, false);
    if (scene && index == kSceneIndex0) {
        MenuItemList items;
        addLayoutRows(scene, &items, sceneTopMenuHandler(), kExtraRows);
        // The extra hot spots get a menu tag of their own, so code that switches menus has to name
        // it as well, as setSceneTouchEnable does.
        setSceneMenu(scene, &items, kExtraMenuTag);
    }
    if (flag) {
        creatingSceneLayer_ = false;
        trigerCreatingSceneLayer_ = true;
    }
    return scene;
}

void TestStage::setSceneTouchEnable(bool enabled)
{
    touchEnableCalls.push_back(enabled);
    for (eng::Node* view : {static_cast<eng::Node*>(getMainScene()), static_cast<eng::Node*>(getSubScene())})
        for (int tag : {kSceneMenuTag, kExtraMenuTag, kCloseMenuTag, kTabletMenuTag})
            if (eng::Menu* menu = getMenu(view, tag)) menu->setEnabled(enabled);
    // The arrows' menu hangs on the stage itself and not in a scene, so the loop above does not
    // reach it.
    if (eng::Menu* arrows = getMenu(this, kMainMenuTag)) arrows->setEnabled(enabled);
}

void TestStage::tapSceneTopMenuTap(eng::Ref* sender)
{
    if (auto* node = dynamic_cast<eng::Node*>(sender)) taps.push_back(node->getTag());
}

// ---- the fixture

void StageTest::SetUp()
{
    HeadlessFixture::SetUp();
    eng::FileUtils& files = eng::FileUtils::instance();
    savedSearchPaths_ = files.searchPaths();
    savedWritablePath_ = files.getWritablePath();
    fs::create_directories(temp_.path() + "/pics");
    fs::create_directories(temp_.path() + "/writable/resource/stage_00_base");
    files.setWritablePath(temp_.path() + "/writable/");
    // The tests' own folder is searched first, then the shared pictures under the writable
    // directory.
    files.setSearchPaths({temp_.path() + "/pics/", temp_.path() + "/writable/resource/stage_00_base/"});
    eng::SettingsStore::instance().setDirectory(temp_.path() + "/writable");
    // Missing pictures are reported once, so the memory of earlier tests must go or a test that
    // counts the message would find none.
    eng::Pictures::resetMissingLog();
    srand48(11);

    // Backgrounds only need to exist; small pictures keep the set-up quick.
    for (int n = 1; n <= 10; ++n) writePicture("main_back_" + std::to_string(n) + "_0.png", 16, 24);
    // Each pair is a picture group and its last number: {1, 4} writes main_back_1_1.png to
    // main_back_1_4.png.
    for (auto [group, last] : {std::pair{1, 4}, {2, 3}, {3, 5}, {4, 1}, {6, 2}, {7, 2}, {9, 3}, {10, 3}})
        for (int n = 1; n <= last; ++n)
            writePicture("main_back_" + std::to_string(group) + "_" + std::to_string(n) + ".png", 16, 24);
    writePicture("main_stage_passage.png", 16, 24);
    writePicture("main_item_icon_00.png", 10, 10);
    writePicture("main_btn_mov.png", 30, 40);
    writePicture("main_btn_mov_down.png", 60, 30);
    for (int n = 1; n <= 3; ++n) writePicture("ef_item_light_" + std::to_string(n) + ".png", 20, 20);
}

void StageTest::TearDown()
{
    // The fixture's reference is dropped while the platform is still up.
    stage_.reset();
    HeadlessFixture::TearDown();
    eng::SettingsStore::instance().setDirectory("");
    eng::FileUtils::instance().setSearchPaths(savedSearchPaths_);
    eng::FileUtils::instance().setWritablePath(savedWritablePath_);
    eng::Pictures::resetMissingLog();
}

void StageTest::writePng(const std::string& path, int width, int height)
{
    fs::create_directories(fs::path(path).parent_path());
    eng::Image image;
    image.width = width * 2;
    image.height = height * 2;
    // Four bytes a pixel: 16 x 24 points make 32 x 48 pixels and 6144 bytes.
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 4, 200);
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(platform().renderDevice().savePng(image, path)) << path;
}

void StageTest::writePicture(const std::string& relative, int width, int height)
{
    writePng(temp_.path() + "/pics/" + relative, width, height);
}

void StageTest::writeWritablePicture(const std::string& relative, int width, int height)
{
    // The path ends in a slash, so nothing is put between. To be found by bare name, a picture
    // must carry resource/stage_00_base/ in `relative`.
    writePng(writablePath() + relative, width, height);
}

std::string StageTest::writablePath() const
{
    return eng::FileUtils::instance().getWritablePath();
}

TestStage* StageTest::startStage(int day, bool continued)
{
    eng::Scene* scene = eng::Scene::create();
    stage_ = TestStage::create(day, continued);
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded and
    // null returned.
    EXPECT_TRUE(stage_);
    if (!stage_) return nullptr;
    scene->addChild(stage_.get());
    eng::Director::instance().runWithScene(scene);
    advanceFrames(1);
    return stage_.get();
}

TestStage* StageTest::startPlaying(int day)
{
    TestStage* stage = startStage(day);
    if (stage) stage->gameStart();
    // Sounds made by starting are forgotten, so a test sees only those it causes.
    audio().clearCalls();
    return stage;
}

eng::Rect StageTest::worldBox(const eng::Node* node)
{
    eng::Size size = node->getContentSize();
    return node->nodeToWorldTransform().applyToRect(eng::Rect(0, 0, size.width, size.height));
}

void StageTest::tap(eng::Point point)
{
    eng::TouchDispatcher& touches = eng::Director::instance().getTouchDispatcher();
    // Both calls carry the same touch id, which makes them one finger, and no frame passes between
    // them.
    touches.touchBegan(1, point);
    touches.touchEnded(1, point);
}

void StageTest::tapNode(const eng::Node* node)
{
    ASSERT_TRUE(node);
    eng::Rect box = worldBox(node);
    tap({box.midX(), box.midY()});
}

void StageTest::play(float seconds)
{
    // Rounds to the nearest frame, so 0.45 s is 27 frames even if the float falls just short. Less
    // than half a frame advances nothing.
    advanceFrames(static_cast<int>(std::lround(seconds * 60)));
}

eng::Size StageTest::window() const
{
    return eng::Director::instance().getWinSize();
}
