// The director owns the frame loop: it runs one scene at a time (replacing
// scenes with an optional fade), advances actions and schedules by each
// frame's dt, draws, and drains the autorelease pool at the frame's end.
#pragma once

#include <memory>

#include "engine/actions/ActionManager.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Scheduler.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/RenderContext.h"

namespace eng {

class Platform;
class Scene;

enum class ResolutionPolicy {
    // The design width fills the frame width; the design height follows
    // the frame's aspect (frame height / horizontal scale, rounded up).
    FixedWidth,
};

class Director {
public:
    static Director& instance();

    void setPlatform(Platform* platform) { platform_ = platform; }
    Platform* getPlatform() const { return platform_; }

    // --- sizes: the frame is in pixels, everything else in points
    void setFrameSize(Size pixels) { frameSize_ = pixels; }
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getWinSize() const { return winSize_; }
    Size getVisibleSize() const { return winSize_; }
    Vec2 getVisibleOrigin() const { return {}; }
    float getContentScaleFactor() const { return contentScale_; }
    void setContentScaleFactor(float scale) { contentScale_ = scale; }
    // Frame pixels per point.
    float getPointsToPixels() const;

    void setDisplayStats(bool display) { displayStats_ = display; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    // --- scenes
    void runWithScene(Scene* scene);
    // Takes effect at the start of the next frame, or, when asked for during
    // a frame's updates, right after them.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }

    // --- running
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // One frame of dt seconds: scene change, actions, schedules, scene
    // change, draw, pool.
    void mainLoop(float dt);
    // Draws the running scene (with `device` null only counts); returns the stats.
    FrameStats drawFrame(RenderDevice* device);
    // A window's frame: built, and handed to the device only when it
    // differs from the one on screen (or the platform asks for a repaint);
    // true when it was. A frame that draws a picture whose pixels are still
    // being decoded on a worker is held back (the last one stays on screen)
    // for at most kMostHeldFrames; then the main thread makes them.
    static constexpr int kMostHeldFrames = 30;
    // Of a held frame, the time spent copying the pictures' bands as they come.
    static constexpr double kPumpSeconds = 0.006;
    bool drawChangedFrame(RenderDevice& device);
    // Frames handed to the device by drawChangedFrame.
    uint64_t getShownFrameCount() const { return shownFrames_; }
    // Frames held back so far for pictures still decoding.
    uint64_t getHeldFrameCount() const { return heldFrames_; }
    const FrameStats& getLastFrameStats() const { return lastStats_; }
    uint64_t getFrameCount() const { return frames_; }
    double getTotalTime() const { return totalTime_; }

    // Ends the game: the running scene leaves the stage and is released,
    // and the picture caches are emptied (textures die with the device).
    void end();
    void purgeCaches();

    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actionManager_; }
    TouchDispatcher& getTouchDispatcher() { return touchDispatcher_; }
    KeypadDispatcher& getKeypadDispatcher() { return keypadDispatcher_; }

private:
    Director();
    void setNextScene();
    void show(RenderDevice& device);

    Platform* platform_ = nullptr;
    Size frameSize_{640, 960};
    Size winSize_{320, 480};
    float contentScale_ = 1;
    bool displayStats_ = false;
    double animationInterval_ = 1.0 / 60;
    bool paused_ = false;
    bool animating_ = true;
    uint64_t frames_ = 0;
    double totalTime_ = 0;

    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    TouchDispatcher touchDispatcher_;
    KeypadDispatcher keypadDispatcher_;
    FrameStats lastStats_;
    FrameRecord building_;
    FrameRecord shown_;  // on screen now
    uint64_t shownTextures_ = RenderDevice::kUntracked;
    bool hasShown_ = false;
    uint64_t shownFrames_ = 0;
    uint64_t heldFrames_ = 0;
    int heldInARow_ = 0;
};

}  // namespace eng
