/*
 * Plays one day of the game without a screen, for tests derived from DayFixture. SetUp points the
 * settings store and file lookup at a scratch directory, and TearDown puts the shared state back.
 * A test enters the day new or from a saved state, which fills stage_, and the helpers that tap or
 * look up hot spots rely on it being set. Taps go through the real touch dispatcher at a point
 * inside the item, so a covered, hidden or disabled control fails the test instead of being
 * triggered behind the player's back.
 */
#include "support/DayFixture.h"

#include <filesystem>

#include "app/LaunchSettings.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Pictures.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/GameLayer.h"
#include "game/HelloWorld.h"
#include "item/ItemInfo.h"
#include "item/ItemLayer.h"
#include "runner/ScriptDriver.h"
#include "save/PrivateUserDefault.h"
#include "stage/DialLockStageLayer.h"
#include "support/PackPictureSizes.h"

namespace {
// Long enough for a resume's fade (0.5 s + 1.5 s) to be over.
constexpr float kResumeSeconds = 2.5f;
// Tag of the tablet's enter key, which enterOnTablet taps after the symbols.
constexpr int kTabletEnter = 1000;
constexpr int kHotSpotFinger = 0;

// The shown, enabled items of menus other than `except` that a touch at
// `point` lies on, as tag paths from the scene (" 3/1/-1"), "" for none.
void collectItemsAt(const eng::Node& node, eng::Vec2 point, const eng::Node* except, std::string& out)
{
    // A hidden node hides everything below it, so its whole branch is skipped.
    if (!node.isVisible()) return;
    auto* item = dynamic_cast<const eng::MenuItem*>(&node);
    const bool inMenu = item && dynamic_cast<const eng::Menu*>(item->getParent());
    if (inMenu && item != except && item->isEnabled() && item->containsWorldPoint(point)) {
        std::string path = std::to_string(item->getTag());
        // Stops below the scene, whose own tag is left out. An item tagged -1 in menu 1 of layer 3
        // gives " 3/1/-1".
        for (const eng::Node* up = item->getParent(); up && up->getParent(); up = up->getParent())
            path = std::to_string(up->getTag()) + "/" + path;
        out += " " + path;
    }
    // Goes on below items too, including the excepted one: only that node itself is left out, not
    // its children.
    for (const eng::Node* child : node.getChildren()) collectItemsAt(*child, point, except, out);
}

std::string itemsAt(eng::Vec2 point, const eng::Node* except)
{
    std::string out;
    if (const eng::Scene* scene = eng::Director::instance().getRunningScene())
        collectItemsAt(*scene, point, except, out);
    return out;
}

// The button of a dial panel in one of its one-button menus with tag
// `menuTag`; `tag` -1 for the first button whatever its tag.
eng::MenuItem* panelButton(const eng::Node& panel, int menuTag, int tag)
{
    // Several menus can share the tag, so one without a matching button does not end the search.
    for (eng::Node* menu : panel.getChildren()) {
        if (menu->getTag() != menuTag) continue;
        for (eng::Node* child : menu->getChildren()) {
            auto* button = dynamic_cast<eng::MenuItem*>(child);
            if (button && (tag == -1 || button->getTag() == tag)) return button;
        }
    }
    return nullptr;
}

// Where a finger taps the item: its centre, or where the centre lies under
// another item (a watch in a locker), the first point of a grid over the
// item that nothing else lies on.
eng::Vec2 tapPoint(const eng::MenuItem& item)
{
    // The item itself is excepted from the lookup; otherwise it would count as covering its own
    // centre.
    const eng::Vec2 centre = sw::runner::worldCentre(item);
    if (itemsAt(centre, &item).empty()) return centre;
    const eng::Size& size = item.getContentSize();
    const eng::Rect box = item.nodeToWorldTransform().applyToRect(eng::Rect(0, 0, size.width, size.height));
    // Six steps give five inner points each way, 25 in all, and leave out the edges. Over a box 60
    // wide they lie 10, 20, 30, 40 and 50 from its left side.
    constexpr int kSteps = 6;
    for (int row = 1; row < kSteps; ++row)
        for (int column = 1; column < kSteps; ++column) {
            const eng::Vec2 point{box.minX() + box.size.width * column / kSteps,
                                  box.minY() + box.size.height * row / kSteps};
            if (itemsAt(point, &item).empty()) return point;
        }
    // Nothing is free, so the centre is tapped anyway, and tapWithFinger reports the item as
    // covered if the touch goes elsewhere.
    return centre;
}
}  // namespace

