/*
 * Loads a picture with SDL_image, converts it to one four-byte format and copies it into an
 * eng::Image.
 */
#include "support/PictureReading.h"

#include <SDL_image.h>

#include <cstring>

namespace swtest {

eng::Image readWithSdlImage(const std::string& path)
{
    eng::Image image;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return image;
    // Named for a packed 32-bit value; in a little-endian machine's memory the bytes run R, G, B,
    // A.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    // Copied row by row, as the surface's pitch may exceed width * 4.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace swtest
