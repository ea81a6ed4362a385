// The game binary's application object, for the game binary and the tests
// and benchmarks that start the real game. The runner takes its
// application as a parameter, so tests run it with applications of their own.
#pragma once

#include <memory>

#include "engine/platform/Application.h"

std::unique_ptr<eng::Application> createGameApplication();
