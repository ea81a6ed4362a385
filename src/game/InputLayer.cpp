/*
 * Turns touches into the signal that starts play and, once play runs, into reports for the touch
 * delegate. While nothing has been started, a touch that ends calls gameStart; after that isInGame
 * decides whether a touch is reported at all. The reports pass through setTouchStatus and
 * setTouchMoved, which keep the last half and the last point to work out changes.
 */
#include "game/InputLayer.h"

#include "engine/director/Director.h"
#include "game/HelloWorld.h"

InputLayer* InputLayer::create()
{
    return eng::createAutoreleased<InputLayer>();
}

bool InputLayer::init()
{
    if (!eng::Layer::init()) return false;
    setTouchPriority(0);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    started_ = false;
    touchStatus_ = kTouchStatusNone;
    lastPoint_ = {};
    touchDelegate_ = nullptr;
    return true;
}

// started_ stays true after the game is over, so a later touch neither reports anything nor starts
// play again.
bool InputLayer::isInGame() const
{
    HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
    return started_ && game && game->getIsGameStart() && !game->getIsGameOver();
}

bool InputLayer::touchBegan(eng::Touch* touch)
{
    if (isInGame()) {
        if (touchDelegate_) touchDelegate_->touchBegan(touch->getLocation());
        setTouchStatus(touch->getLocation(), true);
    }
    // Claimed outside play too, because touchEnded needs the touch to start the game.
    return true;
}

void InputLayer::touchMoved(eng::Touch* touch)
{
    if (!isInGame()) return;
    if (touchDelegate_) touchDelegate_->touchMoved(touch->getLocation());
    setTouchStatus(touch->getLocation(), true);
    setTouchMoved(touch->getLocation());
}

void InputLayer::touchEnded(eng::Touch* touch)
{
    if (!isInGame()) {
        HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
        if (!started_ && game) {
            // Set before gameStart, so play is started from here once.
            started_ = true;
            game->gameStart();
        }
        // The touch that starts play is not reported to the delegate.
        return;
    }
    if (touchDelegate_) touchDelegate_->touchEnded(touch->getLocation());
    setTouchStatus(touch->getLocation(), false);
}

void InputLayer::setTouchStatus(eng::Vec2 location, bool down)
{
    _TouchStatus status = kTouchStatusNone;
    if (down) {
        float middle = eng::Director::instance().getWinSize().width / 2;
        // The middle itself counts as left: in a window 320 wide, x = 160 is left and 161 is
        // right.
        status = location.x <= middle ? kTouchStatusLeft : kTouchStatusRight;
    }
    // Sent on each call, while changeTouchStatus below follows only when the value differs from
    // the last one.
    if (touchDelegate_) touchDelegate_->setTouchStatus(status);
    if (status != touchStatus_) {
        touchStatus_ = status;
        if (touchDelegate_) touchDelegate_->changeTouchStatus(status);
    }
}

void InputLayer::setTouchMoved(eng::Vec2 location)
{
    // A zero lastPoint_ means there is no earlier point: moves to (100, 50) and then (110, 45)
    // report (0, 0) and then (10, -5).
    eng::Vec2 delta = lastPoint_ == eng::Vec2() ? eng::Vec2() : location - lastPoint_;
    lastPoint_ = location;
    if (touchDelegate_) touchDelegate_->changeTouchMoved(delta);
}
