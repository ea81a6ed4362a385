#include "stage_monday/MondayFixture.h"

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

namespace {
// Long enough for a resume's fade (0.5 s + 1.5 s) to be over.
constexpr float kResumeSeconds = 2.5f;
constexpr int kTabletEnter = 1000;
}  // namespace

void MondayFixture::SetUp()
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
    // Not a Monday unless a test says so.
    LaunchSettings::current().weekday = 3;
}

void MondayFixture::TearDown()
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

Stage1Layer* MondayFixture::enterGameScene(bool continued)
{
    eng::Scene* scene = HelloWorld::scene(kGameModeNormal, StageLayer::kMonday, continued);
    if (!scene) return nullptr;
    eng::Director::instance().runWithScene(scene);
    HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
    GameLayer* layer = game ? game->getGameLayer() : nullptr;
    stage_ = layer ? dynamic_cast<Stage1Layer*>(layer->getStageLayer()) : nullptr;
    if (stage_) stage_->setConversationDelegate(&talks_);
    advanceFrames(2);
    return stage_;
}

Stage1Layer* MondayFixture::startNewDay()
{
    return enterGameScene(false);
}

Stage1Layer* MondayFixture::continueDay(std::vector<Bit> events, int itemFlag, std::vector<HeldItem> held)
{
    int eventFlag = 0;
    for (Bit bit : events) eventFlag |= 1 << bit;
    PrivateUserDefault::setCurrentStageIndex(StageLayer::kMonday);
    PrivateUserDefault::setCurrentStageEventFlag(eventFlag);
    PrivateUserDefault::setCurrentStageItemFlag(itemFlag);
    PrivateUserDefault::setCurrentItemCount(static_cast<int>(held.size()));
    for (std::size_t slot = 0; slot < held.size(); ++slot) {
        eng::RefPtr<ItemInfo> item(ItemInfo::create(held[slot].index, held[slot].status));
        PrivateUserDefault::setCurrentItemInfo(static_cast<int>(slot), item.get());
    }
    if (!enterGameScene(true)) return nullptr;
    play(kResumeSeconds);
    audio().clearCalls();
    return stage_;
}

Stage1Layer* MondayFixture::startPlaying()
{
    if (!startNewDay()) return nullptr;
    // What closing the tutorial leads to.
    stage_->gameStart();
    stage_->endConversation(101);
    forgetTalks();
    audio().clearCalls();
    return stage_;
}

GameLayer* MondayFixture::gameLayer() const
{
    HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
    return game ? game->getGameLayer() : nullptr;
}

ItemLayer* MondayFixture::items() const
{
    GameLayer* layer = gameLayer();
    return layer ? layer->getItemLayer() : nullptr;
}

eng::MenuItem* MondayFixture::hotSpot(int tag) const
{
    for (eng::Node* view :
         {static_cast<eng::Node*>(stage_->getSubScene()), static_cast<eng::Node*>(stage_->getMainScene())})
        for (int menu : {StageLayer::kSceneMenuTag, Stage1Layer::kMondayMenuTag, Stage1Layer::kMondayBlinkMenuTag})
            if (eng::MenuItem* item = StageLayer::getMenuItem(view, menu, tag)) return item;
    return nullptr;
}

void MondayFixture::tapHotSpot(int tag)
{
    if (eng::MenuItem* item = hotSpot(tag)) {
        stage_->tapSceneTopMenuTap(item);
        return;
    }
    eng::RefPtr<eng::MenuItem> bare(eng::MenuItem::create(nullptr));
    bare->setTag(tag);
    stage_->tapSceneTopMenuTap(bare.get());
}

void MondayFixture::selectItem(int index)
{
    eng::MenuItem* icon = items() ? items()->getIconItem(index) : nullptr;
    ASSERT_NE(icon, nullptr) << "no icon for item " << index;
    icon->activate();
    ASSERT_EQ(items()->getSelectedItemId(), index);
}

void MondayFixture::enterOnTablet(const std::vector<int>& symbols)
{
    std::vector<int> keys = symbols;
    keys.push_back(kTabletEnter);
    for (int symbol : keys) {
        eng::RefPtr<eng::MenuItem> key(eng::MenuItem::create(nullptr));
        key->setTag(symbol);
        stage_->tapSubSceneTablet(key.get());
    }
}

void MondayFixture::dialAndPressOK(int setting)
{
    ModalLayer* closeUp = stage_->getSubScene();
    eng::Node* panel = closeUp ? closeUp->getChildByTag(DialLockStageLayer::kDialPanelTag) : nullptr;
    ASSERT_NE(panel, nullptr) << "no dial panel open";
    const bool fourWheels = panel->getChildByTag(DialLockStageLayer::kDialDigitTag + 3) != nullptr;
    const int wheels = fourWheels ? 4 : 3;
    const std::vector<int> digits = DialLockStageLayer::splitDialNumber(setting, wheels);
    for (int wheel = 0; wheel < wheels; ++wheel) {
        eng::RefPtr<eng::MenuItem> up(eng::MenuItem::create(nullptr));
        up->setTag(DialLockStageLayer::kDialUpTag + wheel);
        for (int step = 0; step < digits[static_cast<std::size_t>(wheel)]; ++step) {
            if (fourWheels)
                stage_->tapDialKeyUp(up.get());
            else
                stage_->tapDial3KeyUp(up.get());
        }
    }
    ASSERT_EQ(stage_->getDialInputNumber(), setting);
    stage_->tapDialOK();
}

bool MondayFixture::hasEvent(Bit bit) const
{
    return Stage1Layer::getBoolBitGet(stage_->getEventFlag(), bit);
}

int MondayFixture::effectStarts(const std::string& file)
{
    int count = 0;
    for (const auto& call : audio().calls())
        if (call.name == "playEffect" && !call.args.empty() && call.args[0] == file) ++count;
    return count;
}

void MondayFixture::writePicture(const std::string& relative, int widthPoints, int heightPoints)
{
    eng::Image image;
    image.width = widthPoints * 2;
    image.height = heightPoints * 2;
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0xff);
    const std::filesystem::path path = std::filesystem::path(scratch_.path()) / relative;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(platform().renderDevice().savePng(image, path.string())) << relative;
}
