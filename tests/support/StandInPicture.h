// Pictures for tests that look at layout, not at pixels: a frame of the
// sprite-frame cache on a texture that is never drawn, sized in points.
#pragma once

#include <string>

#include "engine/director/Director.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture.h"

namespace swtest {

// The defaults serve tests for which any size will do.
inline eng::SpriteFrame* addPicture(const std::string& name, float widthPoints = 40, float heightPoints = 30)
{
    const float scale = eng::Director::instance().getContentScaleFactor();
    eng::Texture* texture = eng::Texture::create(eng::kNoTexture, static_cast<int>(widthPoints * scale),
                                                 static_cast<int>(heightPoints * scale), name);
    eng::SpriteFrame* frame = eng::SpriteFrame::create(texture, name);
    eng::SpriteFrameCache::instance().addSpriteFrame(frame, name);
    return frame;
}

}  // namespace swtest
