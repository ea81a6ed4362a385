// The window's debug views, drawn over each finished frame straight to the
// render device so that they never enter the scene graph or its frame
// statistics: F1 the frame statistics (fps, frame time, draw calls, quads,
// nodes) and the renderer, F2 an outline with the tag of every touch
// target of the running scene that can take a touch now, and a short note
// along the top (where F12 put its screenshot).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/platform/Platform.h"
#include "engine/platform/RenderDevice.h"
#include "runner/BitmapFont.h"
#include "engine/host/FrameLoop.h"

namespace eng {
class Node;
}

namespace sw::runner {

struct TouchTarget {
    eng::Rect box;  // window points
    int tag;
    bool menuItem;  // else a touch layer
    const eng::Node* node = nullptr;
};

// What can receive a touch in `scene` now, in draw order: the enabled
// items of registered, enabled menus and the other registered touch
// layers, visible with their ancestors, less those whose centre an earlier
// swallowing handler claims first (a menu within its items, another layer
// within its box): nothing under an open close-up or a modal layer, and
// nothing at all while the dispatcher is off (a scene change).
std::vector<TouchTarget> touchTargets(eng::Node* scene);

class DebugOverlay {
public:
    void setTiming(const eng::FrameTiming* timing) { timing_ = timing; }
    // The statistics follow the director's display-stats switch.
    void toggleFrameStats();
    void toggleTouchTargets() { touchTargets_ = !touchTargets_; }
    bool showsTouchTargets() const { return touchTargets_; }
    // The renderer's name, shown with the frame statistics.
    void setRendererName(std::string name) { rendererName_ = std::move(name); }
    // `text` along the top for a few seconds from `now` (the platform's clock).
    void showNote(std::string text, double now);
    // Called with the frame finished but not yet shown.
    void draw(eng::RenderDevice& device, double now) const;
    // Whether something is shown now or was shown at the last ask: its
    // figures move, and the frame after it goes must be drawn without it.
    bool changesFrame(double now);

    static constexpr double kNoteSeconds = 4;

private:
    void drawNote(QuadBatch& batch, float frameWidth) const;

    const eng::FrameTiming* timing_ = nullptr;
    bool touchTargets_ = false;
    std::string rendererName_;
    std::string note_;
    double noteUntil_ = -1;
    bool shownAtLastAsk_ = false;
};

// The backend as the engine sees it, with the overlay drawn into every
// frame before it ends. Everything else passes straight through.
class OverlayPlatform : public eng::Platform {
public:
    OverlayPlatform(eng::Platform& inner, DebugOverlay& overlay);
    ~OverlayPlatform() override;

    eng::RenderDevice& renderDevice() override;
    eng::TextRenderer& textRenderer() override { return inner_.textRenderer(); }
    eng::AudioEngine& audio() override { return inner_.audio(); }
    eng::TargetPlatform targetPlatform() const override { return inner_.targetPlatform(); }
    bool drawsEveryFrame() const override { return inner_.drawsEveryFrame(); }
    bool takeRepaintRequest() override;
    void pollEvents(eng::InputSink& sink) override { inner_.pollEvents(sink); }
    double now() const override { return inner_.now(); }
    void waitForFrame(double seconds) override { inner_.waitForFrame(seconds); }
    bool isHeadless() const override { return inner_.isHeadless(); }

private:
    class Device;
    eng::Platform& inner_;
    DebugOverlay& overlay_;
    std::unique_ptr<Device> device_;
};

}  // namespace sw::runner
