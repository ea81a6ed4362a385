// The game binary's application. The runner sits above the game, so the
// knowledge of which application is the game's lives here, not in src/; in
// a file of its own so that programs with an application of their own never
// pull it in.
#include <memory>

#include "app/GameApplication.h"
#include "runner/ApplicationFactory.h"

std::unique_ptr<eng::Application> createGameApplication()
{
    return std::make_unique<GameApplication>();
}
