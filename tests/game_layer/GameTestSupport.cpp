/*
 * Gives a test a running Monday scene fed by its own data. String helpers write the property
 * lists, SetUp points the file search and the settings store at a scratch folder and registers a
 * stage factory, and startGame builds and runs the scene, during which the factory fills stage_.
 * Tests then act through the accessors and read the stage's records, the audio calls or the stored
 * save. Search paths, store and factory are shared state, so TearDown undoes them.
 */
#include "game_layer/GameTestSupport.h"

#include <fstream>
#include <initializer_list>

#include "conversation/ConversationLayer.h"
#include "engine/director/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "game/GameLayer.h"
#include "game/HelloWorld.h"
#include "item/ItemInfo.h"
#include "item/ItemLayer.h"
#include "save/PrivateUserDefault.h"
#include "stage/days/DayStages.h"

namespace game_test {

namespace {

using Entries = std::initializer_list<std::pair<const char*, std::string>>;

// The value goes in unescaped, so it must hold no ampersand or less-than sign, which would break
// the XML.
std::string text(const std::string& value) { return "<string>" + value + "</string>"; }

// A <dict> of already written values.
std::string dict(Entries entries)
{
    // Values go in as finished XML, which lets a dict or an array sit inside a dict; plain text
    // must pass through text() first.
    std::string xml = "<dict>";
    for (const auto& [key, value] : entries) xml += std::string("<key>") + key + "</key>" + value;
    return xml + "</dict>";
}

// A dialogue line: every entry a string, as the data files store them.
std::string line(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    std::string xml = "<dict>";
    for (const auto& [key, value] : entries) xml += std::string("<key>") + key + "</key>" + text(value);
    return xml + "</dict>";
}

std::string lines(std::initializer_list<std::string> each)
{
    std::string xml = "<array>";
    for (const std::string& one : each) xml += one;
    return xml + "</array>";
}

std::string plist(const std::string& root)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + root + "</plist>\n";
}

void writeFile(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary);
    out << contents;
    ASSERT_TRUE(out.good()) << path;
}

}  // namespace

// ---- the tests' stage

GameTestStage* GameTestStage::create(bool continued)
{
    return eng::createAutoreleased<GameTestStage>(continued);
}

// Repeated requests for one index get the same empty layer. A new layer for index 0 is added with
// 1 for both numbers.
eng::Layer* GameTestStage::createSceneLayer(_SceneIndexs index, bool)
{
    if (getScene(index)) return getScene(index);
    eng::Layer* scene = eng::Layer::create();
    addChild(scene, index + 1, index + 1);
    return scene;
}

// A tap on an item with index 1 and status 0 gives "tapItem 1/0"; a null item gives "tapItem
// null".
void GameTestStage::record(const char* operation, const ItemInfo* item)
{
    itemEvents.push_back(std::string(operation) + " " +
                         (item ? std::to_string(item->getIndex()) + "/" + std::to_string(item->getStatus()) : "null"));
}

// ---- the saved stage

SavedStage SavedStage::read()
{
    // Reads through the store's getters, not from the stage object. The result is a copy, so one
    // taken before an action can be compared with one taken after it.
    SavedStage saved;
    saved.index = PrivateUserDefault::getCurrentStageIndex();
    saved.clearSecretEvent = PrivateUserDefault::getCurrentStageClearSecretEvent();
    saved.itemFlag = PrivateUserDefault::getCurrentStageItemFlag();
    saved.eventFlag = PrivateUserDefault::getCurrentStageEventFlag();
    saved.storyFlag = PrivateUserDefault::getCurrentStageStoryFlag();
    for (int n = 0; n < 4; ++n) saved.books[n] = PrivateUserDefault::getCurrentStageBookFlag(n);
    saved.itemCount = PrivateUserDefault::getCurrentItemCount();
    for (int n = 0; n < 5; ++n)
        saved.slots[n] = {PrivateUserDefault::getCurrentItemInfo_Id(n), PrivateUserDefault::getCurrentItemInfo_Status(n)};
    return saved;
}

// GoogleTest finds this overload by argument-dependent lookup and prints with it when a comparison
// fails. A default value shows five slots of 0/0.
void PrintTo(const SavedStage& stage, std::ostream* out)
{
    *out << "{index " << stage.index << ", secret " << stage.clearSecretEvent << ", flags " << stage.itemFlag << "/"
         << stage.eventFlag << "/" << stage.storyFlag << ", books";
    for (int book : stage.books) *out << " " << book;
    *out << ", count " << stage.itemCount << ", slots";
    for (const auto& [index, status] : stage.slots) *out << " " << index << "/" << status;
    *out << "}";
}

// ---- the fixture

void GameFixture::SetUp()
{
    HeadlessFixture::SetUp();
    ASSERT_FALSE(scratch_.path().empty());
    eng::SettingsStore::instance().setDirectory(scratch_.path());
    // Has to come before the next call, which replaces the list that TearDown puts back.
    savedSearchPaths_ = eng::FileUtils::instance().searchPaths();
    eng::FileUtils::instance().setSearchPaths({scratch_.path()});
    writeDataFiles();
    // The lambda holds this, so it must not outlive the fixture; TearDown removes it. stage_ takes
    // its own reference, so the records stay readable after the game lets the stage go.
    setDayStageFactory(StageLayer::kMonday, [this](bool continued) -> StageLayer* {
        GameTestStage* stage = GameTestStage::create(continued);
        stage_ = stage;
        return stage;
    });
}

