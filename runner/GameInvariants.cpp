// The game's invariants for the monkey (runner/Invariants.h): checked
// after every monkey event in a headless run of the game binary.
#include <cstring>
#include <string>

#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/scene/Node.h"
#include "game/GameLayer.h"
#include "game/HelloWorld.h"
#include "runner/Invariants.h"
#include "runner/GameInvariants.h"
#include "save/PrivateUserDefault.h"
#include "stage/DialLockStageLayer.h"
#include "stage/StageLayer.h"

namespace {

// Nodes below `node` (itself included) for which `match` holds.
template <class Match>
int countNodes(const eng::Node* node, const Match& match)
{
    // Lets callers pass a missing scene, which simply counts as no nodes.
    if (!node) return 0;
    int count = match(node) ? 1 : 0;
    for (const eng::Node* child : node->getChildren()) count += countNodes(child, match);
    return count;
}

// What is on the stage: the running scene, or both scenes of a transition.
template <class Match>
int countRunning(const Match& match)
{
    // During a transition the running scene is the TransitionScene itself, so the two scenes it
    // joins are fetched from it and their counts added.
    const eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (const auto* fade = dynamic_cast<const eng::TransitionScene*>(scene))
        return countNodes(fade->getInScene(), match) + countNodes(fade->getOutScene(), match);
    return countNodes(scene, match);
}

// Compares the name the node reports, so the class's header is not needed here. Unlike a
// dynamic_cast it does not match a subclass that reports a name of its own.
bool isA(const eng::Node* node, const char* className)
{
    return std::strcmp(node->getClassName(), className) == 0;
}

// An empty string means that the invariant holds, any other text is the complaint: a count of 2
// gives "2 close-ups at once".
std::string atMostOne(const char* what, int count)
{
    return count <= 1 ? "" : std::to_string(count) + " " + what + " at once";
}

// The screens the monkey tells apart, the topmost first: a screen is on
// when a node of its class is on the stage, when the game scene has a child
// of its tag, or when the open close-up holds a node of its tag.
struct ScreenRow {
    // Selects which of the fields below isOn reads: className for Class, tag for the other two.
    enum class Where { Class, GameChild, CloseUp };
    const char* name;
    Where where;
    const char* className = nullptr;
    int tag = 0;  // for CloseUp, 0 is any close-up
};
using Where = ScreenRow::Where;
// currentScreen takes the first row that is on, so order matters. With the tablet open, the rows
// "tablet" and "close-up" both hold; the close-up row without a tag must stay behind the two with
// one, or they would never be reported.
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

// Null as soon as one link of the chain is missing: the game scene, its game layer, the stage, or
// a node in the close-up slot.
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
            // Goes by the shared game scene pointer, not by the running scene as the Class rows
            // do.
            HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
            return game && game->getChildByTag(row.tag);
        }
        case Where::CloseUp: {
            const eng::Node* closeUp = openCloseUp();
            // The count includes the close-up node itself, so its own tag can match as well as
            // that of a node within it.
            return closeUp && (row.tag == 0 || countNodes(closeUp, [&row](const eng::Node* node) {
                                                   return node->getTag() == row.tag;
                                               }) > 0);
        }
    }
    return false;
}

// Both scenes of a transition are searched, so a fade from the title to the game already reads
// "play", which stands before "title" in the table. "transition" is left for a fade in which no
// row is on.
std::string currentScreen()
{
    for (const ScreenRow& row : kScreens)
        if (isOn(row)) return row.name;
    return dynamic_cast<const eng::TransitionScene*>(eng::Director::instance().getRunningScene()) ? "transition"
                                                                                                   : "other";
}

}  // namespace

// The checks run later, after this function has returned, so the lambdas capture nothing from it
// and read the game's state anew each time.
void registerGameInvariants()
{
    sw::runner::setScreenNamer(currentScreen);
    using sw::runner::registerInvariant;
    registerInvariant("one close-up", [] {
        // A close-up lives in the stage's close-up slot.
        const int closeUps = countRunning([](const eng::Node* node) {
            // The parent is tested too, so that a node elsewhere with the same tag number is not
            // counted. Scenes of a transition count together: one close-up in each makes 2 and
            // breaks the invariant.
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
        // The two tests look at different scenes. A null pointer is wrong only if the current
        // scene holds a game scene, while a set pointer may belong to either side of a transition.
        // The messages are wrapped in std::string because a lambda's returns must agree on one
        // type when none is declared.
        if (!shared && countNodes(current, isGame) > 0) return std::string("null while a game scene runs");
        // `shared` is only compared with the nodes found on the stage, never followed, so a
        // pointer to a node that has left is reported and not read.
        if (shared && countRunning([shared](const eng::Node* node) { return node == shared; }) == 0)
            return std::string("set while no game scene runs");
        return std::string();
    });
    registerInvariant("saved stage readable", [] {
        const int day = PrivateUserDefault::getCurrentStageIndex();
        // A day of -1 passes as well as 0 to kFriday.
        if (day < -1 || day > StageLayer::kFriday) return "saved day " + std::to_string(day);
        const int items = PrivateUserDefault::getCurrentItemCount();
        // Checked before the loop, which relies on the count: with 3 items it reads slots 0, 1 and
        // 2, and the first negative id ends the check with that slot's number.
        if (items < 0 || items > 5) return "saved item count " + std::to_string(items);
        for (int slot = 0; slot < items; ++slot) {
            if (PrivateUserDefault::getCurrentItemInfo_Id(slot) < 0) return "item slot " + std::to_string(slot);
        }
        return std::string();
    });
}
