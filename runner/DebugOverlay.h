// The window's debug views, drawn over each finished frame straight to the
// render device so that they never enter the scene graph or its frame
// statistics: F1 the frame statistics (fps, frame time, draw calls, quads,
// nodes), F2 an outline with the tag of every touch target of the running
// scene (the items of registered menus, other registered touch layers).
#pragma once

#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/platform/Platform.h"
#include "engine/platform/RenderDevice.h"
#include "runner/FrameLoop.h"

namespace eng {
class Node;
}

namespace sw::runner {

struct TouchTarget {
    eng::Rect box;  // window points
    int tag;
    bool menuItem;  // else a touch layer
};

// What receives touches in `scene` now, in draw order.
std::vector<TouchTarget> touchTargets(eng::Node* scene);

class DebugOverlay {
public:
    void setTiming(const FrameTiming* timing) { timing_ = timing; }
    // The statistics follow the director's display-stats switch.
    void toggleFrameStats();
    void toggleTouchTargets() { touchTargets_ = !touchTargets_; }
    bool showsTouchTargets() const { return touchTargets_; }
    // Called with the frame finished but not yet shown.
    void draw(eng::RenderDevice& device) const;

private:
    const FrameTiming* timing_ = nullptr;
    bool touchTargets_ = false;
};

// The backend as the engine sees it, with the overlay drawn into every
// frame before it ends. Everything else passes straight through.
class OverlayPlatform : public eng::Platform {
public:
    OverlayPlatform(eng::Platform& inner, const DebugOverlay& overlay);
    ~OverlayPlatform() override;

    eng::RenderDevice& renderDevice() override;
    eng::TextRenderer& textRenderer() override { return inner_.textRenderer(); }
    eng::AudioEngine& audio() override { return inner_.audio(); }
    eng::TargetPlatform targetPlatform() const override { return inner_.targetPlatform(); }
    bool drawsEveryFrame() const override { return inner_.drawsEveryFrame(); }
    void pollEvents(eng::InputSink& sink) override { inner_.pollEvents(sink); }
    double now() const override { return inner_.now(); }
    void waitForFrame(double seconds) override { inner_.waitForFrame(seconds); }
    bool isHeadless() const override { return inner_.isHeadless(); }

private:
    class Device;
    eng::Platform& inner_;
    std::unique_ptr<Device> device_;
};

}  // namespace sw::runner
