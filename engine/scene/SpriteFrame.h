// A rectangle of a texture that a sprite shows: a whole picture file or a
// frame of a sprite sheet (possibly rotated and trimmed).
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Texture.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    // rect: pixels of the texture (unrotated size); offset: pixels, y up,
    // of the trimmed rect's centre from the original's centre.
    static SpriteFrame* create(Texture* texture, const Rect& rectInPixels, bool rotated, Vec2 offsetInPixels,
                               Size originalSizeInPixels, std::string name);
    // The whole texture.
    static SpriteFrame* create(Texture* texture, std::string name);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRectInPixels() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 getOffsetInPixels() const { return offset_; }
    Size getOriginalSizeInPixels() const { return originalSize_; }
    // In points.
    Size getOriginalSize() const;
    Rect getRect() const;
    Vec2 getOffset() const;
    const std::string& getName() const { return name_; }

private:
    SpriteFrame() = default;
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

}  // namespace eng
