/*
 * Passes each input event on in a fixed order: the listener first, then the director's dispatchers
 * or the application. Window touches are converted by pixelToPoint and then join the path of
 * scripted points, so both are handled alike. Listener, application and handlers are optional, and
 * an unset one is skipped.
 */
#include "engine/host/InputRouter.h"

#include "engine/director/Director.h"
#include "engine/platform/Application.h"

namespace eng {

Vec2 InputRouter::pixelToPoint(Vec2 pixel)
{
    const Director& director = Director::instance();
    const float scale = director.getPointsToPixels();
    const float height = director.getFrameSize().height;
    // y is flipped in pixels before scaling: with a frame 960 high and a scale of 2, pixel (100,
    // 160) gives point (50, 400).
    return {pixel.x / scale, (height - pixel.y) / scale};
}

void InputRouter::pointDown(int id, Vec2 point)
{
    if (listener_) listener_->touched(PlayerEventListener::Touch::Down, id, point);
    if (touchDownObserver_) touchDownObserver_(point);
    Director::instance().getTouchDispatcher().touchBegan(id, point);
}

void InputRouter::pointMove(int id, Vec2 point)
{
    if (listener_) listener_->touched(PlayerEventListener::Touch::Move, id, point);
    Director::instance().getTouchDispatcher().touchMoved(id, point);
}

void InputRouter::pointUp(int id, Vec2 point)
{
    if (listener_) listener_->touched(PlayerEventListener::Touch::Up, id, point);
    Director::instance().getTouchDispatcher().touchEnded(id, point);
}

void InputRouter::keyBack()
{
    if (listener_) listener_->keyBack();
    Director::instance().getKeypadDispatcher().backClicked();
}

void InputRouter::keyMenu()
{
    if (listener_) listener_->keyMenu();
    Director::instance().getKeypadDispatcher().menuClicked();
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

void InputRouter::debugKey(DebugKey key)
{
    // Debug keys go to their handler alone; the listener is not told.
    if (debugKeyHandler_) debugKeyHandler_(key);
}

}  // namespace eng
