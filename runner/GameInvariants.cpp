// The game's invariants for the monkey (runner/Invariants.h): checked
// after every monkey event in a headless run of the game binary.
#include <cstring>
#include <string>

#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/scene/Node.h"
#include "game/HelloWorld.h"
#include "runner/Invariants.h"
#include "runner/GameInvariants.h"
#include "save/PrivateUserDefault.h"
#include "stage/StageLayer.h"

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

}  // namespace

void registerGameInvariants()
{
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
}
