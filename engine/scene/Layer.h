// Scenes are the roots the director runs; layers are full-window nodes that
// can take touches and the Android keys; colour layers fill with a colour.
#pragma once

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    // A new scene holding `layer` (a screen's scene factory); null for a null layer.
    static Scene* createWith(Node* layer);
    bool init() override;
    const char* getClassName() const override { return "Scene"; }
};

// Receives the Android back and menu keys while enabled and on stage.
class KeypadHandler {
public:
    virtual ~KeypadHandler() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class Layer : public Node, public TouchHandler, public KeypadHandler {
public:
    static constexpr int kDefaultTouchPriority = 0;

    static Layer* create();
    bool init() override;
    const char* getClassName() const override { return "Layer"; }

    // Touch-enabled layers register with the dispatcher while on stage.
    bool isTouchEnabled() const { return touchEnabled_; }
    virtual void setTouchEnabled(bool enabled);
    int getTouchPriority() const { return touchPriority_; }
    void setTouchPriority(int priority);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    void setSwallowsTouches(bool swallows) { swallowsTouches_ = swallows; }
    // Registers this layer as a targeted handler; override to change how.
    virtual void registerWithTouchDispatcher();

    bool isKeypadEnabled() const { return keypadEnabled_; }
    void setKeypadEnabled(bool enabled);

    bool touchBegan(Touch*) override { return false; }

    void onEnter() override;
    void onExit() override;

protected:
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    bool swallowsTouches_ = true;
    int touchPriority_ = kDefaultTouchPriority;
    // Its place among equal priorities since it came on stage: switching
    // touch off and on keeps it, so a menu switched on again does not jump
    // ahead of what was put over it.
    uint64_t touchPlace_ = 0;
};

class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init(const Color4B& color, float width, float height);
    bool init(const Color4B& color);
    const char* getClassName() const override { return "LayerColor"; }
    void draw(RenderContext& context, const AffineTransform& world) override;
    void changeWidthAndHeight(float width, float height) { setContentSize({width, height}); }

protected:
    using Layer::init;
};

}  // namespace eng
