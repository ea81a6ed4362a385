#include "backends/sdl/SdlWindowPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/base/Log.h"

namespace sw::backends {

namespace {
// SDL falls back to its windowless drivers when there is no display; they
// count as a display only when asked for by name.
bool isDisplay(const char* driver)
{
    if (!driver) return false;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && std::strstr(asked, driver);
}

#ifndef __EMSCRIPTEN__
// The usable area of the first display (without task bars and docks), less
// a margin for the window's title bar and borders, which SDL cannot tell
// before the window exists.
SDL_Rect usableArea()
{
    constexpr int kDecorationMargin = 48;
    SDL_Rect area{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0) return {0, 0, 0, 0};
    area.w = std::max(0, area.w - kDecorationMargin);
    area.h = std::max(0, area.h - kDecorationMargin);
    return area;
}
#endif
}  // namespace

double fittingWindowScale(int frameWidth, int frameHeight, int areaWidth, int areaHeight)
{
    const double fit = std::min(static_cast<double>(areaWidth) / frameWidth, static_cast<double>(areaHeight) / frameHeight);
    // In twentieths, so that 0.7 is 0.7 and not a hair under it.
    const double step = fit >= 1.0 ? 10 : 1;
    const double scale = std::floor(fit * 20 / step + 1e-9) * step / 20;
    return std::max(kSmallestWindowScale, scale);
}

bool showErrorBox(const std::string& title, const std::string& message)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    bool shown = false;
    if (isDisplay(SDL_GetCurrentVideoDriver()))
        shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

std::unique_ptr<SdlWindowPlatform> SdlWindowPlatform::create(int frameWidth, int frameHeight, const std::string& title)
{
    std::unique_ptr<SdlWindowPlatform> platform(new SdlWindowPlatform());
    if (!platform->open(frameWidth, frameHeight, title)) return nullptr;
    return platform;
}

bool SdlWindowPlatform::open(int frameWidth, int frameHeight, const std::string& title)
{
    if (frameWidth <= 0 || frameHeight <= 0) {
        ENG_LOGE("Platform", "bad frame size %dx%d", frameWidth, frameHeight);
        return false;
    }
#ifdef __EMSCRIPTEN__
    // Only our frame wait hands the tab back to the browser: SDL's own
    // sleep after each present would unwind through frames Asyncify does
    // not instrument.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        ENG_LOGE("Platform", "no display: %s", SDL_GetError());
        return false;
    }
    videoStarted_ = true;
    if (!isDisplay(SDL_GetCurrentVideoDriver())) {
        ENG_LOGE("Platform", "no display (SDL video driver %s)", SDL_GetCurrentVideoDriver());
        return false;
    }
#ifdef __EMSCRIPTEN__
    // The window is the page's canvas: the page sizes it (letter-boxed in
    // the page), SDL follows that size and makes its backing store the
    // size times the device pixel ratio.
    const double scale = 1.0;
    const Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#else
    const SDL_Rect area = usableArea();
    // Without a usable area (a driver that has none) the frame's own size.
    const double scale = area.w > 0 ? fittingWindowScale(frameWidth, frameHeight, area.w, area.h) : 1.0;
    const Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
#endif
    const int windowWidth = static_cast<int>(frameWidth * scale), windowHeight = static_cast<int>(frameHeight * scale);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth, windowHeight,
                               flags);
    if (!window_) {
        ENG_LOGE("Platform", "cannot open a window: %s", SDL_GetError());
        return false;
    }
    // The software renderer asked for by name: the window's own surface,
    // not a GL texture behind it (which loads the GL driver and its threads).
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked && SDL_strcasecmp(asked, "software") == 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        software_ = renderer_ != nullptr;
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) {
        ENG_LOGW("Platform", "no accelerated renderer (%s), drawing in software", SDL_GetError());
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        software_ = true;
    }
    if (!renderer_) {
        ENG_LOGE("Platform", "cannot create a renderer: %s", SDL_GetError());
        return false;
    }
    // Smaller than this the buttons are too small to hit with a mouse. Set
    // after the renderer, which may make the window afresh for OpenGL.
    SDL_SetWindowMinimumSize(window_, static_cast<int>(frameWidth * kSmallestWindowScale),
                             static_cast<int>(frameHeight * kSmallestWindowScale));
    int outputWidth = frameWidth, outputHeight = frameHeight;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    // The frame keeps its size in pixels where the window's differs (scaled,
    // resized, a high-density screen): SDL scales and letter-boxes it, and
    // reports the mouse in frame pixels.
    SDL_RenderSetLogicalSize(renderer_, frameWidth, frameHeight);
    device_ = std::make_unique<SdlRenderDevice>(renderer_, frameWidth, frameHeight);
    device_->setPresents(true);
    audio_.open();
    start_ = frameStart_ = Clock::now();
    ENG_LOGI("Platform", "frame %dx%d in a window of %dx%d (scale %g, output %dx%d, renderer %s)", frameWidth,
             frameHeight, windowWidth, windowHeight, scale, outputWidth, outputHeight, rendererName().c_str());
    return true;
}

SdlWindowPlatform::~SdlWindowPlatform()
{
    device_.reset();  // its textures go before their renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindowPlatform::setIcon(const eng::Image& icon)
{
    if (!window_ || icon.width <= 0 || icon.height <= 0 ||
        icon.pixels.size() != static_cast<std::size_t>(icon.width) * icon.height * 4)
        return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.pixels.data()), icon.width,
                                                              icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);  // SDL keeps a copy
    SDL_FreeSurface(surface);
}

std::string SdlWindowPlatform::rendererName() const
{
    SDL_RendererInfo info;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "";
    return info.name;
}

void SdlWindowPlatform::pollEvents(eng::InputSink& sink)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        noteWindowEvent(event);
        input_.handle(event, sink);
    }
}

void SdlWindowPlatform::noteWindowEvent(const SDL_Event& event)
{
    if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) repaint_ = true;
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: repaint_ = true; return;
    default: return;
    }
}

bool SdlWindowPlatform::takeRepaintRequest()
{
    const bool asked = repaint_;
    repaint_ = false;
    return asked;
}

double SdlWindowPlatform::now() const
{
    return std::chrono::duration<double>(Clock::now() - start_).count();
}

void SdlWindowPlatform::waitForFrame(double seconds)
{
    const auto target = frameStart_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const auto current = Clock::now();
#ifdef __EMSCRIPTEN__
    // Under the browser's main loop the browser paces the frames; a script
    // runs its frames from its own loops, and each wait hands the tab back
    // to the browser (Asyncify), which a sleep would freeze.
    int mode = 0, value = 0;
    emscripten_get_main_loop_timing(&mode, &value);
    if (mode == 0) {
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(target - current).count();
        emscripten_sleep(static_cast<unsigned>(std::max<long long>(0, rest)));
    }
    frameStart_ = current < target && mode == 0 ? target : Clock::now();
#else
    if (current < target) {
        std::this_thread::sleep_until(target);
        frameStart_ = target;
    } else {
        frameStart_ = current;
    }
#endif
}

}  // namespace sw::backends
