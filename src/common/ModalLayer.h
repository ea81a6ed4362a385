// ModalLayer: the base of every overlay that must swallow the touches below
// it (close-ups, pause, help, tutorial, stills, the download screen, the
// result and finale overlays). It claims every touch at its own priority;
// menus placed on it use getModalLayerMenuPriority() so they are asked first.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class Ref;
}

class StageLayer;

// What a stage layer hears of the touches on an overlay it attached itself
// to (a close-up where the player drags). StageLayer implements it.
class ModalTouchReceiver {
public:
    virtual ~ModalTouchReceiver() = default;
    // Window coordinates.
    virtual void touchBegan(eng::Point location) = 0;
    virtual void touchMove(eng::Point location) = 0;
    // The finger lifted: a drag is dropped where it is.
    virtual void touchEnd() = 0;
    // The touch stopped short (a second finger, a key, a pause, the
    // background): a drag goes back to where it began.
    virtual void touchCancel() = 0;
};

class ModalLayer : public eng::Layer {
public:
    static constexpr int kDefaultPriority = -141;

    static ModalLayer* create();
    static ModalLayer* create(int priority);
    // Registers as a swallowing targeted handler at `priority` (while on stage).
    virtual bool init(int priority);

    virtual int getModalLayerPriority() const { return modalLayerPriority_; }
    // One below the overlay's priority: asked before the overlay itself.
    virtual int getModalLayerMenuPriority() const { return modalLayerMenuPriority_; }
    // Removes the overlay from its parent, with clean-up.
    virtual void menuCloseCallBack(eng::Ref* sender);

    // Not owned; null by default.
    ModalTouchReceiver* getTouchReceiver() const { return touchReceiver_; }
    void setTouchReceiver(ModalTouchReceiver* receiver) { touchReceiver_ = receiver; }

    const char* getClassName() const override { return "ModalLayer"; }

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;

protected:
    using eng::Layer::init;

private:
    ModalTouchReceiver* touchReceiver_ = nullptr;
    int modalLayerPriority_ = kDefaultPriority;
    int modalLayerMenuPriority_ = kDefaultPriority - 1;
};
