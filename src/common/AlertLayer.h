// AlertLayer: a two-button question over a dimmed window. The first button
// calls the ok handler, the second (optional) the close handler; either way
// the alert then removes itself. It claims every touch that begins while it
// is shown (priority -128, its buttons asked first).
#pragma once

#include "engine/base/Callback.h"
#include "engine/scene/Layer.h"

namespace eng {
class Ref;
}

class AlertLayer : public eng::LayerColor {
public:
    static constexpr int kTouchPriority = -128;
    // Children; the z-order equals the tag.
    enum Tag {
        kTagHeader = 1,
        kTagFooter = 2,
        kTagBackboard = 3,
        kTagMessage = 4,
        kTagOkButton = 5,
        kTagCloseButton = 6,
        kTagMenu = 7,
    };
    // Called with the alert.
    using Handler = eng::NodeHandler;

    // A null target or method leaves that button without a handler; a null
    // close method means no second button.
    template <class T>
    static AlertLayer* create(const char* message, T* target, const char* okText, void (T::*okSelector)(eng::Node*),
                              const char* closeText, void (T::*closeSelector)(eng::Node*))
    {
        return createWithHandlers(message, okText, bound(target, okSelector), closeText,
                                  bound(target, closeSelector), closeSelector != nullptr);
    }
    template <class T>
    static AlertLayer* create(const char* message, T* target, const char* okText, void (T::*okSelector)(eng::Node*))
    {
        return createWithHandlers(message, okText, bound(target, okSelector), nullptr, Handler(), false);
    }
    // The same with handlers already bound; `withCloseButton` adds the second button.
    static AlertLayer* createWithHandlers(const char* message, const char* okText, Handler ok, const char* closeText,
                                          Handler close, bool withCloseButton);

    bool init() override;
    // Lays the alert out for the message and buttons.
    void setStyle(const char* message, const char* okText, Handler ok, const char* closeText, Handler close,
                  bool withCloseButton);

    // First button: "A_CONTINUE", the ok handler, then as menuAlertClose.
    void menuAlertOK(eng::Ref* sender);
    // "A_START"; the close handler when the sender is the second button; removeThis().
    void menuAlertClose(eng::Ref* sender);
    // Leaves the parent (with clean-up) and the touch dispatcher.
    void removeThis();
    // Fades the pictures, text and buttons out over 0.1 s, then removeThis().
    void removeAnimation();

    const char* getClassName() const override { return "AlertLayer"; }
    bool touchBegan(eng::Touch*) override { return true; }

private:
    template <class T>
    static Handler bound(T* target, void (T::*method)(eng::Node*))
    {
        return target && method ? eng::bind(target, method) : Handler();
    }
    using eng::LayerColor::init;

    Handler okHandler_;
    Handler closeHandler_;
};
