// The game binary's application. The runner knows no game, so the
// knowledge of which application is the game's lives here, not in src/ or
// runner/.
#include <memory>

#include "app/GameApplication.h"
#include "desktop/GameApplicationFactory.h"

std::unique_ptr<eng::Application> createGameApplication()
{
    return std::make_unique<GameApplication>();
}
