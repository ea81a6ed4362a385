/*
 * Builds sprites from a picture name, a frame or a texture, and turns the frame held into one
 * textured quad when drawn. The factories that take a source give null when it yields no frame,
 * and they meet in createWithSpriteFrame. A frame enters the sprite through setDisplayFrame, which
 * also sizes the node. Drawing takes the quad's corners from getPictureRect and its texture
 * coordinates from setFrameTexCoords; each applies the flips on its own, so the two must agree.
 */
#include "engine/scene/Sprite.h"

#include "engine/director/Director.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/Pictures.h"

namespace eng {

Sprite* Sprite::create(const std::string& pictureName)
{
    SpriteFrame* frame = Pictures::find(pictureName);
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName)
{
    SpriteFrame* frame = Pictures::findFrameFirst(frameName);
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame) return nullptr;
    return createAutoreleased<Sprite>(frame);
}

Sprite* Sprite::createWithTexture(Texture* texture)
{
    if (!texture) return nullptr;
    return createWithSpriteFrame(SpriteFrame::create(texture, texture->getName()));
}

Sprite* Sprite::create()
{
    return createAutoreleased<Sprite>();
}

bool Sprite::init(SpriteFrame* frame)
{
    setDisplayFrame(frame);
    return true;
}

// The content size is the untrimmed one, so frames trimmed differently can be swapped without the
// node's bounds changing, as long as their original sizes match.
void Sprite::setDisplayFrame(SpriteFrame* frame)
{
    frame_ = frame;
    // Given to a node after the last view change: part of the view shown.
    if (Texture* texture = getTexture()) texture->noteShown();
    setContentSize(frame ? frame->getOriginalSize() : Size());
}

Rect Sprite::getPictureRect() const
{
    if (!frame_) return {};
    Rect picture = framePictureRect(*frame_);
    Size original = frame_->getOriginalSize();
    // Mirrors the picture's place within the original size, since trimming may leave it off
    // centre: in an original width of 100, a picture from x 30 to 90 moves to 10 to 70.
    if (flipX_) picture.origin.x = original.width - picture.maxX();
    if (flipY_) picture.origin.y = original.height - picture.maxY();
    return picture;
}

void Sprite::draw(RenderContext& context, const AffineTransform& world)
{
    if (!frame_ || !frame_->getTexture()) return;
    Rect picture = getPictureRect();
    Quad quad = makeQuad(world, picture, {0, 0}, {1, 1}, {color_.r, color_.g, color_.b, opacity_});
    setFrameTexCoords(quad, *frame_, Rect(0, 0, picture.size.width, picture.size.height), flipX_, flipY_);
    context.drawQuad(frame_->getTexture()->getId(), quad);
}

Rect framePictureRect(const SpriteFrame& frame)
{
    Rect trimmed = frame.getRect();
    Vec2 offset = frame.getOffset();
    Size original = frame.getOriginalSize();
    // Centred in the original size, then moved by the offset.
    return {(original.width - trimmed.size.width) / 2 + offset.x, (original.height - trimmed.size.height) / 2 + offset.y,
            trimmed.size.width, trimmed.size.height};
}

void setFrameTexCoords(Quad& quad, const SpriteFrame& frame, const Rect& part, bool flipX, bool flipY)
{
    const Texture* texture = frame.getTexture();
    // The size divides below, so without a positive one the quad keeps the coordinates it came
    // with.
    if (!texture || texture->getPixelWidth() <= 0 || texture->getPixelHeight() <= 0) return;
    const float tw = static_cast<float>(texture->getPixelWidth());
    const float th = static_cast<float>(texture->getPixelHeight());
    const float scale = Director::instance().getContentScaleFactor();
    const Rect& px = frame.getRectInPixels();
    const Size picture = frame.getRect().size;

    // A point of the picture (points, y up) to its place in the texture.
    auto texCoord = [&](Vec2 point) -> Vec2 {
        if (flipX) point.x = picture.width - point.x;
        if (flipY) point.y = picture.height - point.y;
        Vec2 pixel = point * scale;
        // Stored turned a quarter clockwise: the picture's x runs down the
        // sheet and its y to the right.
        if (frame.isRotated()) return {(px.origin.x + pixel.y) / tw, (px.origin.y + pixel.x) / th};
        return {(px.origin.x + pixel.x) / tw, (px.origin.y + px.size.height - pixel.y) / th};
    };
    // Bottom left, bottom right, top left, top right. An upright frame of 40 x 30 pixels at (10,
    // 20), shown whole and unflipped, has its bottom left at pixel (10, 50) and its top right at
    // (50, 20).
    quad.uvs[0] = texCoord({part.minX(), part.minY()});
    quad.uvs[1] = texCoord({part.maxX(), part.minY()});
    quad.uvs[2] = texCoord({part.minX(), part.maxY()});
    quad.uvs[3] = texCoord({part.maxX(), part.maxY()});
}

}  // namespace eng