void GameFixture::TearDown()
{
    // The fixture gives up its references before the base class shuts down. game_ is a plain
    // pointer to a child of the scene, so it is cleared along with them.
    scene_.reset();
    stage_.reset();
    game_ = nullptr;
    HeadlessFixture::TearDown();
    setDayStageFactory(StageLayer::kMonday, {});
    eng::FileUtils::instance().setSearchPaths(savedSearchPaths_);
    eng::SettingsStore::instance().close();
    eng::SettingsStore::instance().setDirectory("");
}

void GameFixture::writeDataFiles()
{
    // Each conversation id maps to an array of lines. 100 has an empty message, the last of the
    // three lines in 101 names no CHARA, and 300 carries SKIP while 301 does not.
    const std::string conversations = dict({
        {"100", lines({line({{"CHARA", "Hana"}, {"FACETYPE", "1"}, {"MESSAGE", ""}})})},
        {"101", lines({line({{"CHARA", "Hana"}, {"FACETYPE", "2"}, {"MESSAGE", "早上好"}, {"SE", "SE_Door.mp3"}}),
                       line({{"CHARA", "Stranger"}, {"FACETYPE", "1"}, {"MESSAGE", "是谁"}}),
                       line({{"FACETYPE", "0"}, {"MESSAGE", "门关上了"}})})},
        {"300", lines({line({{"FACETYPE", "0"}, {"MESSAGE", "可以跳过"}, {"SKIP", "true"}})})},
        {"301", lines({line({{"FACETYPE", "0"}, {"MESSAGE", "不能跳过"}})})},
        {"2002", lines({line({{"FACETYPE", "0"}, {"MESSAGE", "二零零二"}})})},
        {"2003", lines({line({{"FACETYPE", "0"}, {"MESSAGE", "二零零三"}})})},
        {"5999", lines({line({{"FACETYPE", "0"}, {"MESSAGE", "五九九九"}})})},
        {"6000", lines({line({{"FACETYPE", "0"}, {"MESSAGE", "六千"}})})},
        {"6100", lines({line({{"FACETYPE", "0"}, {"MESSAGE", "六一零零"}})})},
        {"6200", lines({line({{"FACETYPE", "0"}, {"MESSAGE", "故事"}, {"SKIP", "true"}})})},
        {"10001", lines({line({{"CHARA", "Hana"}, {"FACETYPE", "0"}, {"MESSAGE", "序章"}})})},
        {"10002", lines({line({{"FACETYPE", "0"}, {"MESSAGE", "序章二"}, {"SKIP", "true"}})})},
        {"20000", lines({line({{"FACETYPE", "0"}, {"MESSAGE", "两万"}})})},
    });
    writeFile(scratch_.file("STAGE1.plist"), plist(dict({{"CONVERSATION", conversations}})));

    // Stranger speaks in 101 but has no number here, while Ghost has a number but no line. Item 1
    // has a name for statuses 0 and 1; item 2 has no Status table.
    const std::string chara = dict({{"Hana", text("3")}, {"Ghost", text("105")}});
    const std::string item = dict({
        {"1", dict({{"Name", text("钥匙")}, {"Status", dict({{"0", text("零号钥匙")}, {"1", text("弯钥匙")}})}})},
        {"2", dict({{"Name", text("便条")}})},
    });
    writeFile(scratch_.file("INFO.plist"), plist(dict({{"CHARA", chara}, {"ITEM", item}})));
}

void GameFixture::startGame(bool continued)
{
    if (scene_) {
        // A second game in one test: the first one goes as a day does.
        eng::Director::instance().end();
        // Without this, the stage() check below could pass on the first game's stage.
        stage_.reset();
    }
    scene_ = eng::Scene::create();
    game_ = HelloWorld::create(kGameModeNormal, StageLayer::kMonday, continued);
    ASSERT_NE(game_, nullptr);
    scene_->addChild(game_);
    eng::Director::instance().runWithScene(scene_.get());
    ASSERT_NE(gameLayer(), nullptr);
    ASSERT_NE(stage(), nullptr);
    // The game layer must use the very stage the factory made, or tests would read the records of
    // an idle object.
    ASSERT_EQ(gameLayer()->getStageLayer(), stage());
    ASSERT_NE(items(), nullptr);
    ASSERT_NE(items()->getIconMenu(), nullptr);
}

GameLayer* GameFixture::gameLayer() const { return game_ ? game_->getGameLayer() : nullptr; }

ItemLayer* GameFixture::items() const
{
    GameLayer* layer = gameLayer();
    return layer ? layer->getItemLayer() : nullptr;
}

ConversationLayer* GameFixture::window() const
{
    GameLayer* layer = gameLayer();
    return layer ? layer->getConversationLayer() : nullptr;
}

int GameFixture::effectsPlayed(const std::string& file)
{
    int count = 0;
    for (const auto& call : audio().calls())
        if (call.name == "playEffect" && !call.args.empty() && call.args[0] == file) ++count;
    return count;
}

void GameFixture::nextLine()
{
    // The tap can take the window out of its parent, so this reference keeps it alive for the
    // checks below.
    eng::RefPtr<ConversationLayer> shown(window());
    ASSERT_TRUE(shown);
    shown->nextMenuTapped(nullptr);
    // A window without a parent has already moved on and gets no second tap. One still attached
    // after two taps fails the test.
    if (shown->getParent()) shown->nextMenuTapped(nullptr);
    ASSERT_EQ(shown->getParent(), nullptr) << "the line did not move on";
}

}  // namespace game_test
