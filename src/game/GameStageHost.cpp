/*
 * Passes a stage's requests on to the game scene and its game layer, looking both up at each call,
 * so a request made without them does nothing or yields -1 or null.
 */
#include "game/GameStageHost.h"

#include "game/GameLayer.h"
#include "game/HelloWorld.h"

GameLayer* GameStageHost::gameLayer() const
{
    HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
    GameLayer* running = game ? game->getGameLayer() : nullptr;
    // With an owner, only that layer counts: while the scene runs another or has none yet, the
    // result is null, and a save or day end asked for by the old stage is dropped.
    return !owner_ || running == owner_ ? running : nullptr;
}

int GameStageHost::getStageIndex() const
{
    // The day is the game scene's even while its game layer is being built.
    HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
    return game ? game->getStageIndex() : -1;
}

ItemLayer* GameStageHost::getItemLayer() const
{
    GameLayer* layer = gameLayer();
    return layer ? layer->getItemLayer() : nullptr;
}

void GameStageHost::saveStageData()
{
    if (GameLayer* layer = gameLayer()) layer->saveStageData();
}

void GameStageHost::tutorial(TutorialLayerDelegate* delegate)
{
    if (HelloWorld* game = HelloWorld::sharedHelloWorldLayer()) game->tutorial(delegate);
}

void GameStageHost::tutorial2(TutorialLayerDelegate* delegate)
{
    if (HelloWorld* game = HelloWorld::sharedHelloWorldLayer()) game->tutorial2(delegate);
}

void GameStageHost::gameEnd()
{
    if (GameLayer* layer = gameLayer()) layer->gameEnd();
}

void GameStageHost::gameFinish()
{
    if (HelloWorld* game = HelloWorld::sharedHelloWorldLayer()) game->gameFinish();
}

StageHost& sharedGameHost()
{
    // Without an owner it follows whichever game layer is running.
    static GameStageHost host(nullptr);
    return host;
}
