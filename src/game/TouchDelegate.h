// Receives what the input layer makes of touches during play. Every
// operation is empty by default; the game layer keeps them so, since the
// stage reacts to the player through its own menus and overlays.
#pragma once

#include "engine/base/Geometry.h"

enum _TouchStatus {
    kTouchStatusNone = 1,
    kTouchStatusLeft = 2,
    kTouchStatusRight = 4,
};

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual void setTouchStatus(_TouchStatus /*status*/) {}
    virtual void changeTouchStatus(_TouchStatus /*status*/) {}
    virtual void changeTouchMoved(eng::Vec2 /*delta*/) {}
    virtual void touchBegan(eng::Vec2 /*location*/) {}
    virtual void touchMoved(eng::Vec2 /*location*/) {}
    virtual void touchEnded(eng::Vec2 /*location*/) {}
};
