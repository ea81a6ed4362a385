// The game binary: the runner with the game's application.
#include "app/GameApplication.h"
#include "desktop/GameApplicationFactory.h"
#include "desktop/GameInvariants.h"
#include "runner/Launcher.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    GameApplication::nameDataFolder();
    registerGameInvariants();
    return sw::runner::runCommandLine(args, createGameApplication);
}
