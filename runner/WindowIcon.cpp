/*
 * Draws the icon pixel by pixel from formulas. The lengths are fractions of the side, so the shape
 * keeps its proportions at other sizes. Tile, handle, lens and rim are tested in that order and
 * the last one to cover a pixel's centre sets its colour, without blending.
 */
#include "runner/WindowIcon.h"

#include <algorithm>
#include <cmath>

namespace sw::runner {

namespace {
struct Rgba {
    uint8_t r, g, b, a;
};

// Distance from point p to the segment a-b.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    // The nearest point's place along the segment, held to 0..1 so that the handle gets round
    // ends. The two ends must differ, as their squared distance is the divisor.
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}
}  // namespace

eng::Image windowIcon(int size)
{
    constexpr Rgba kTile{28, 36, 72, 255}, kLens{150, 200, 235, 255}, kRim{235, 190, 90, 255},
        kHandle{120, 70, 40, 255};
    eng::Image icon;
    icon.width = icon.height = size;
    icon.pixels.resize(static_cast<std::size_t>(size) * size * 4);
    const float s = static_cast<float>(size);
    const float cx = 0.42f * s, cy = 0.42f * s, radius = 0.26f * s, rim = 0.07f * s;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // A tile with rounded corners.
            const float corner = 0.18f * s;
            // Zero outside the corner squares. At size 64 the corner is 11.52, so pixel (0, 0)
            // gets 11.02 both ways, a distance of about 15.6, and stays transparent.
            const float qx = std::max({corner - px, px - (s - corner), 0.0f});
            const float qy = std::max({corner - py, py - (s - corner), 0.0f});
            Rgba colour{0, 0, 0, 0};
            if (std::hypot(qx, qy) <= corner) colour = kTile;
            const float centre = std::hypot(px - cx, py - cy);
            if (segmentDistance(px, py, cx + 0.7f * radius, cy + 0.7f * radius, 0.84f * s, 0.84f * s) < 0.07f * s)
                colour = kHandle;
            // Tested after the handle, so the glass covers the handle's inner end.
            if (centre < radius - rim / 2) colour = kLens;
            else if (centre < radius + rim / 2) colour = kRim;
            uint8_t* out = &icon.pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            out[0] = colour.r;
            out[1] = colour.g;
            out[2] = colour.b;
            out[3] = colour.a;
        }
    }
    return icon;
}

}  // namespace sw::runner
