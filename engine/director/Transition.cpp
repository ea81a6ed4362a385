/*
 * Runs a scene change as a scene of its own. onEnter turns touches off, tells the outgoing scene
 * that its exit starts and enters the incoming one, so both are live while the transition draws.
 * In the fade, an action sequence on the curtain flips the drawn scene halfway and then calls
 * finish, which asks the director for the incoming scene. onExit turns touches on again and
 * completes both scenes' life-cycle calls.
 */
#include "engine/director/Transition.h"

#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"
#include "engine/director/Director.h"
#include "engine/scene/Texture.h"

namespace eng {

bool TransitionScene::initWithScenes(float duration, Scene* in)
{
    if (!in || !Scene::init()) return false;
    duration_ = duration;
    in_ = in;
    // Null when no scene is running, so later uses of out_ test it first; in_ was checked above
    // and needs no test.
    out_ = Director::instance().getRunningScene();
    return true;
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    Director::instance().getTouchDispatcher().setDispatchEvents(false);
    if (out_) out_->onExitTransitionDidStart();
    in_->onEnter();
}

void TransitionScene::finish()
{
    Director::instance().replaceScene(in_.get());
}

void TransitionScene::abandonInScene()
{
    // Must run before onExit, which reads the flag so that an abandoned scene is not told its
    // entry finished.
    if (inSceneAbandoned_ || !isRunning()) return;
    inSceneAbandoned_ = true;
    in_->onExitTransitionDidStart();
    in_->onExit();
    in_->cleanup();
}

void TransitionScene::onExit()
{
    Scene::onExit();
    Director::instance().getTouchDispatcher().setDispatchEvents(true);
    if (out_) {
        out_->onExit();
        out_->cleanup();
    }
    if (!inSceneAbandoned_) in_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup()
{
    Scene::cleanup();
    out_.reset();
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color)
{
    return createAutoreleased<TransitionFade>(duration, scene, color);
}

bool TransitionFade::init(float duration, Scene* scene, const Color3B& color)
{
    if (!initWithScenes(duration, scene)) return false;
    color_ = color;
    return true;
}

void TransitionFade::onEnter()
{
    TransitionScene::onEnter();
    curtain_ = LayerColor::create({color_.r, color_.g, color_.b, 0});
    addChild(curtain_.get(), 1);
    float half = duration_ / 2;
    // With duration_ 1, the colour covers the screen at 0.5, the scenes switch there, and finish
    // runs at 1. The lambdas hold a plain this, so the transition must outlive the sequence.
    curtain_->runAction(Sequence::create({FadeIn::create(half), CallFunc::create([this] { showIncoming(); }),
                                          FadeOut::create(half), CallFunc::create([this] { finish(); })}));
}

void TransitionFade::showIncoming()
{
    showingIncoming_ = true;
    // Behind the curtain the outgoing scene is gone from view: its pictures
    // may make room for the incoming scene's.
    TextureCache::instance().viewChanged();
}

void TransitionFade::visit(RenderContext& context, const AffineTransform& parentTransform)
{
    Scene* shown = showingIncoming_ ? in_.get() : out_.get();
    if (shown) shown->visit(context, parentTransform);
    // Drawn after the scene so that it covers it.
    if (curtain_) curtain_->visit(context, parentTransform);
}

}  // namespace eng
