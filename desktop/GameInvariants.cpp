// The game's invariants for the monkey (runner/Invariants.h): checked
// after every monkey event in a headless run of the game binary.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>
#include <cstring>
#include <string>

#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/scene/Node.h"
#include "game/GameLayer.h"
#include "game/HelloWorld.h"
#include "engine/ui/MenuItem.h"
#include "runner/DebugOverlay.h"
#include "runner/Invariants.h"
#include "desktop/GameInvariants.h"
#include "save/PrivateUserDefault.h"
#include "stage/DialLockStageLayer.h"
#include "stage/StageLayer.h"
#include "stage/days/ShoeRack.h"
#include "stage/days/Stage4Layer.h"

namespace {

// Nodes below `node` (itself included) for which `match` holds.
template <class Match>
int countNodes(const eng::Node* node, const Match& match)
{
    if (!node) return 0;
    int count = match(node) ? 1 : 0;
    for (const eng::Node* child : node->getChildren()) count += countNodes(child, match);
    return count;
}

// What is on the stage: the running scene, or both scenes of a transition.
template <class Match>
int countRunning(const Match& match)
{
    const eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (const auto* fade = dynamic_cast<const eng::TransitionScene*>(scene))
        return countNodes(fade->getInScene(), match) + countNodes(fade->getOutScene(), match);
    return countNodes(scene, match);
}

bool isA(const eng::Node* node, const char* className)
{
    return std::strcmp(node->getClassName(), className) == 0;
}

std::string atMostOne(const char* what, int count)
{
    return count <= 1 ? "" : std::to_string(count) + " " + what + " at once";
}

// The screens the monkey tells apart, the topmost first: a screen is on
// when a node of its class is on the stage, when the game scene has a child
// of its tag, or when the open close-up holds a node of its tag.
struct ScreenRow {
    enum class Where { Class, GameChild, CloseUp };
    const char* name;
    Where where;
    const char* className = nullptr;
    int tag = 0;  // for CloseUp, 0 is any close-up
};
using Where = ScreenRow::Where;
constexpr ScreenRow kScreens[] = {
    {.name = "alert", .where = Where::Class, .className = "AlertLayer"},
    {.name = "download", .where = Where::Class, .className = "ResourceDownloadLayer"},
    {.name = "result", .where = Where::GameChild, .tag = HelloWorld::kTagResult},
    {.name = "finale", .where = Where::GameChild, .tag = HelloWorld::kTagFinale},
    {.name = "pause", .where = Where::Class, .className = "PauseLayer"},
    {.name = "tutorial", .where = Where::Class, .className = "TutorialLayer"},
    {.name = "dialogue", .where = Where::Class, .className = "ConversationLayer"},
    {.name = "dial panel", .where = Where::CloseUp, .tag = DialLockStageLayer::kDialPanelTag},
    {.name = "tablet", .where = Where::CloseUp, .tag = StageLayer::kTabletMenuTag},
    {.name = "close-up", .where = Where::CloseUp},
    {.name = "play", .where = Where::Class, .className = "HelloWorld"},
    {.name = "help", .where = Where::Class, .className = "HelpLayer"},
    {.name = "gallery", .where = Where::Class, .className = "StillLayer"},
    {.name = "characters", .where = Where::Class, .className = "CharacterSelectLayer"},
    {.name = "stage select", .where = Where::Class, .className = "StageSelectLayer"},
    {.name = "title", .where = Where::Class, .className = "TitleLayer"},
};

const eng::Node* openCloseUp()
{
    HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
    GameLayer* layer = game ? game->getGameLayer() : nullptr;
    StageLayer* stage = layer ? layer->getStageLayer() : nullptr;
    return stage ? stage->getChildByTag(StageLayer::kPickUpTag) : nullptr;
}

bool isOn(const ScreenRow& row)
{
    switch (row.where) {
        case Where::Class:
            return countRunning([&row](const eng::Node* node) { return isA(node, row.className); }) > 0;
        case Where::GameChild: {
            HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
            return game && game->getChildByTag(row.tag);
        }
        case Where::CloseUp: {
            const eng::Node* closeUp = openCloseUp();
            return closeUp && (row.tag == 0 || countNodes(closeUp, [&row](const eng::Node* node) {
                                                   return node->getTag() == row.tag;
                                               }) > 0);
        }
    }
    return false;
}

std::string currentScreen()
{
    for (const ScreenRow& row : kScreens)
        if (isOn(row)) return row.name;
    return dynamic_cast<const eng::TransitionScene*>(eng::Director::instance().getRunningScene()) ? "transition"
                                                                                                   : "other";
}

// Items that a day puts into the world, and the event bit that says one
// lies there: such an item must not be in the item box at the same time.
struct PlacedItem {
    int day;
    int item;
    int eventBit;
};
constexpr PlacedItem kPlacedItems[] = {
    {.day = StageLayer::kFriday, .item = 22, .eventBit = 8},  // the watch in the drawer
};

// The buttons that leave an overlay for the screen below, topmost overlay
// first: a button of that picture inside a node of that class.
struct WayOut {
    const char* className;
    const char* picture;
};
constexpr WayOut kWaysOut[] = {
    {.className = "HelpGameLayer", .picture = "main_item_putou.png"},  // the help pages over the pause screen
    {.className = "PauseLayer", .picture = "main_btn_backgame.png"},
};

// Seconds of game time with no way forward before the game counts as stuck.
constexpr double kStuckSeconds = 30;

StageLayer* runningStage()
{
    HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
    GameLayer* layer = game ? game->getGameLayer() : nullptr;
    return layer ? layer->getStageLayer() : nullptr;
}

bool isBelow(const eng::Node* node, const eng::Node* ancestor)
{
    for (; node; node = node->getParent())
        if (node == ancestor) return true;
    return false;
}

// The black the stage lowers over its scenes (a scene move, a story's
// blackout, a chapter), while any of it shows.
const eng::Node* loweredCurtain(const StageLayer& stage)
{
    for (const eng::Node* curtain : {stage.getBlackOutLayer(), stage.getChapterBlackout()})
        if (curtain && curtain->isVisibleInTree() && curtain->getOpacity() > 0) return curtain;
    return nullptr;
}

// A player can go on: a line to tap, a screen other than play (a result,
// an overlay, the front end), or a live target of the stage or the item bar.
bool hasWayForward()
{
    HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
    if (!game) return true;
    const std::string screen = currentScreen();
    if (screen != "play" && screen != "close-up" && screen != "dial panel" && screen != "tablet") return true;
    const eng::Node* gameLayer = game->getGameLayer();
    for (const sw::runner::TouchTarget& target : sw::runner::touchTargets(eng::Director::instance().getRunningScene()))
        if (isBelow(target.node, gameLayer)) return true;
    return false;
}

std::string point(eng::Vec2 at)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%g, %g)", at.x, at.y);
    return text;
}

