// A node that shows one sprite frame, tinted by its colour and opacity.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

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

    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }

    void draw(RenderContext& context, const AffineTransform& world) override;

    Sprite() { anchorPoint_ = {0.5f, 0.5f}; }

private:
    RefPtr<SpriteFrame> frame_;
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace eng
