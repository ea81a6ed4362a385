/*
 * A swallowing touch layer that passes the touches it claims on to an optional receiver. init()
 * settles both priorities before it enables touches, and the receiver then hears begin, move, and
 * end or cancel.
 */
#include "common/ModalLayer.h"

#include "engine/input/Touch.h"

ModalLayer* ModalLayer::create()
{
    return create(kDefaultPriority);
}

ModalLayer* ModalLayer::create(int priority)
{
    return eng::createAutoreleased<ModalLayer>(priority);
}

bool ModalLayer::init(int priority)
{
    touchReceiver_ = nullptr;
    modalLayerPriority_ = priority;
    // The default -141 gives -142 for menus.
    modalLayerMenuPriority_ = priority - 1;
    if (!eng::Layer::init()) return false;
    setTouchPriority(modalLayerPriority_);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void ModalLayer::menuCloseCallBack(eng::Ref*)
{
    removeFromParentAndCleanup(true);
}

bool ModalLayer::touchBegan(eng::Touch* touch)
{
    // The receiver is a bare pointer: clear it before the receiver is destroyed if the overlay
    // lives on.
    if (touchReceiver_) touchReceiver_->touchBegan(touch->getLocation());
    // Claimed whatever the receiver does: nothing below the overlay sees it.
    return true;
}

void ModalLayer::touchMoved(eng::Touch* touch)
{
    if (touchReceiver_) touchReceiver_->touchMove(touch->getLocation());
}

void ModalLayer::touchEnded(eng::Touch*)
{
    if (touchReceiver_) touchReceiver_->touchEnd();
}

void ModalLayer::touchCancelled(eng::Touch*)
{
    if (touchReceiver_) touchReceiver_->touchCancel();
}
