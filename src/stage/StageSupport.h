// Small helpers shared by the stage's implementation files (not for the
// day stages): picture-name formatting, the window, the iPad query, and
// taking nodes out of the tree safely from inside their own call-backs.
#pragma once

#include "engine/base/Format.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/director/Director.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Node.h"

namespace stage_support {

// The stage's name builders format with the engine's printf helper.
inline constexpr auto& format = eng::formatString;

inline eng::Size windowSize() { return eng::Director::instance().getWinSize(); }

inline bool isIPadTarget()
{
    eng::Platform* platform = eng::Director::instance().getPlatform();
    return platform && platform->targetPlatform() == eng::TargetPlatform::IPad;
}

// Removes `node` (with clean-up) but lets it live to the end of the frame:
// the tap or action that asked for the removal may still be running inside
// it.
inline void removeAtFrameEnd(eng::Node* node)
{
    if (!node) return;
    node->retain();
    node->autorelease();
    node->removeFromParentAndCleanup(true);
}

// Picture scale that covers the window (the picture may be cut at two sides).
inline float coverScale(eng::Size picture)
{
    eng::Size window = windowSize();
    if (picture.width <= 0 || picture.height <= 0) return 1.0f;
    float x = window.width / picture.width;
    float y = window.height / picture.height;
    return x > y ? x : y;
}

}  // namespace stage_support