void DayFixture::SetUp()
{
    HeadlessFixture::SetUp();
    ASSERT_FALSE(scratch_.path().empty());
    eng::SettingsStore::instance().setDirectory(scratch_.path());
    eng::FileUtils& files = eng::FileUtils::instance();
    // The old paths must be read before they are replaced below, because TearDown restores them
    // from these members.
    savedSearchPaths_ = files.searchPaths();
    savedWritablePath_ = files.getWritablePath();
    files.setWritablePath(scratch_.path() + "/");
    files.setSearchPaths({scratch_.path()});
    eng::Pictures::resetMissingLog();
    // Hot spots get the pack's sizes, so a tap lands where a finger would.
    ASSERT_GT(swtest::addPackPictureSizes(StageLayer::getFlags(day_)), 0) << "no asset manifest";
    // Not the day played unless a test says so.
    LaunchSettings::current().weekday = (day_ + 3) % 7;
}

void DayFixture::TearDown()
{
    // The base class's TearDown follows, so the pointer is dropped first and cannot be used on a
    // stage that is gone.
    stage_ = nullptr;
    HeadlessFixture::TearDown();
    LaunchSettings::current().weekday.reset();
    eng::FileUtils& files = eng::FileUtils::instance();
    files.setSearchPaths(savedSearchPaths_);
    files.setWritablePath(savedWritablePath_);
    // Closes the store while it still points at the scratch directory, then clears the directory
    // so that the next test does not inherit it.
    eng::SettingsStore::instance().close();
    eng::SettingsStore::instance().setDirectory("");
}

// Runs the day's scene and finds its stage layer by way of the game layer. Returns null when the
// scene cannot be made or a layer on the way is missing, so callers have to check the result.
StageLayer* DayFixture::enterGameScene(bool continued)
{
    eng::Scene* scene = HelloWorld::scene(kGameModeNormal, static_cast<StageLayer::_WeekDays>(day_), continued);
    if (!scene) return nullptr;
    eng::Director::instance().runWithScene(scene);
    HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
    GameLayer* layer = game ? game->getGameLayer() : nullptr;
    stage_ = layer ? layer->getStageLayer() : nullptr;
    // Set before the first frames run, so conversations started in them already reach talks_.
    if (stage_) stage_->setConversationDelegate(&talks_);
    advanceFrames(2);
    return stage_;
}

StageLayer* DayFixture::startNewDayLayer()
{
    return enterGameScene(false);
}

