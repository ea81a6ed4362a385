// The game binary's application object. Defined in GameApplicationFactory.cpp,
// which a program links only when it asks for it, so tests can run the
// runner with an application of their own.
#pragma once

#include <memory>

#include "engine/platform/Application.h"

std::unique_ptr<eng::Application> createGameApplication();
