// The full-window layer of the game scene under every menu and overlay.
// Its first completed touch starts play; during play it classifies touches
// into left and right halves and reports them to its touch delegate.
#pragma once

#include "engine/scene/Layer.h"
#include "game/TouchDelegate.h"

class InputLayer : public eng::Layer {
public:
    static InputLayer* create();
    bool init() override;
    const char* getClassName() const override { return "InputLayer"; }

    TouchDelegate* getTouchDelegate() const { return touchDelegate_; }
    void setTouchDelegate(TouchDelegate* delegate) { touchDelegate_ = delegate; }
    _TouchStatus getTouchStatus() const { return touchStatus_; }
    eng::Vec2 getLastPoint() const { return lastPoint_; }
    bool isStarted() const { return started_; }

    // Play has been started here and the day has not ended.
    bool isInGame() const;

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;

private:
    void setTouchStatus(eng::Vec2 location, bool down);
    void setTouchMoved(eng::Vec2 location);

    bool started_ = false;
    _TouchStatus touchStatus_ = kTouchStatusNone;
    eng::Vec2 lastPoint_;
    TouchDelegate* touchDelegate_ = nullptr;  // weak
};
