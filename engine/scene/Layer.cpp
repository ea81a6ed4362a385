/*
 * Sets up window-sized scenes and layers and keeps a layer's touch and key registrations in step
 * with its being on stage. The setters store the wish at once but reach the dispatchers only while
 * the layer runs; onEnter registers whatever is enabled and onExit takes it back. Colour layers
 * add a solid quad drawn through the render context.
 */
#include "engine/scene/Layer.h"

#include "engine/director/Director.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/RenderContext.h"

namespace eng {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

Scene* Scene::createWith(Node* layer)
{
    if (!layer) return nullptr;
    Scene* scene = create();
    scene->addChild(layer);
    return scene;
}

bool Scene::init()
{
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().getWinSize());
    return true;
}

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init()
{
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled)
{
    // An unchanged value stops here, so a running layer is not registered twice.
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled) registerWithTouchDispatcher();
    else Director::instance().getTouchDispatcher().removeDelegate(this);
}

void Layer::setTouchPriority(int priority)
{
    // Kept even while unregistered, since the next registration passes it on.
    touchPriority_ = priority;
    if (touchEnabled_ && isRunning()) Director::instance().getTouchDispatcher().setPriority(priority, this);
}

void Layer::registerWithTouchDispatcher()
{
    // The place goes by address, so the dispatcher can write to it and the value outlasts a
    // removal.
    Director::instance().getTouchDispatcher().addTargetedDelegate(this, touchPriority_, swallowsTouches_,
                                                                  &touchPlace_);
}

void Layer::setKeypadEnabled(bool enabled)
{
    if (keypadEnabled_ == enabled) return;
    keypadEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled) Director::instance().getKeypadDispatcher().add(this);
    else Director::instance().getKeypadDispatcher().remove(this);
}

void Layer::onEnter()
{
    // Reset before registering, which hands the place over.
    touchPlace_ = 0;  // on stage anew: the newest
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) Director::instance().getKeypadDispatcher().add(this);
    Node::onEnter();
}

void Layer::onExit()
{
    // The enabled flags stay set, so the next onEnter registers the layer again.
    if (touchEnabled_) Director::instance().getTouchDispatcher().removeDelegate(this);
    if (keypadEnabled_) Director::instance().getKeypadDispatcher().remove(this);
    Node::onExit();
}

LayerColor* LayerColor::create(const Color4B& color)
{
    return createAutoreleased<LayerColor>(color);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    return createAutoreleased<LayerColor>(color, width, height);
}

bool LayerColor::init(const Color4B& color)
{
    Size win = Director::instance().getWinSize();
    return init(color, win.width, win.height);
}

bool LayerColor::init(const Color4B& color, float width, float height)
{
    // Layer::init sets the window's size, so it has to run before the layer's own size is set.
    if (!Layer::init()) return false;
    color_ = {color.r, color.g, color.b};
    // Alpha is kept as the node's opacity, so a later setOpacity changes the fill: {255, 0, 0,
    // 128} gives red at opacity 128.
    opacity_ = color.a;
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(RenderContext& context, const AffineTransform& world)
{
    // At opacity 0 drawQuad returns early and nothing is added to the batch.
    context.drawQuad(kNoTexture, makeQuad(world, Rect(0, 0, contentSize_.width, contentSize_.height), {0, 0},
                                          {1, 1}, {color_.r, color_.g, color_.b, opacity_}));
}

}  // namespace eng
