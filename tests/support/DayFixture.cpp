/*
 * Runs one day of the game without a display for the tests and gives them the actions of a player.
 * SetUp points settings, writable path and search path at a scratch directory, and TearDown puts
 * the shared state back. startNewDayLayer or continueDayLayer must come first: both go through
 * enterGameScene, which runs the scene and sets stage_, and the tapping, dialling and looking-up
 * helpers work on that stage. Taps are handed straight to the stage's handlers, and results are
 * read back from the stage, the item layer and the recorded audio calls.
 */
#include "support/DayFixture.h"

#include <filesystem>

#include "app/LaunchSettings.h"
#include "engine/director/Director.h"
#include "engine/scene/Pictures.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/GameLayer.h"
#include "game/HelloWorld.h"
#include "item/ItemInfo.h"
#include "item/ItemLayer.h"
#include "save/PrivateUserDefault.h"
#include "stage/DialLockStageLayer.h"

namespace {
// Long enough for a resume's fade (0.5 s + 1.5 s) to be over.
constexpr float kResumeSeconds = 2.5f;
// The tag of the key that enterOnTablet presses after the symbols.
constexpr int kTabletEnter = 1000;
}  // namespace

// Saves the old paths before replacing them, so TearDown can restore them. The launch weekday is
// set three days off the day played, modulo 7: day 5 gets 1, so the two cannot match by accident.
void DayFixture::SetUp()
{
    HeadlessFixture::SetUp();
    ASSERT_FALSE(scratch_.path().empty());
    eng::SettingsStore::instance().setDirectory(scratch_.path());
    eng::FileUtils& files = eng::FileUtils::instance();
    savedSearchPaths_ = files.searchPaths();
    savedWritablePath_ = files.getWritablePath();
    files.setWritablePath(scratch_.path() + "/");
    files.setSearchPaths({scratch_.path()});
    eng::Pictures::resetMissingLog();
    // Not the day played unless a test says so.
    LaunchSettings::current().weekday = (day_ + 3) % 7;
}

// The stage pointer is cleared before the base class tears down, so it does not outlast the scene.
// The paths and the settings store follow after that, so anything saved on the way down still goes
// to the scratch directory.
void DayFixture::TearDown()
{
    stage_ = nullptr;
    HeadlessFixture::TearDown();
    LaunchSettings::current().weekday.reset();
    eng::FileUtils& files = eng::FileUtils::instance();
    files.setSearchPaths(savedSearchPaths_);
    files.setWritablePath(savedWritablePath_);
    eng::SettingsStore::instance().close();
    eng::SettingsStore::instance().setDirectory("");
}

// Follows the chain from HelloWorld to GameLayer to StageLayer and gives null if a link is
// missing. The conversation delegate is set before the first frames run, so talks started in them
// reach talks_.
StageLayer* DayFixture::enterGameScene(bool continued)
{
    eng::Scene* scene = HelloWorld::scene(kGameModeNormal, static_cast<StageLayer::_WeekDays>(day_), continued);
    if (!scene) return nullptr;
    eng::Director::instance().runWithScene(scene);
    HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
    GameLayer* layer = game ? game->getGameLayer() : nullptr;
    stage_ = layer ? layer->getStageLayer() : nullptr;
    if (stage_) stage_->setConversationDelegate(&talks_);
    advanceFrames(2);
    return stage_;
}

StageLayer* DayFixture::startNewDayLayer()
{
    return enterGameScene(false);
}

// Writes the saved game first and then enters with continued set. The item count must match the
// slots filled: two held items give count 2 and slots 0 and 1.
StageLayer* DayFixture::continueDayLayer(int eventFlag, int itemFlag, std::vector<HeldItem> held)
{
    PrivateUserDefault::setCurrentStageIndex(day_);
    PrivateUserDefault::setCurrentStageEventFlag(eventFlag);
    PrivateUserDefault::setCurrentStageItemFlag(itemFlag);
    PrivateUserDefault::setCurrentItemCount(static_cast<int>(held.size()));
    for (std::size_t slot = 0; slot < held.size(); ++slot) {
        eng::RefPtr<ItemInfo> item(ItemInfo::create(held[slot].index, held[slot].status));
        PrivateUserDefault::setCurrentItemInfo(static_cast<int>(slot), item.get());
    }
    if (!enterGameScene(true)) return nullptr;
    // Plays 2.5 seconds, past the 2 seconds of fading, and then drops the audio calls so far, so
    // effectStarts counts only what the test causes.
    play(kResumeSeconds);
    audio().clearCalls();
    return stage_;
}

GameLayer* DayFixture::gameLayer() const
{
    HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
    return game ? game->getGameLayer() : nullptr;
}

ItemLayer* DayFixture::items() const
{
    GameLayer* layer = gameLayer();
    return layer ? layer->getItemLayer() : nullptr;
}

// Looks in the sub scene before the main scene, so an open close-up wins when both use the same
// tag. In each view the scene menu is tried first, then the extra menus in menus_. Needs a stage
// that has been entered.
eng::MenuItem* DayFixture::hotSpot(int tag) const
{
    for (eng::Node* view :
         {static_cast<eng::Node*>(stage_->getSubScene()), static_cast<eng::Node*>(stage_->getMainScene())})
    {
        if (eng::MenuItem* item = StageLayer::getMenuItem(view, StageLayer::kSceneMenuTag, tag)) return item;
        for (int menu : menus_)
            if (eng::MenuItem* item = StageLayer::getMenuItem(view, menu, tag)) return item;
    }
    return nullptr;
}

