// Pixel comparison of two RGBA frames of the same size: the largest
// difference in any colour channel, and where it is. Alpha is left out:
// a window's frame is opaque where the offscreen one may not be.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/RenderDevice.h"

namespace swtest {

struct FrameDifference {
    bool sameSize = false;
    int largest = 256;  // over every pixel and colour channel
    int x = -1, y = -1;  // a pixel where it is largest (origin top left)
    std::string describe() const
    {
        if (!sameSize) return "the frames differ in size";
        return "largest channel difference " + std::to_string(largest) + " at " + std::to_string(x) + "," +
               std::to_string(y);
    }
};

inline FrameDifference compareFrames(const eng::Image& a, const eng::Image& b)
{
    FrameDifference result;
    const std::size_t bytes = static_cast<std::size_t>(a.width) * a.height * 4;
    result.sameSize = a.width == b.width && a.height == b.height && a.pixels.size() >= bytes &&
                      b.pixels.size() >= bytes && a.width > 0;
    if (!result.sameSize) return result;
    result.largest = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        if (i % 4 == 3) continue;
        const int d = std::abs(int(a.pixels[i]) - int(b.pixels[i]));
        if (d <= result.largest) continue;
        result.largest = d;
        result.x = static_cast<int>(i / 4 % static_cast<std::size_t>(a.width));
        result.y = static_cast<int>(i / 4 / static_cast<std::size_t>(a.width));
    }
    return result;
}

// Whether the pixel's colour channels are each within `tolerance` of `colour`.
inline bool nearColour(const eng::Image& image, int x, int y, eng::Color4B colour, int tolerance)
{
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return false;
    const uint8_t* p = image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    return std::abs(p[0] - colour.r) <= tolerance && std::abs(p[1] - colour.g) <= tolerance &&
           std::abs(p[2] - colour.b) <= tolerance;
}

}  // namespace swtest
