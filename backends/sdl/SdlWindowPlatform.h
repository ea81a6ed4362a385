// The desktop platform: an SDL window, with an icon and a least size,
// showing the frame at a scale that fits the display's usable area
// (fittingWindowScale), resizable, the
// frame scaled and letter-boxed into it (the frame keeps its size in
// pixels, and the mouse reaches the game in frame pixels), with an
// accelerated renderer (software when there is none, or when
// SDL_RENDER_DRIVER asks for it: then no GL driver is loaded), SDL2_ttf text,
// SDL2_mixer audio (silent when there is no audio device), mouse and
// keyboard as touches and Android keys, and the real clock.
#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>

#include "backends/sdl/SdlAudioEngine.h"
#include "backends/sdl/SdlInput.h"
#include "backends/sdl/SdlRenderDevice.h"
#include "backends/sdl/SdlTextRenderer.h"
#include "engine/platform/ImageDecoder.h"
#include "engine/platform/Platform.h"

namespace sw::backends {

// The window's first size is the frame times this: the largest of 1, 1.5,
// 2, ... at which the frame fits the area; below 1 the largest multiple of
// 0.05 that fits, so a laptop screen gets most of its height and not a
// half-size frame; never below kSmallestWindowScale.
double fittingWindowScale(int frameWidth, int frameHeight, int areaWidth, int areaHeight);
constexpr double kSmallestWindowScale = 0.25;

// A message box with one button on the display, waiting until it is
// dismissed; false, and nothing shown, without a display.
bool showErrorBox(const std::string& title, const std::string& message);

class SdlWindowPlatform : public eng::Platform {
public:
    // Null, logged, when no window can be opened: no display, or only SDL's
    // windowless drivers, unless SDL_VIDEODRIVER names one of them.
    static std::unique_ptr<SdlWindowPlatform> create(int frameWidth = 640, int frameHeight = 960,
                                                     const std::string& title = "Sablewick");
    ~SdlWindowPlatform() override;
    SdlWindowPlatform(const SdlWindowPlatform&) = delete;
    SdlWindowPlatform& operator=(const SdlWindowPlatform&) = delete;

    eng::RenderDevice& renderDevice() override { return *device_; }
    eng::TextRenderer& textRenderer() override { return text_; }
    eng::AudioEngine& audio() override { return audio_; }
    bool drawsEveryFrame() const override { return true; }
    void pollEvents(eng::InputSink& sink) override;
    bool takeRepaintRequest() override;
    // Notes the window events after which its picture must be drawn again.
    void noteWindowEvent(const SDL_Event& event);
    double now() const override;
    // Sleeps until `seconds` after the previous frame began; a frame that
    // ran late starts the count afresh instead of hurrying the next ones.
    void waitForFrame(double seconds) override;
    bool isHeadless() const override { return false; }

    SDL_Window* window() const { return window_; }
    // The picture the window manager shows for the window (RGBA rows).
    void setIcon(const eng::Image& icon);
    SDL_Renderer* renderer() const { return renderer_; }
    SdlRenderDevice& sdlDevice() { return *device_; }
    SdlAudioEngine& sdlAudio() { return audio_; }
    bool isSoftwareRenderer() const { return software_; }
    // The renderer SDL picked: "opengl", "opengles2", "software", ...
    std::string rendererName() const;

private:
    using Clock = std::chrono::steady_clock;
    SdlWindowPlatform() = default;
    bool open(int frameWidth, int frameHeight, const std::string& title);

    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;
    bool repaint_ = true;
    std::unique_ptr<SdlRenderDevice> device_;
    SdlTextRenderer text_;
    SdlAudioEngine audio_;
    SdlInput input_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point frameStart_ = start_;
};

}  // namespace sw::backends
