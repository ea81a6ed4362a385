// A picture cut into a 3 x 3 grid by an inner rectangle and stretched to its
// content size: the corners keep their size, the edges stretch along their
// length and the middle both ways. Window frames use it to grow to their
// text without blurring their borders.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

class NineSliceSprite : public Node {
public:
    // In every factory, `inner` is the stretchable middle in points of the
    // unstretched picture, origin at its top left (as measured in a picture
    // editor); an empty inner rectangle stands for the middle third.

    // A picture by name, file first then sheet frame; null when missing.
    static NineSliceSprite* create(const std::string& pictureName, const Rect& inner);
    // A sheet frame by name (a file of that name if no frame has it).
    static NineSliceSprite* createWithSpriteFrameName(const std::string& frameName, const Rect& inner);
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& inner);

    using Node::init;  // beside the base's init(), not hiding it
    bool init(SpriteFrame* frame, const Rect& inner);
    const char* getClassName() const override { return "NineSliceSprite"; }
    std::string getPictureName() const override { return frame_ ? frame_->getName() : ""; }

    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    Texture* shownTexture() const override { return frame_ ? frame_->getTexture() : nullptr; }
    // The picture's own size: the content size before any stretching.
    Size getOriginalSize() const { return frame_ ? frame_->getOriginalSize() : Size(); }
    const Rect& getInnerRect() const { return inner_; }
    void setInnerRect(const Rect& inner);
    // The size to stretch to; the same as setting the content size.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }

    // Up to nine quads of the frame's texture, one draw call; cells of no
    // area are left out. A size smaller than the corners shrinks them.
    void draw(RenderContext& context, const AffineTransform& world) override;

    NineSliceSprite() { anchorPoint_ = {0.5f, 0.5f}; }

private:
    RefPtr<SpriteFrame> frame_;
    Rect inner_;
};

}  // namespace eng
