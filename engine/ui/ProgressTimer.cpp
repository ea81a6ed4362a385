/*
 * Draws a sprite's frame cut down to the part that the percentage uncovers. The setters clamp
 * their values, visibleRect() turns them into a rectangle in content points, and draw() applies
 * that one rectangle to both the quad and its texture coordinates, so the picture is cropped and
 * not squeezed. The sprite is held but not added as a child; it supplies the frame, tint, opacity
 * and flips at draw time.
 */
#include "engine/ui/ProgressTimer.h"

#include <algorithm>

#include "engine/render/RenderContext.h"

namespace eng {

namespace {

// One axis of the visible part: [start, start + extent] in 0..1, where the
// extent follows the percentage as far as the rate says and the start keeps
// the midpoint where it is.
struct Span {
    float start, extent;
};

Span visibleSpan(float fraction, float midpoint, float rate)
{
    // Rate 0 gives extent 1 and start 0, the full axis at any percentage. At rate 1, fraction 0.25
    // and midpoint 0.5, the span starts at 0.375 and is 0.25 long; with midpoint 1 it starts at
    // 0.75, so the far end stays fixed.
    float extent = (1 - rate) + rate * fraction;
    return {midpoint * (1 - extent), extent};
}

Vec2 clamp01(Vec2 v)
{
    return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)};
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite)
{
    if (!sprite) return nullptr;
    return createAutoreleased<ProgressTimer>(sprite);
}

bool ProgressTimer::init(Sprite* sprite)
{
    if (!sprite) return false;
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite)
{
    sprite_ = sprite;
    // The size is copied here; if the sprite's size changes later, this node keeps the old one
    // until it is set again.
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage)
{
    percentage_ = std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(Vec2 midpoint)
{
    midpoint_ = clamp01(midpoint);
}

void ProgressTimer::setBarChangeRate(Vec2 rate)
{
    barChangeRate_ = clamp01(rate);
}

Rect ProgressTimer::visibleRect() const
{
    float fraction = percentage_ / 100;
    Span x = visibleSpan(fraction, midpoint_.x, barChangeRate_.x);
    Span y = visibleSpan(fraction, midpoint_.y, barChangeRate_.y);
    return {x.start * contentSize_.width, y.start * contentSize_.height, x.extent * contentSize_.width,
            y.extent * contentSize_.height};
}

void ProgressTimer::draw(RenderContext& context, const AffineTransform& world)
{
    SpriteFrame* frame = sprite_ ? sprite_->displayFrame() : nullptr;
    if (!frame || !frame->getTexture()) return;
    const Rect visible = visibleRect();
    const Rect picture = sprite_->getPictureRect();
    float left = std::max(visible.minX(), picture.minX()), right = std::min(visible.maxX(), picture.maxX());
    float bottom = std::max(visible.minY(), picture.minY()), top = std::min(visible.maxY(), picture.maxY());
    // Also covers 0 percent on an axis with rate 1, where the visible part has no area.
    if (right <= left || top <= bottom) return;

    const Color3B& tint = sprite_->getColor();
    auto alpha = static_cast<uint8_t>(sprite_->getOpacity() * opacity_ / 255);
    Quad quad = makeQuad(world, Rect(left, bottom, right - left, top - bottom), {0, 0}, {1, 1},
                         {tint.r, tint.g, tint.b, alpha});
    // The frame may cover only part of the content, so the cut is measured from the picture's own
    // corner.
    setFrameTexCoords(quad, *frame, Rect(left - picture.minX(), bottom - picture.minY(), right - left, top - bottom),
                      sprite_->isFlipX(), sprite_->isFlipY());
    context.drawQuad(frame->getTexture()->getId(), quad);
}

}  // namespace eng
