// The one thing the runner needs from the game: its application object.
// The game's start-up code defines this; the runner's library never does,
// so tests can run the runner with an application of their own.
#pragma once

#include <memory>

#include "engine/platform/Application.h"

std::unique_ptr<eng::Application> createGameApplication();
