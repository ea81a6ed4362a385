/*
 * Passes touches, keys and background changes on to the engine and the application. All but debug
 * keys go to the listener first, if one is set, so a recording notes them before the game reacts.
 * The touch methods take points, so pixels must go through pixelToPoint beforehand.
 */
#include "runner/InputRouter.h"

#include "engine/director/Director.h"
#include "engine/platform/Application.h"

namespace sw::runner {

eng::Vec2 InputRouter::pixelToPoint(eng::Vec2 pixel)
{
    const eng::Director& director = eng::Director::instance();
    const float scale = director.getPointsToPixels();
    const float height = director.getFrameSize().height;
    // Pixels count down from the top, points up from the bottom, so y is flipped before scaling:
    // at height 640 and scale 2, y 100 becomes 270.
    return {pixel.x / scale, (height - pixel.y) / scale};
}

void InputRouter::pointDown(int id, eng::Vec2 point)
{
    if (listener_) listener_->touched(PlayerEventListener::Touch::Down, id, point);
    // Must come before the dispatcher, whose handlers may change the scene that the touch checks
    // look at.
    if (touchDownObserver_) touchDownObserver_(point);
    eng::Director::instance().getTouchDispatcher().touchBegan(id, point);
}

void InputRouter::pointMove(int id, eng::Vec2 point)
{
    if (listener_) listener_->touched(PlayerEventListener::Touch::Move, id, point);
    eng::Director::instance().getTouchDispatcher().touchMoved(id, point);
}

void InputRouter::pointUp(int id, eng::Vec2 point)
{
    if (listener_) listener_->touched(PlayerEventListener::Touch::Up, id, point);
    eng::Director::instance().getTouchDispatcher().touchEnded(id, point);
}

void InputRouter::keyBack()
{
    if (listener_) listener_->keyBack();
    eng::Director::instance().getKeypadDispatcher().backClicked();
}

void InputRouter::keyMenu()
{
    if (listener_) listener_->keyMenu();
    eng::Director::instance().getKeypadDispatcher().menuClicked();
}

void InputRouter::enterBackground()
{
    if (listener_) listener_->background();
    if (application_) application_->applicationDidEnterBackground();
}

void InputRouter::enterForeground()
{
    if (listener_) listener_->foreground();
    if (application_) application_->applicationWillEnterForeground();
}

void InputRouter::debugKey(eng::DebugKey key)
{
    if (debugKeyHandler_) debugKeyHandler_(key);
}

}  // namespace sw::runner
