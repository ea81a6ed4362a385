// Points, sizes, rectangles, colours and the 2D affine transform of nodes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Compares the floats exactly, so two positions reached by different sums may differ slightly
    // and not be equal.
    constexpr bool operator==(const Vec2&) const = default;
};
using Point = Vec2;

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

// origin is the corner with the smallest x and y, which holds only while width and height are not
// negative.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width / 2; }
    float midY() const { return origin.y + size.height / 2; }
    // All four edges belong to the rectangle, so a point on the border shared by two neighbours is
    // inside both.
    bool containsPoint(Vec2 p) const { return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY(); }
    bool intersects(const Rect& o) const
    {
        // Tests for a gap on either axis. Touching edges count as intersecting: x from 0 to 10
        // meets x from 10 to 20.
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};

struct Color4B {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

// Row-major 2x3 affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // The defaults form the identity, which leaves points as they are.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this after other: first other, then this.
    AffineTransform concat(const AffineTransform& parent) const
    {
        // The result equals parent.apply(apply(p)). With a shift by (5, 0) here and a parent that
        // scales by 2, (1, 0) becomes (6, 0) and then (12, 0).
        return {a * parent.a + b * parent.c, a * parent.b + b * parent.d,
                c * parent.a + d * parent.c, c * parent.b + d * parent.d,
                tx * parent.a + ty * parent.c + parent.tx, tx * parent.b + ty * parent.d + parent.ty};
    }
    AffineTransform inverse() const
    {
        float det = a * d - b * c;
        // A zero determinant, as from a scale of 0, means the plane was flattened and has no
        // inverse; the identity is returned instead.
        if (det == 0) return {};
        float inv = 1.0f / det;
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
    Rect applyToRect(const Rect& r) const
    {
        // All four corners are needed, since a rotation can make any of them the outermost. A
        // quarter turn with b = 1 and c = -1 takes the rectangle (0, 0, 4, 2) to (-2, 0, 2, 4).
        Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                     apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
        // Begins with a real corner and not with zero, which would stretch the box to the origin.
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (auto& q : p) {
            x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

}  // namespace eng
