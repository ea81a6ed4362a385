// The runner with the test game, for tests that start a real process.
#include "TestGame.h"
#include "runner/Launcher.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return sw::runner::runCommandLine(args, runnertest::makeTestGame);
}
