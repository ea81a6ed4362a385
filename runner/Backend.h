// Chooses and opens the machine the game runs on: a window when there is a
// display and one was not declined, else the headless backend.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/Platform.h"

namespace sw::runner {

struct Backend {
    std::unique_ptr<eng::Platform> platform;
    // Moves the virtual clock on; set only for the headless backend.
    std::function<void(double)> advanceClock;
    // The renderer SDL picked ("opengl", "opengles2", "software", ...).
    std::string rendererName;
};

// Whether the environment names a display (X11 or Wayland).
bool hasDisplay();

// A window of width x height pixels unless `headless`, there is no
// display, or the window cannot be opened; `note` then says why the
// backend is headless ("" when it was asked for).
Backend openBackend(bool headless, int width, int height, std::string& note);

// Shows a start-up error in a message box on the display; nothing without one.
void showStartupError(const std::string& line);

}  // namespace sw::runner