// Thursday's shoes at rest: each on a place of the rack or where one of
// them lay when the rack was opened (a swap sends a shoe to where the other
// started); a shoe elsewhere was dropped by a drag that never ended, and
// may no longer be picked up. A rack that counts as sorted shows it.
class ShoesAtRest {
public:
    std::string check()
    {
        auto* stage = dynamic_cast<Stage4Layer*>(runningStage());
        const eng::Node* closeUp = stage ? stage->getSubScene() : nullptr;
        // The shoes come a little after their close-up: where they first show.
        if (closeUp != closeUp_ || opened_.empty()) {
            closeUp_ = closeUp;
            opened_.clear();
            for (int tag : ShoeRack::kShoeTags)
                if (const eng::Node* shoe = closeUp ? closeUp->getChildByTag(tag) : nullptr)
                    opened_.push_back(shoe->getPosition());
        }
        if (!closeUp || opened_.empty() || stage->isDragging()) return std::string();
        eng::Platform* platform = eng::Director::instance().getPlatform();
        const ShoeRack rack(eng::Director::instance().getWinSize(),
                            platform && platform->targetPlatform() == eng::TargetPlatform::IPad);
        std::vector<eng::Point> rest = opened_;
        for (int place = 0; place < ShoeRack::kPlaces; ++place) rest.push_back(rack.point(place));
        for (int tag : ShoeRack::kShoeTags) {
            const eng::Node* shoe = closeUp->getChildByTag(tag);
            if (!shoe) continue;
            const eng::Point at = shoe->getPosition();
            const bool placed = std::any_of(rest.begin(), rest.end(), [&at](eng::Point spot) {
                return std::abs(spot.x - at.x) < 0.5f && std::abs(spot.y - at.y) < 0.5f;
            });
            if (!placed)
                return "shoe " + std::to_string(tag) + " rests at " + point(at) +
                       ", neither on a place nor where a shoe lay";
        }
        // Once the rack counts as sorted, every shoe stands on its own place.
        if (StageLayer::isBitSet(stage->getEventFlag(), Stage4Layer::kEventShoesSorted)) {
            for (int place = 0; place < ShoeRack::kPlaces; ++place) {
                const eng::Node* shoe = closeUp->getChildByTag(ShoeRack::solutionShoe(place));
                if (!shoe) continue;
                const eng::Point at = shoe->getPosition(), spot = rack.point(place);
                if (std::abs(spot.x - at.x) >= 0.5f || std::abs(spot.y - at.y) >= 0.5f)
                    return "the rack counts as sorted while shoe " + std::to_string(shoe->getTag()) + " rests at " +
                           point(at) + ", off its place " + point(spot);
            }
        }
        return std::string();
    }

private:
    const eng::Node* closeUp_ = nullptr;
    std::vector<eng::Point> opened_;
};


}  // namespace

