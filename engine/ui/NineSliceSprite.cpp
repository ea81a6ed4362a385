#include "engine/ui/NineSliceSprite.h"

#include <algorithm>
#include <array>

#include "engine/render/RenderContext.h"
#include "engine/scene/Pictures.h"
#include "engine/scene/Sprite.h"

namespace eng {

namespace {

using Grid = std::array<float, 4>;  // the four cut lines along one axis

// Cut lines of the picture: 0, the two borders of the middle, the length.
Grid sourceGrid(float length, float innerStart, float innerLength)
{
    float start = std::clamp(innerStart, 0.0f, length);
    float end = std::clamp(innerStart + innerLength, start, length);
    return {0, start, end, length};
}

// The same cells laid over `length`: the borders keep their size unless
// they do not fit, then they shrink in proportion and the middle vanishes.
Grid targetGrid(const Grid& source, float length)
{
    float head = source[1];
    float tail = source[3] - source[2];
    if (head + tail > length) {
        float shrink = head + tail > 0 ? length / (head + tail) : 0;
        return {0, head * shrink, head * shrink, length};
    }
    return {0, head, length - tail, length};
}

// Where a coordinate inside source cell `cell` lands in the target cell.
float mapInto(float value, const Grid& source, const Grid& target, int cell)
{
    return target[cell] + (value - source[cell]) * (target[cell + 1] - target[cell]) / (source[cell + 1] - source[cell]);
}

}  // namespace

NineSliceSprite* NineSliceSprite::create(const std::string& pictureName, const Rect& inner)
{
    return createWithSpriteFrame(Pictures::find(pictureName), inner);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& frameName, const Rect& inner)
{
    return createWithSpriteFrame(Pictures::findFrameFirst(frameName), inner);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& inner)
{
    if (!frame) return nullptr;
    return createAutoreleased<NineSliceSprite>(frame, inner);
}

bool NineSliceSprite::init(SpriteFrame* frame, const Rect& inner)
{
    if (!frame) return false;
    frame_ = frame;
    setInnerRect(inner);
    setContentSize(frame->getOriginalSize());
    return true;
}

void NineSliceSprite::setInnerRect(const Rect& inner)
{
    inner_ = inner;
    if (inner_.size.width <= 0 || inner_.size.height <= 0) {
        Size original = getOriginalSize();
        inner_ = Rect(original.width / 3, original.height / 3, original.width / 3, original.height / 3);
    }
}

void NineSliceSprite::draw(RenderContext& context, const AffineTransform& world)
{
    if (!frame_ || !frame_->getTexture()) return;
    const Size original = frame_->getOriginalSize();
    // The inner rectangle is measured from the top; the grid runs upwards.
    const Grid sourceX = sourceGrid(original.width, inner_.minX(), inner_.size.width);
    const Grid sourceY = sourceGrid(original.height, original.height - inner_.maxY(), inner_.size.height);
    const Grid targetX = targetGrid(sourceX, contentSize_.width);
    const Grid targetY = targetGrid(sourceY, contentSize_.height);
    // A trimmed frame covers only part of its original size.
    const Rect picture = framePictureRect(*frame_);
    const Color4B color{color_.r, color_.g, color_.b, opacity_};
    const TextureId texture = frame_->getTexture()->getId();

    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            float x0 = std::max(sourceX[column], picture.minX());
            float x1 = std::min(sourceX[column + 1], picture.maxX());
            float y0 = std::max(sourceY[row], picture.minY());
            float y1 = std::min(sourceY[row + 1], picture.maxY());
            if (x1 <= x0 || y1 <= y0) continue;
            float left = mapInto(x0, sourceX, targetX, column), right = mapInto(x1, sourceX, targetX, column);
            float bottom = mapInto(y0, sourceY, targetY, row), top = mapInto(y1, sourceY, targetY, row);
            if (right <= left || top <= bottom) continue;
            Rect target(left, bottom, right - left, top - bottom);
            Quad quad = makeQuad(world, target, {0, 0}, {1, 1}, color);
            setFrameTexCoords(quad, *frame_, Rect(x0 - picture.minX(), y0 - picture.minY(), x1 - x0, y1 - y0), false,
                              false);
            context.drawQuad(texture, quad);
        }
    }
}

}  // namespace eng
