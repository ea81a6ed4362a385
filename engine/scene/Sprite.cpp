#include "engine/scene/Sprite.h"

#include <utility>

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

void Sprite::setDisplayFrame(SpriteFrame* frame)
{
    frame_ = frame;
    setContentSize(frame ? frame->getOriginalSize() : Size());
}

void Sprite::draw(RenderContext& context, const AffineTransform& world)
{
    if (!frame_ || !frame_->getTexture()) return;
    Texture* texture = frame_->getTexture();
    const Rect& px = frame_->getRectInPixels();
    Rect trimmed = frame_->getRect();
    Vec2 offset = frame_->getOffset();
    Size original = frame_->getOriginalSize();
    // The trimmed picture sits inside the original size, moved by the offset.
    float x = (original.width - trimmed.size.width) / 2 + offset.x;
    float y = (original.height - trimmed.size.height) / 2 + offset.y;
    if (flipX_) x = original.width - x - trimmed.size.width;
    if (flipY_) y = original.height - y - trimmed.size.height;

    const float tw = static_cast<float>(texture->getPixelWidth());
    const float th = static_cast<float>(texture->getPixelHeight());
    Quad quad = makeQuad(world, Rect(x, y, trimmed.size.width, trimmed.size.height), {0, 0}, {1, 1},
                         {color_.r, color_.g, color_.b, opacity_});
    // Texture corners for the sprite's bottom-left, bottom-right, top-left, top-right.
    Vec2 bl, br, tl, tr;
    if (frame_->isRotated()) {
        // Stored turned a quarter clockwise: the region is h wide and w tall.
        float left = px.origin.x / tw, top = px.origin.y / th;
        float right = (px.origin.x + px.size.height) / tw, bottom = (px.origin.y + px.size.width) / th;
        tl = {right, top};
        tr = {right, bottom};
        bl = {left, top};
        br = {left, bottom};
    } else {
        float left = px.origin.x / tw, top = px.origin.y / th;
        float right = (px.origin.x + px.size.width) / tw, bottom = (px.origin.y + px.size.height) / th;
        bl = {left, bottom};
        br = {right, bottom};
        tl = {left, top};
        tr = {right, top};
    }
    if (flipX_) {
        std::swap(bl, br);
        std::swap(tl, tr);
    }
    if (flipY_) {
        std::swap(bl, tl);
        std::swap(br, tr);
    }
    quad.uvs[0] = bl;
    quad.uvs[1] = br;
    quad.uvs[2] = tl;
    quad.uvs[3] = tr;
    context.drawQuad(texture->getId(), quad);
}

}  // namespace eng
