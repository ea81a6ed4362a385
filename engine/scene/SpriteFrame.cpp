/*
 * Makes sprite frames whose measurements are stored in texture pixels, and converts them to points
 * on each call with the Director's content scale factor, so a change of that factor needs no
 * update here.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/director/Director.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rectInPixels, bool rotated, Vec2 offsetInPixels,
                                 Size originalSizeInPixels, std::string name)
{
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    frame->rect_ = rectInPixels;
    frame->rotated_ = rotated;
    frame->offset_ = offsetInPixels;
    frame->originalSize_ = originalSizeInPixels;
    frame->name_ = std::move(name);
    // A caller that keeps the frame must hold its own reference, as Sprite and SpriteFrameCache do
    // with RefPtr.
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(Texture* texture, std::string name)
{
    float w = static_cast<float>(texture->getPixelWidth());
    float h = static_cast<float>(texture->getPixelHeight());
    // With no offset and an original size equal to the rect, the picture fills the sprite's whole
    // content size.
    return create(texture, Rect(0, 0, w, h), false, {}, {w, h}, std::move(name));
}

Size SpriteFrame::getOriginalSize() const
{
    float scale = Director::instance().getContentScaleFactor();
    return {originalSize_.width / scale, originalSize_.height / scale};
}

Rect SpriteFrame::getRect() const
{
    float scale = Director::instance().getContentScaleFactor();
    return {rect_.origin.x / scale, rect_.origin.y / scale, rect_.size.width / scale, rect_.size.height / scale};
}

Vec2 SpriteFrame::getOffset() const
{
    float scale = Director::instance().getContentScaleFactor();
    return {offset_.x / scale, offset_.y / scale};
}

}  // namespace eng