void registerGameInvariants()
{
    sw::runner::setScreenNamer(currentScreen);
    sw::runner::setScreenExit([]() -> const eng::Node* {
        for (const WayOut& way : kWaysOut) {
            const eng::Node* found = nullptr;
            countRunning([&way, &found](const eng::Node* node) {
                if (!found && isA(node, way.className)) {
                    countNodes(node, [&way, &found](const eng::Node* item) {
                        if (!found && dynamic_cast<const eng::MenuItem*>(item) && item->isVisibleInTree() &&
                            item->getPictureName() == way.picture)
                            found = item;
                        return false;
                    });
                }
                return false;
            });
            if (found) return found;
        }
        return nullptr;
    });
    using sw::runner::registerInvariant;
    registerInvariant("one close-up", [] {
        // A close-up lives in the stage's close-up slot.
        const int closeUps = countRunning([](const eng::Node* node) {
            return node->getTag() == StageLayer::kPickUpTag && node->getParent() &&
                   dynamic_cast<const StageLayer*>(node->getParent()) != nullptr;
        });
        return atMostOne("close-ups", closeUps);
    });
    registerInvariant("one dialogue window", [] {
        return atMostOne("dialogue windows",
                         countRunning([](const eng::Node* node) { return isA(node, "ConversationLayer"); }));
    });
    registerInvariant("game scene pointer", [] {
        HelloWorld* shared = HelloWorld::sharedHelloWorldLayer();
        auto isGame = [](const eng::Node* node) { return isA(node, "HelloWorld"); };
        const eng::Scene* scene = eng::Director::instance().getRunningScene();
        const auto* fade = dynamic_cast<const eng::TransitionScene*>(scene);
        // The scene that runs, or comes in; one that fades out may have let go.
        const eng::Node* current = fade ? fade->getInScene() : scene;
        if (!shared && countNodes(current, isGame) > 0) return std::string("null while a game scene runs");
        if (shared && countRunning([shared](const eng::Node* node) { return node == shared; }) == 0)
            return std::string("set while no game scene runs");
        return std::string();
    });
    registerInvariant("saved stage readable", [] {
        const int day = PrivateUserDefault::getCurrentStageIndex();
        if (day < -1 || day > StageLayer::kFriday) return "saved day " + std::to_string(day);
        const int items = PrivateUserDefault::getCurrentItemCount();
        if (items < 0 || items > 5) return "saved item count " + std::to_string(items);
        for (int slot = 0; slot < items; ++slot) {
            if (PrivateUserDefault::getCurrentItemInfo_Id(slot) < 0) return "item slot " + std::to_string(slot);
        }
        return std::string();
    });
    registerInvariant("saved item held and placed", [] {
        const int day = PrivateUserDefault::getCurrentStageIndex();
        for (const PlacedItem& row : kPlacedItems) {
            if (row.day != day || ((PrivateUserDefault::getCurrentStageEventFlag() >> row.eventBit) & 1) == 0) continue;
            const int items = PrivateUserDefault::getCurrentItemCount();
            for (int slot = 0; slot < items && slot <= 5; ++slot) {
                if (PrivateUserDefault::getCurrentItemInfo_Id(slot) == row.item)
                    return "item " + std::to_string(row.item) + " saved in the item box and in the world (event bit " +
                           std::to_string(row.eventBit) + ")";
            }
        }
        return std::string();
    });
    registerInvariant("no save after the day's end", [] {
        HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
        // Friday's clear keeps its progress until the finale's button.
        if (!game || !game->getChildByTag(HelloWorld::kTagResult) || game->getStageIndex() == StageLayer::kFriday)
            return std::string();
        if (PrivateUserDefault::getCurrentStageIndex() != game->getStageIndex()) return std::string();
        return "day " + std::to_string(game->getStageIndex()) + " saved in progress under its result";
    });
    sw::runner::registerTouchCheck("no tap under a curtain", [](eng::Vec2 at) {
        StageLayer* stage = runningStage();
        const eng::Node* curtain = stage ? loweredCurtain(*stage) : nullptr;
        if (!curtain) return std::string();
        for (const sw::runner::TouchTarget& target :
             sw::runner::touchTargets(eng::Director::instance().getRunningScene())) {
            // A close-up's own layer swallows a touch and does nothing with it.
            if (!target.menuItem || !target.box.containsPoint(at) || !isBelow(target.node, stage)) continue;
            return "a tap at " + point(at) + " reaches the stage's target tag " + std::to_string(target.tag) +
                   " while its curtain (tag " + std::to_string(curtain->getTag()) + ") is at opacity " +
                   std::to_string(curtain->getOpacity());
        }
        return std::string();
    });
    sw::runner::registerFrameCheck("shoes at rest in their places",
                                   [shoes = ShoesAtRest()](double) mutable { return shoes.check(); });
    sw::runner::registerFrameCheck("a way forward", [stuck = 0.0](double seconds) mutable {
        stuck = hasWayForward() ? 0.0 : stuck + seconds;
        if (stuck < kStuckSeconds) return std::string();
        return "nothing to tap, no line and no overlay for " + std::to_string(static_cast<int>(stuck)) +
               " s of game time on screen '" + currentScreen() + "'";
    });
}
