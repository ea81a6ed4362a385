/*
 * Answers questions about the running game by reading the live scene tree afresh on each call,
 * keeping no state between calls. The screen name and the smoke count come from recursive walks
 * down from the director's running scene, where a hidden node cuts off its whole subtree. The
 * Monday check starts from the shared HelloWorld instead, so it must also confirm that this
 * layer's parent is the running scene.
 */
#include "benchmarks/figures/game/GameProbe.h"

#include <cstring>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/ui/ParticleSmoke.h"
#include "game/GameLayer.h"
#include "game/HelloWorld.h"
#include "item/ItemLayer.h"
#include "stage/StageLayer.h"

namespace swbench {

namespace {
bool isGameLayerClass(const char* name)
{
    const std::size_t length = std::strlen(name);
    // The length test keeps the pointer inside the string: "ItemLayer" has 9 characters, so the
    // comparison starts at index 4. A bare "Layer" is rejected.
    const bool layerName = length > 5 && std::strcmp(name + length - 5, "Layer") == 0;
    // The engine's own layers say nothing about the screen.
    const bool engineLayer = std::strcmp(name, "LayerColor") == 0 || std::strcmp(name, "LayerGradient") == 0;
    return (layerName && !engineLayer) || std::strcmp(name, "HelloWorld") == 0;
}

// Adds a parent before its children, which gives the outermost-first order. The recursion shares
// one vector, so a class repeated anywhere in the tree keeps only its first place.
void collect(const eng::Node* node, std::vector<std::string>& names)
{
    if (!node->isVisible()) return;
    const char* name = node->getClassName();
    if (isGameLayerClass(name)) {
        bool seen = false;
        for (const std::string& known : names) seen = seen || known == name;
        if (!seen) names.emplace_back(name);
    }
    for (const eng::Node* child : node->getChildren()) collect(child, names);
}

// Takes a node from the middle of the tree, so hidden ancestors must count too; null means not
// shown.
bool shown(const eng::Node* node)
{
    return node && node->isVisibleInTree();
}

std::size_t smokeBelow(const eng::Node* node)
{
    if (!node->isVisible()) return 0;
    std::size_t particles = 0;
    if (const auto* smoke = dynamic_cast<const eng::ParticleSmoke*>(node)) particles += smoke->getParticleCount();
    for (const eng::Node* child : node->getChildren()) particles += smokeBelow(child);
    return particles;
}
}  // namespace

std::size_t smokeParticlesShown()
{
    const eng::Node* scene = eng::Director::instance().getRunningScene();
    return scene ? smokeBelow(scene) : 0;
}

std::string describeScreen()
{
    const eng::Node* scene = eng::Director::instance().getRunningScene();
    if (!scene) return "(no scene)";
    std::vector<std::string> names;
    collect(scene, names);
    // With no game layer visible, the scene's own class name stands in, as for a plain transition.
    if (names.empty()) return scene->getClassName();
    std::string key;
    for (const std::string& name : names) {
        if (!key.empty()) key += '>';
        key += name;
    }
    return key;
}

GameLayer* runningGameLayer()
{
    HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
    return game ? game->getGameLayer() : nullptr;
}

bool isMondayCloseUpOverItemBar()
{
    HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
    if (!game || game->getStageIndex() != StageLayer::kMonday) return false;
    // During a fade the running scene is the transition, not the game's.
    if (game->getParent() != eng::Director::instance().getRunningScene()) return false;
    GameLayer* layer = game->getGameLayer();
    StageLayer* stage = layer ? layer->getStageLayer() : nullptr;
    ItemLayer* items = layer ? layer->getItemLayer() : nullptr;
    return stage && items && shown(stage->getChildByTag(StageLayer::kPickUpTag)) &&
           shown(items->getChildByTag(ItemLayer::kTagItemBox));
}

int quadsThisFrame()
{
    return static_cast<int>(eng::Director::instance().drawFrame(nullptr).quads);
}

}  // namespace swbench