StageLayer* DayFixture::continueDayLayer(int eventFlag, int itemFlag, std::vector<HeldItem> held)
{
    // The saved state has to be complete before the scene is built, since a continued day starts
    // from it. Items go into slots 0 and up in the order given, and the count matches the slots
    // written.
    PrivateUserDefault::setCurrentStageIndex(day_);
    PrivateUserDefault::setCurrentStageEventFlag(eventFlag);
    PrivateUserDefault::setCurrentStageItemFlag(itemFlag);
    PrivateUserDefault::setCurrentItemCount(static_cast<int>(held.size()));
    for (std::size_t slot = 0; slot < held.size(); ++slot) {
        eng::RefPtr<ItemInfo> item(ItemInfo::create(held[slot].index, held[slot].status));
        PrivateUserDefault::setCurrentItemInfo(static_cast<int>(slot), item.get());
    }
    if (!enterGameScene(true)) return nullptr;
    play(kResumeSeconds);
    // Forgets the sounds of entering and resuming, so effectStarts counts from the moment the test
    // takes over.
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

// Looks in the close-up first, then in the main view, and in each tries the scene menu before the
// fixture's extra menus. With the same tag in both views the close-up's item is returned.
eng::MenuItem* DayFixture::hotSpot(int tag) const
{
    for (eng::Node* view :
         {static_cast<eng::Node*>(stage_->getSubScene()), static_cast<eng::Node*>(stage_->getMainScene())}) {
        if (eng::MenuItem* item = StageLayer::getMenuItem(view, StageLayer::kSceneMenuTag, tag)) return item;
        for (int menu : menus_)
            if (eng::MenuItem* item = StageLayer::getMenuItem(view, menu, tag)) return item;
    }
    return nullptr;
}

std::string DayFixture::hotSpotPicture(int tag) const
{
    // Yields an empty name when there is no such hot spot, when it is not a sprite item or when it
    // has no normal image.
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
    // Unlike hotSpot, this looks in the front view alone: while a close-up is open, an item of the
    // main view is not found and the test fails.
    eng::Node* view = stage_->getSubScene() ? static_cast<eng::Node*>(stage_->getSubScene()) : stage_->getMainScene();
    eng::MenuItem* item = StageLayer::getMenuItem(view, StageLayer::kSceneMenuTag, tag);
    for (auto menu = menus_.begin(); !item && menu != menus_.end(); ++menu)
        item = StageLayer::getMenuItem(view, *menu, tag);
    ASSERT_NE(item, nullptr) << "the open view has no hot spot " << tag;
    ASSERT_TRUE(item->isVisibleInTree()) << "hot spot " << tag << " is hidden";
    tapWithFinger(*item, "hot spot " + std::to_string(tag));
}

// Taps the item as a finger would and fails if its handler does not run. The handler is wrapped
// for the length of the tap to notice the call, then put back.
void DayFixture::tapWithFinger(eng::MenuItem& item, const std::string& what)
{
    const eng::Size& size = item.getContentSize();
    // An item without a size can never be hit, so this gives the likely reason instead of a
    // puzzling "covered" failure later.
    ASSERT_TRUE(size.width > 0 && size.height > 0) << what << " has no area (no picture of that name in the pack)";
    const auto* menu = dynamic_cast<const eng::Menu*>(item.getParent());
    ASSERT_TRUE(item.isEnabled() && (!menu || menu->isEnabled())) << what << " takes no touches now";
    // The item's own handler tells whether the finger reached it or
    // something in front took the touch.
    eng::RefPtr<eng::MenuItem> keep(&item);
    // The reference keeps the item alive if the tap removes it from the scene, because its handler
    // is still set afterwards.
    const eng::MenuHandler handler = item.getHandler();
    bool reached = false;
    item.setHandler([&reached, &handler](eng::Ref* sender) {
        reached = true;
        if (handler) handler(sender);
    });
    const eng::Vec2 point = tapPoint(item);
    // Collected before the tap, since the tap may change the scene and the message should name
    // what lay there at the time.
    const std::string under = itemsAt(point, &item);
    eng::TouchDispatcher& touches = eng::Director::instance().getTouchDispatcher();
    touches.touchBegan(kHotSpotFinger, point);
    touches.touchEnded(kHotSpotFinger, point);
    // The wrapper refers to local variables, so it must be off the item before this function
    // returns.
    item.setHandler(handler);
    EXPECT_TRUE(reached) << what << " is covered: a tap at (" << point.x << ", " << point.y
                         << ") went elsewhere (items there:" << (under.empty() ? " none" : under) << ")";
}

void DayFixture::sendHotSpotTag(int tag)
{
    // Calls the stage's handler directly with an item that has nothing but the tag. No touch is
    // involved, so it works for tags that are hidden, covered or not in the view at all.
    eng::RefPtr<eng::MenuItem> bare(eng::MenuItem::create(nullptr));
    bare->setTag(tag);
    stage_->tapSceneTopMenuTap(bare.get());
}

void DayFixture::expectTaken(int tag, int item, int status)
{
    // Fetched before the tap and looked at again after it: taking an item is expected to hide its
    // hot spot, not to remove it.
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
    // Without an item layer the icon is null, and the check below reports it.
    eng::MenuItem* icon = items() ? items()->getIconItem(index) : nullptr;
    ASSERT_NE(icon, nullptr) << "no icon for item " << index;
    tapWithFinger(*icon, "the icon of item " + std::to_string(index));
    ASSERT_EQ(items()->getSelectedItemId(), index);
}

void DayFixture::enterOnTablet(const std::vector<int>& symbols)
{
    ModalLayer* closeUp = stage_->getSubScene();
    ASSERT_NE(StageLayer::getMenu(closeUp, StageLayer::kTabletMenuTag), nullptr) << "no tablet open";
    // Works on a copy so that enter can be added: symbols 3 and 1 become taps on 3, 1 and 1000.
    // The close-up was fetched once above, so it has to stay open until the last key.
    std::vector<int> keys = symbols;
    keys.push_back(kTabletEnter);
    for (int symbol : keys) {
        eng::MenuItem* key = StageLayer::getMenuItem(closeUp, StageLayer::kTabletMenuTag, symbol);
        ASSERT_NE(key, nullptr) << "the tablet has no key " << symbol;
        tapWithFinger(*key, "tablet key " + std::to_string(symbol));
    }
}

void DayFixture::dialAndPressOK(int setting)
{
    auto* dialStage = dynamic_cast<DialLockStageLayer*>(stage_);
    ASSERT_NE(dialStage, nullptr) << "the day has no dial lock";
    ModalLayer* closeUp = stage_->getSubScene();
    eng::Node* panel = closeUp ? closeUp->getChildByTag(DialLockStageLayer::kDialPanelTag) : nullptr;
    ASSERT_NE(panel, nullptr) << "no dial panel open";
    // The taps below are counted up from zero, so a panel opening at another number would end on
    // the wrong setting.
    ASSERT_EQ(dialStage->getDialInputNumber(), 0) << "a panel opens at 0";
    // The digits are tagged in a row from kDialDigitTag, so a child at offset 3 means a fourth
    // wheel.
    const bool fourWheels = panel->getChildByTag(DialLockStageLayer::kDialDigitTag + 3) != nullptr;
    const int wheels = fourWheels ? 4 : 3;
    const std::vector<int> digits = DialLockStageLayer::splitDialNumber(setting, wheels);
    for (int wheel = 0; wheel < wheels; ++wheel) {
        eng::MenuItem* up =
            panelButton(*panel, DialLockStageLayer::kDialUpMenuTag, DialLockStageLayer::kDialUpTag + wheel);
        ASSERT_NE(up, nullptr) << "no up button on wheel " << wheel + 1;
        // A wheel that should show 4 gets four taps on its up button, and one that should show 0
        // gets none.
        for (int step = 0; step < digits[static_cast<std::size_t>(wheel)]; ++step)
            tapWithFinger(*up, "the up button of wheel " + std::to_string(wheel + 1));
    }
    // Confirms the dialled number before OK is pressed, so a missed tap is not mistaken for a
    // wrong reaction to the right number.
    ASSERT_EQ(dialStage->getDialInputNumber(), setting);
    eng::MenuItem* ok = panelButton(*panel, DialLockStageLayer::kDialOKMenuTag, -1);
    ASSERT_NE(ok, nullptr) << "no OK button on the panel";
    tapWithFinger(*ok, "the dial's OK");
}

int DayFixture::effectStarts(const std::string& file)
{
    int count = 0;
    // Counts calls whose first argument is exactly this file name, since the recorded calls were
    // last cleared.
    for (const auto& call : audio().calls())
        if (call.name == "playEffect" && !call.args.empty() && call.args[0] == file) ++count;
    return count;
}

void DayFixture::writePicture(const std::string& relative, int widthPoints, int heightPoints)
{
    eng::Image image;
    // Pictures are written at two pixels per point: 10 by 20 points become 20 by 40 pixels, or
    // 3200 bytes at four bytes a pixel, all 0xff.
    image.width = widthPoints * 2;
    image.height = heightPoints * 2;
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0xff);
    const std::filesystem::path path = std::filesystem::path(scratch_.path()) / relative;
    // The relative name may contain folders, which must exist before the file can be saved. The
    // scratch directory is the search path set in SetUp, so the picture is then found under that
    // name.
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(platform().renderDevice().savePng(image, path.string())) << relative;
}
