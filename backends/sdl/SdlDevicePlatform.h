// The SDL platform as a platform row (engine/platform/PlatformProfile)
// says: the window of SdlWindowPlatform, with the frame, the title, the
// input and the lifecycle chosen by the row. On Android SDL's own Java glue
// provides the surface, the touches, the keys and the lifecycle events; the
// same code runs on the desktop, which is how the app library is tested here.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "backends/sdl/SdlInput.h"
#include "backends/sdl/SdlWindowPlatform.h"
#include "engine/platform/PlatformProfile.h"

namespace sw::backends {

struct DisplayScreen {
    int width = 0;
    int height = 0;
    float dpi = 0;  // 0 when the display does not say
};

// The events a row lets through, turned into the engine's input. Where the
// system sends the lifecycle, its events alone say background and
// foreground; elsewhere the window's do (SdlInput).
class SdlDeviceInput {
public:
    SdlDeviceInput(const eng::PlatformProfile& profile, int frameWidth, int frameHeight);

    void handle(const SDL_Event& event, eng::InputSink& sink);

private:
    const eng::PlatformProfile& profile_;
    float frameWidth_;
    float frameHeight_;
    SdlInput desktop_;
};

class SdlDevicePlatform : public eng::Platform {
public:
    // Null, logged, when no window can be opened. `frameWidth` x
    // `frameHeight` is used where the row chooses the frame; else the display's.
    static std::unique_ptr<SdlDevicePlatform> create(const eng::PlatformProfile& profile, int frameWidth,
                                                     int frameHeight);

    // The first display's size in pixels and density; zeros when SDL has no display.
    static DisplayScreen displayScreen();

    eng::RenderDevice& renderDevice() override { return window_->renderDevice(); }
    eng::TextRenderer& textRenderer() override { return window_->textRenderer(); }
    eng::AudioEngine& audio() override { return window_->audio(); }
    bool drawsEveryFrame() const override { return true; }
    void pollEvents(eng::InputSink& sink) override;
    bool takeRepaintRequest() override { return window_->takeRepaintRequest(); }
    double now() const override { return window_->now(); }
    void waitForFrame(double seconds) override { window_->waitForFrame(seconds); }
    bool isHeadless() const override { return false; }

    int frameWidth() const { return frameWidth_; }
    int frameHeight() const { return frameHeight_; }

private:
    SdlDevicePlatform(const eng::PlatformProfile& profile, std::unique_ptr<SdlWindowPlatform> window, int width,
                      int height);

    std::unique_ptr<SdlWindowPlatform> window_;
    int frameWidth_;
    int frameHeight_;
    SdlDeviceInput input_;
};

// The writable directory of the row: `chosen` (may be "") or the app's
// internal storage; "" when there is none.
std::string deviceWritableDirectory(const eng::PlatformProfile& profile, const std::string& chosen);

// Copies the files named in "assets.list" (one relative path a line) from
// the package root to `target` (ending in "/"), through SDL's file access,
// which reads the APK's assets for a relative name on Android. A copy that
// holds the same bytes is kept, so an app update replaces what changed. False, logged, when the list or a
// file cannot be read or written; what was copied stays.
bool copyPackagedAssets(const std::string& packageRoot, const std::string& target);

}  // namespace sw::backends
