// A picture file read by SDL_image (libpng for PNG), the reference the
// game's own decoder and screenshot writer are checked against.
#pragma once

#include <string>

#include "engine/platform/ImageDecoder.h"

namespace swtest {

// RGBA bytes in memory order, rows packed; empty when unreadable.
eng::Image readWithSdlImage(const std::string& path);
// The same through libpng itself, as SDL_image asks it; for the pictures
// SDL_image hands over lossily (grey with a transparent colour comes as
// RGB565 with a colour key).
eng::Image readWithLibpng(const std::string& path);

}  // namespace swtest
