// Small helpers of the backend tests: pictures and sounds written into a
// scratch folder (support/ScratchDirectory.h) put on the search paths, and
// measurements of the ink in an RGBA picture.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "engine/platform/RenderDevice.h"
#include "engine/storage/FileUtils.h"
#include "support/ScratchDirectory.h"

namespace swtest {

// Puts a folder first on the search paths for the life of the object.
class SearchPathGuard {
public:
    explicit SearchPathGuard(const std::string& folder) : saved_(eng::FileUtils::instance().searchPaths())
    {
        std::vector<std::string> paths{folder};
        paths.insert(paths.end(), saved_.begin(), saved_.end());
        eng::FileUtils::instance().setSearchPaths(paths);
    }
    ~SearchPathGuard() { eng::FileUtils::instance().setSearchPaths(saved_); }

private:
    std::vector<std::string> saved_;
};

// A w x h PNG of one opaque colour.
inline bool writePng(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, r, g, b, 255));
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

// A mono 16-bit WAV of a 440 Hz tone.
inline bool writeWav(const std::string& path, double seconds = 0.5, int rate = 22050)
{
    const auto samples = static_cast<uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * i / rate))));
    return static_cast<bool>(out);
}

inline const uint8_t* pixel(const eng::Image& image, int x, int y)
{
    return image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
}

// The box around every pixel with some alpha; empty() when there is none.
struct InkBounds {
    int minX = 0, minY = 0, maxX = -1, maxY = -1;
    bool empty() const { return maxX < minX; }
    int width() const { return maxX - minX + 1; }
    int height() const { return maxY - minY + 1; }
};

inline InkBounds inkBounds(const eng::Image& image)
{
    InkBounds bounds{image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (pixel(image, x, y)[3] == 0) continue;
            bounds.minX = std::min(bounds.minX, x);
            bounds.maxX = std::max(bounds.maxX, x);
            bounds.minY = std::min(bounds.minY, y);
            bounds.maxY = std::max(bounds.maxY, y);
        }
    }
    return bounds.maxX < 0 ? InkBounds{} : bounds;
}

// Bands of rows with ink separated by rows without: the lines of text.
inline int inkRowBands(const eng::Image& image)
{
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < image.height; ++y) {
        bool ink = false;
        for (int x = 0; x < image.width && !ink; ++x) ink = pixel(image, x, y)[3] != 0;
        if (ink && !inBand) ++bands;
        inBand = ink;
    }
    return bands;
}

}  // namespace swtest
