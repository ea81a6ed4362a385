// Layout rows: one row of a scene or close-up table (an object sprite or a
// hot spot), written like the tables the stages are designed with:
//
//   using namespace layout;
//   constexpr LayoutRow kRows[] = {
//       {.tag = 102, .kind = S, .picture = {1, 2, 0}, .at = L(123, -282.5), .scale = 0.334},
//       {.tag = 1, .kind = V, .at = R(-91.5, -220), .size = {80, 115}},
//       {.tag = 6, .kind = I, .picture = {1, 3, 0}, .at = L(0, -178), .shown = false},
//       {.tag = 52, .kind = B, .at = L(170, -238), .shown = false, .blink = {0.1, 0.2, false}},
//   };
//
// Positions hang from the top edge of the window (L: top-left corner,
// R: top-right corner, C: top centre; dy negative downwards), so layouts
// stay attached to the top on tall screens. The StageLayer builders turn
// rows into nodes (StageLayer.h).
#pragma once

#include "engine/base/Geometry.h"

// What a row builds.
enum class RowKind {
    Sprite,     // an object picture in the layer
    Image,      // a hot spot showing its picture
    Invisible,  // a transparent hot spot of a given size
    Blink,      // a hot spot showing a blinking light
};

enum class TopCorner { Left, Right, Centre };

// A point given as an offset from a corner at the top of the window.
struct TopOffset {
    TopCorner corner = TopCorner::Left;
    float dx = 0;
    float dy = 0;

    constexpr eng::Point resolve(eng::Size window) const
    {
        float x = corner == TopCorner::Left ? 0 : corner == TopCorner::Right ? window.width : window.width / 2;
        return {x + dx, window.height + dy};
    }
};

// A picture: the stage picture (group, item, variant[, suffix]) of the
// current day (StageLayer::getFileName), or a fixed picture name.
struct PictureRef {
    int group = 0;
    int item = 0;
    int variant = 0;
    const char* suffix = nullptr;
    const char* file = nullptr;

    constexpr bool isSet() const { return file != nullptr || group > 0; }
};

// Timing of a blinking light (StageLayer::createBlinkSprite).
struct BlinkTiming {
    float frameDelay = 0.1f;
    float pause = 0.2f;
    bool fadeInFirst = false;
};

struct LayoutRow {
    int tag = 0;
    RowKind kind = RowKind::Sprite;
    PictureRef picture{};
    TopOffset at{};
    float scale = 1.0f;
    eng::Size size{};               // invisible hot spots
    eng::Vec2 anchor{0.5f, 0.5f};
    bool shown = true;
    BlinkTiming blink{};            // blinking hot spots
    float iPadDy = 0;               // moved up by this much on the iPad target
};

namespace layout {

constexpr RowKind S = RowKind::Sprite;
constexpr RowKind I = RowKind::Image;
constexpr RowKind V = RowKind::Invisible;
constexpr RowKind B = RowKind::Blink;

constexpr TopOffset L(float dx, float dy) { return {TopCorner::Left, dx, dy}; }
constexpr TopOffset R(float dx, float dy) { return {TopCorner::Right, dx, dy}; }
constexpr TopOffset C(float dx, float dy) { return {TopCorner::Centre, dx, dy}; }

}  // namespace layout
