// Small helpers shared by the stage's implementation files (not for the
// day stages): picture-name formatting, the window, the iPad query, and
// taking nodes out of the tree safely from inside their own call-backs.
#pragma once

#include "engine/base/Format.h"
#include "engine/ui/MenuItem.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"

namespace stage_support {

// The stage's name builders format with the engine's printf helper.
inline constexpr auto& format = eng::formatString;

inline eng::Size windowSize() { return eng::Director::instance().getWinSize(); }

// Gives a button a touch area 1.5 times its picture, the pictures placed
// where the stage's arrows and back buttons have them.
inline void enlargeTouchArea(eng::MenuItemSprite* item)
{
    eng::Size image = item->getContentSize();
    item->setContentSize({image.width * 1.5f, image.height * 1.5f});
    eng::Size content = item->getContentSize();
    eng::Point imagePosition(content.width * 0.5f / 1.5f, content.height * 0.5f / 1.5f);
    if (eng::Node* normal = item->getNormalImage()) normal->setPosition(imagePosition);
    if (eng::Node* selected = item->getSelectedImage()) selected->setPosition(imagePosition);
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