// Gives an empty string when the hot spot is missing, is not a sprite item or has no normal image.
std::string DayFixture::hotSpotPicture(int tag) const
{
    auto* item = dynamic_cast<eng::MenuItemSprite*>(hotSpot(tag));
    eng::Node* image = item ? item->getNormalImage() : nullptr;
    return image ? image->getPictureName() : "";
}

void DayFixture::openView(bool closeUp, int index)
{
    if (closeUp)
        stage_->addPickUpLayer(index);
    else
        stage_->moveScene(static_cast<_SceneIndexs>(index), false);
}

void DayFixture::tapHotSpot(int tag)
{
    if (eng::MenuItem* item = hotSpot(tag)) {
        stage_->tapSceneTopMenuTap(item);
        return;
    }
    // With no such hot spot in view, the handler still gets an item carrying the tag, so a test
    // can reach handling that goes by tag alone.
    eng::RefPtr<eng::MenuItem> bare(eng::MenuItem::create(nullptr));
    bare->setTag(tag);
    stage_->tapSceneTopMenuTap(bare.get());
}

// The hot spot is looked up once, before the tap, because the same item must afterwards be hidden.
void DayFixture::expectTaken(int tag, int item, int status)
{
    eng::MenuItem* thing = hotSpot(tag);
    ASSERT_NE(thing, nullptr) << "no hot spot " << tag;
    ASSERT_TRUE(thing->isVisible()) << "hot spot " << tag << " hidden";
    tapHotSpot(tag);
    EXPECT_FALSE(thing->isVisible());
    ItemInfo* held = items()->getItemInfo(item);
    ASSERT_NE(held, nullptr) << "item " << item << " not held";
    EXPECT_EQ(held->getStatus(), status);
    EXPECT_EQ(items()->getShowItemId(), item) << "a new item opens large";
}

void DayFixture::selectItem(int index)
{
    eng::MenuItem* icon = items() ? items()->getIconItem(index) : nullptr;
    ASSERT_NE(icon, nullptr) << "no icon for item " << index;
    // Goes through the icon's own activation, and the check after it confirms that the item layer
    // took the selection.
    icon->activate();
    ASSERT_EQ(items()->getSelectedItemId(), index);
}

// Each key is a bare item with the symbol as its tag: symbols 3 and 1 send 3, 1 and 1000.
void DayFixture::enterOnTablet(const std::vector<int>& symbols)
{
    std::vector<int> keys = symbols;
    keys.push_back(kTabletEnter);
    for (int symbol : keys) {
        eng::RefPtr<eng::MenuItem> key(eng::MenuItem::create(nullptr));
        key->setTag(symbol);
        stage_->tapSubSceneTablet(key.get());
    }
}

void DayFixture::dialAndPressOK(int setting)
{
    auto* dialStage = dynamic_cast<DialLockStageLayer*>(stage_);
    ASSERT_NE(dialStage, nullptr) << "the day has no dial lock";
    ModalLayer* closeUp = stage_->getSubScene();
    eng::Node* panel = closeUp ? closeUp->getChildByTag(DialLockStageLayer::kDialPanelTag) : nullptr;
    ASSERT_NE(panel, nullptr) << "no dial panel open";
    // The wheel count is read from the panel: a digit with the fourth tag means four wheels,
    // otherwise three. This also decides which of the two handlers gets the taps.
    const bool fourWheels = panel->getChildByTag(DialLockStageLayer::kDialDigitTag + 3) != nullptr;
    const int wheels = fourWheels ? 4 : 3;
    const std::vector<int> digits = DialLockStageLayer::splitDialNumber(setting, wheels);
    for (int wheel = 0; wheel < wheels; ++wheel) {
        eng::RefPtr<eng::MenuItem> up(eng::MenuItem::create(nullptr));
        up->setTag(DialLockStageLayer::kDialUpTag + wheel);
        // One tap raises a wheel by one, so a digit 5 takes five taps and a 0 takes none.
        for (int step = 0; step < digits[static_cast<std::size_t>(wheel)]; ++step) {
            if (fourWheels)
                dialStage->tapDialKeyUp(up.get());
            else
                dialStage->tapDial3KeyUp(up.get());
        }
    }
    // The taps count up from zero, so this stops the test before OK if a wheel started elsewhere.
    ASSERT_EQ(dialStage->getDialInputNumber(), setting);
    dialStage->tapDialOK();
}

// Counts the playEffect calls whose first argument is this file, since the recorded calls were
// last cleared.
int DayFixture::effectStarts(const std::string& file)
{
    int count = 0;
    for (const auto& call : audio().calls())
        if (call.name == "playEffect" && !call.args.empty() && call.args[0] == file) ++count;
    return count;
}

// Saves an opaque white picture in the scratch directory, which is also the search path, so the
// game can find it by its relative name. There are two pixels to a point: 10 by 20 points become
// 20 by 40 pixels, or 3200 bytes at four per pixel.
void DayFixture::writePicture(const std::string& relative, int widthPoints, int heightPoints)
{
    eng::Image image;
    image.width = widthPoints * 2;
    image.height = heightPoints * 2;
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0xff);
    const std::filesystem::path path = std::filesystem::path(scratch_.path()) / relative;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(platform().renderDevice().savePng(image, path.string())) << relative;
}
