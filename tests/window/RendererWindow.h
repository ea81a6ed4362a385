// A window of the tests' size on the SDL renderer a test is run for.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "backends/sdl/SdlWindowPlatform.h"

namespace swtest {

// Opens `window` on `renderer`; the test stops when there is no display,
// no window opens or SDL picks another renderer.
inline void openOnRenderer(const char* renderer, int width, int height, const char* title,
                           std::unique_ptr<sw::backends::SdlWindowPlatform>& window)
{
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under a display: tests/window/run-with-display.sh";
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, renderer);
    window = sw::backends::SdlWindowPlatform::create(width, height, title);
    ASSERT_TRUE(window) << "no window";
    ASSERT_EQ(window->rendererName(), renderer) << "SDL picked another renderer";
}

}  // namespace swtest
