#include "engine/director/Director.h"

#include <cmath>

#include "engine/base/Ref.h"
#include "engine/director/Transition.h"
#include "engine/platform/Platform.h"
#include "engine/platform/RenderDevice.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Pictures.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture.h"

namespace eng {

Director& Director::instance()
{
    // Never destroyed: nodes may still die during static destruction.
    static Director* director = new Director();
    return *director;
}

Director::Director() : scheduler_(new Scheduler()), actionManager_(new ActionManager())
{
    keypadDispatcher_.setTouchDispatcher(&touchDispatcher_);
}

void Director::setDesignResolutionSize(float width, float /*height*/, ResolutionPolicy)
{
    // Fixed width: the design height follows from the frame's aspect.
    // Multiplied before dividing, in double: a float scale such as 336 / 320
    // is inexact and pushed whole heights up to the next point.
    double points = static_cast<double>(frameSize_.height) * width / frameSize_.width;
    winSize_ = {width, static_cast<float>(std::ceil(points))};
}

float Director::getPointsToPixels() const
{
    return winSize_.width > 0 ? frameSize_.width / winSize_.width : 1.0f;
}

void Director::runWithScene(Scene* scene)
{
    if (!scene) return;
    if (running_) {
        replaceScene(scene);
        return;
    }
    next_ = scene;
    setNextScene();
}

void Director::replaceScene(Scene* scene)
{
    if (scene) next_ = scene;
}

void Director::setNextScene()
{
    RefPtr<Scene> incoming = next_;
    next_.reset();
    // Kept until the hand-over is done: a finished transition dies with its last reference.
    RefPtr<Scene> outgoing = running_;
    auto* incomingTransition = dynamic_cast<TransitionScene*>(incoming.get());
    auto* outgoingTransition = dynamic_cast<TransitionScene*>(outgoing.get());

    // A transition takes the outgoing scene's exit into its own hands; a
    // finished transition hands over an incoming scene that has already entered.
    if (running_ && !incomingTransition) {
        if (!outgoingTransition) running_->onExitTransitionDidStart();
        // A transition replaced before it finished takes its incoming scene off stage with it.
        else if (outgoingTransition->getInScene() != incoming.get()) outgoingTransition->abandonInScene();
        running_->onExit();
        running_->cleanup();
    }
    running_ = incoming;
    if (!outgoingTransition || outgoingTransition->getInScene() != incoming.get()) {
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    }
    // Pictures the last scene alone drew may now give their pixels back.
    TextureCache::instance().sceneChanged();
}

void Director::pause()
{
    paused_ = true;
    // A finger down when the game pauses (the pause button under a second
    // finger, the app sent to the background) is over.
    touchDispatcher_.cancelAllTouches();
}

void Director::resume()
{
    paused_ = false;
}

void Director::mainLoop(float dt)
{
    if (!animating_) {
        // Stopped (in the background) the scene does not move, but a window
        // uncovered meanwhile still gets its last picture back.
        if (platform_ && platform_->drawsEveryFrame() && platform_->takeRepaintRequest() && hasShown_)
            show(platform_->renderDevice());
        return;
    }
    // A scene asked for between frames takes over before this frame's
    // updates, so its actions get this frame's time; one asked for during
    // the updates takes over after them.
    if (next_) setNextScene();
    if (!paused_) {
        scheduler_->beginFrame();
        actionManager_->update(dt);
        scheduler_->update(dt);
        totalTime_ += dt;
    }
    if (next_) setNextScene();
    ++frames_;
    if (platform_ && platform_->drawsEveryFrame()) {
        drawChangedFrame(platform_->renderDevice());
    }
    AutoreleasePool::current().drain();
}

FrameStats Director::drawFrame(RenderDevice* device)
{
    RenderContext context(device, getPointsToPixels(), frameSize_.height);
    if (device) device->beginFrame();
    if (running_) running_->visit(context, AffineTransform());
    context.flush();
    if (device) device->endFrame();
    lastStats_ = context.stats();
    return lastStats_;
}

bool Director::drawChangedFrame(RenderDevice& device)
{
    // Only where unchanged frames are left on screen can one be held back.
    const bool canHold = device.textureVersion() != RenderDevice::kUntracked && heldInARow_ < kMostHeldFrames;
    TextureCache& cache = TextureCache::instance();
    cache.setDefersPictures(canHold);
    {
        RenderContext context(building_, getPointsToPixels(), frameSize_.height);
        if (running_) running_->visit(context, AffineTransform());
        context.flush();
        lastStats_ = context.stats();
    }
    cache.setDefersPictures(false);
    // Asked every frame, so that a request is never left for a later one.
    const bool repaint = platform_ && platform_->takeRepaintRequest();
    if (cache.takePendingCount() > 0) {
        cache.pumpStreams(device, kPumpSeconds);
        ++heldFrames_;
        ++heldInARow_;
        if (repaint && hasShown_) show(device);
        return false;
    }
    heldInARow_ = 0;
    const uint64_t textures = device.textureVersion();
    if (!repaint && hasShown_ && textures != RenderDevice::kUntracked && textures == shownTextures_ &&
        building_.sameAs(shown_))
        return false;
    shown_.swap(building_);
    show(device);
    return true;
}

void Director::show(RenderDevice& device)
{
    device.beginFrame();
    shown_.drawOn(device);
    device.endFrame();
    shownTextures_ = device.textureVersion();
    hasShown_ = true;
    ++shownFrames_;
}

void Director::end()
{
    next_.reset();
    if (running_) {
        if (auto* transition = dynamic_cast<TransitionScene*>(running_.get())) transition->abandonInScene();
        running_->onExitTransitionDidStart();
        running_->onExit();
        running_->cleanup();
        running_.reset();
    }
    touchDispatcher_.removeAllDelegates();
    // The next run's first frame is drawn whatever it shows.
    shown_.clear();
    hasShown_ = false;
    heldInARow_ = 0;
    AutoreleasePool::current().drain();
    purgeCaches();
}

void Director::purgeCaches()
{
    SpriteFrameCache::instance().removeSpriteFrames();
    Pictures::purge();
    TextureCache::instance().removeAllTextures();
    AutoreleasePool::current().drain();
}

}  // namespace eng
