// A node that shows one sprite frame, tinted by its colour and opacity.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

struct Quad;

// Sets the texture coordinates of `quad` to those of `part`, a rectangle of
// the frame's trimmed picture in points (origin at its bottom left, y up),
// mirrored when flipped. Frames stored rotated in their sheet are handled,
// so widgets that show part of a frame need not know how sheets are packed.
void setFrameTexCoords(Quad& quad, const SpriteFrame& frame, const Rect& part, bool flipX, bool flipY);
// Where the frame's trimmed picture sits inside its original size (points).
Rect framePictureRect(const SpriteFrame& frame);

class Sprite : public Node {
public:
    // A picture by name, file first then sheet frame; null when missing.
    static Sprite* create(const std::string& pictureName);
    // A sheet frame by name (a file of that name if no frame has it).
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture* texture);
    // Shows nothing until given a frame.
    static Sprite* create();

    bool init() override { return true; }
    bool init(SpriteFrame* frame);
    const char* getClassName() const override { return "Sprite"; }
    std::string getPictureName() const override { return frame_ ? frame_->getName() : ""; }

    void setDisplayFrame(SpriteFrame* frame);
    SpriteFrame* displayFrame() const { return frame_.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame_.get() == frame; }
    Texture* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }
    Texture* shownTexture() const override { return getTexture(); }

    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }

    // Where the frame's trimmed picture sits inside the content size
    // (after flips); empty without a frame.
    Rect getPictureRect() const;

    void draw(RenderContext& context, const AffineTransform& world) override;

    Sprite() { anchorPoint_ = {0.5f, 0.5f}; }

private:
    RefPtr<SpriteFrame> frame_;
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace eng
