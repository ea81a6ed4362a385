// The game on a headless platform built for measuring: the same parts as
// the runner's headless backend (SDL's software renderer on an offscreen
// surface, SDL2_ttf text, recording audio, a virtual 1/60 s clock), with a
// device that counts the draw calls each frame receives, tracks the bytes
// of live textures and, when asked, keeps the last frame's batches and a
// twin of every texture so that the same quads can be drawn straight with
// SDL_RenderGeometry on the same renderer. In a window (SessionOptions::
// window) the platform is the real SDL window platform, its device watched
// the same way, its frames shown only when they change, in real time.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <unordered_set>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/headless/RecordingAudioEngine.h"
#include "backends/sdl/SdlAudioEngine.h"
#include "backends/sdl/SdlRenderDevice.h"
#include "backends/sdl/SdlTextRenderer.h"
#include "backends/sdl/SdlWindowPlatform.h"
#include "engine/host/Host.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "runner/Script.h"

namespace swbench {

// Forwards to the real SDL device and watches what goes through it.
class WatchingDevice : public eng::RenderDevice {
public:
    WatchingDevice(SDL_Renderer* renderer, int width, int height);
    // Watches a window's own device, whose unchanged frames are not drawn.
    WatchingDevice(SDL_Renderer* renderer, sw::backends::SdlRenderDevice& window);
    ~WatchingDevice() override;

    std::shared_ptr<const eng::ImageDecoder> imageDecoder() const override { return inner_.imageDecoder(); }
    int maxTextureSize() const override { return inner_.maxTextureSize(); }
    eng::TextureId createTexture(const eng::Image& image) override;
    bool makesBlankTextures() const override { return inner_.makesBlankTextures(); }
    eng::TextureId createBlankTexture(int width, int height, bool opaque) override;
    void updateTexture(eng::TextureId texture, int x, int y, int width, int height, const uint8_t* pixels,
                       std::size_t pitch) override;
    void destroyTexture(eng::TextureId texture) override;
    void beginFrame() override;
    void drawTriangles(eng::TextureId texture, const eng::Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override;
    void endFrame() override;
    bool readFrame(eng::Image& out) override { return inner_.readFrame(out); }
    bool savePng(const eng::Image& image, const std::string& path) override { return inner_.savePng(image, path); }
    uint64_t textureVersion() const override { return inWindow_ ? inner_.textureVersion() : kUntracked; }
    int frameWidth() const override { return inner_.frameWidth(); }
    int frameHeight() const override { return inner_.frameHeight(); }

    // Draw calls the last begun frame received.
    int drawCallsThisFrame() const { return drawCalls_; }
    uint64_t liveTextureBytes() const { return liveBytes_; }
    uint64_t peakTextureBytes() const { return peakBytes_; }
    // The most decoded bytes of distinct textures one frame drew so far.
    uint64_t busiestFrameTextureBytes() const { return busiestFrameBytes_; }

    // Keep a twin texture of everything uploaded from now on (set before
    // the game loads anything).
    void setKeepsTwins(bool keeps) { keepsTwins_ = keeps; }
    // While on (and twins are kept), each frame's batches are kept.
    void setRecording(bool recording) { recording_ = recording; }
    // Counts draw calls without drawing them (frames then stay blank).
    void setCountsOnly(bool countsOnly) { countsOnly_ = countsOnly; }
    // The last frame's batches, drawn straight on the renderer: a clear,
    // then one SDL_RenderGeometry per batch, as the engine issued them.
    void drawLastFrameStraight();
    std::size_t lastFrameBatches() const { return batches_.size(); }
    // Decoded bytes of the distinct textures the last recorded frame drew.
    uint64_t lastFrameTextureBytes() const;

private:
    struct Batch {
        eng::TextureId id = eng::kNoTexture;
        SDL_Texture* texture = nullptr;
        bool missing = false;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    void track(eng::TextureId id, int width, int height);
    void adoptTwin(eng::TextureId id, SDL_Texture* twin);

    SDL_Renderer* renderer_;
    std::unique_ptr<sw::backends::SdlRenderDevice> owned_;
    sw::backends::SdlRenderDevice& inner_;
    bool inWindow_ = false;
    int drawCalls_ = 0;
    std::unordered_map<eng::TextureId, uint64_t> bytes_;
    uint64_t liveBytes_ = 0, peakBytes_ = 0;
    std::unordered_set<eng::TextureId> drawnThisFrame_;
    uint64_t frameBytes_ = 0, busiestFrameBytes_ = 0;
    bool keepsTwins_ = false;
    bool recording_ = false;
    bool countsOnly_ = false;
    std::unordered_map<eng::TextureId, SDL_Texture*> twins_;
    std::vector<Batch> batches_;
};

// Notes the font files labels open.
class WatchingText : public eng::TextRenderer {
public:
    bool render(const std::string& utf8, const eng::TextStyle& style, eng::Image& out) override;
    const std::set<std::string>& fontFiles() const { return fonts_; }

private:
    sw::backends::SdlTextRenderer inner_;
    std::set<std::string> fonts_;
    std::string defaultFont_;
};

class BenchPlatform : public eng::Platform {
public:
    // With `sdlAudio`, SDL2_mixer on the driver SDL_AUDIODRIVER names
    // instead of the recording engine.
    static std::unique_ptr<BenchPlatform> create(int width, int height, bool sdlAudio = false);
    // The SDL window platform on the display (SDL_RENDER_DRIVER picks its
    // renderer), its device watched; null when no window opens.
    static std::unique_ptr<BenchPlatform> createInWindow(int width, int height);
    ~BenchPlatform() override;

    eng::RenderDevice& renderDevice() override { return *device_; }
    eng::TextRenderer& textRenderer() override { return text_; }
    eng::AudioEngine& audio() override;
    // Headless draws on demand; a window (and some figures) every frame.
    bool drawsEveryFrame() const override { return window_ || drawsEveryFrame_; }
    void setDrawsEveryFrame(bool draws) { drawsEveryFrame_ = draws; }
    bool takeRepaintRequest() override { return window_ && window_->takeRepaintRequest(); }
    void pollEvents(eng::InputSink& sink) override
    {
        if (window_) window_->pollEvents(sink);
    }
    double now() const override { return window_ ? window_->now() : clock_; }
    void waitForFrame(double seconds) override
    {
        if (window_) window_->waitForFrame(seconds);
    }
    bool isHeadless() const override { return !window_; }
    std::string rendererName() const { return window_ ? window_->rendererName() : "software (offscreen)"; }

    void advance(double seconds) { clock_ += seconds; }
    WatchingDevice& device() { return *device_; }
    WatchingText& text() { return text_; }
    SDL_Renderer* renderer() const { return renderer_; }

private:
    BenchPlatform() = default;

    std::unique_ptr<sw::backends::SdlWindowPlatform> window_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<WatchingDevice> device_;
    WatchingText text_;
    sw::backends::RecordingAudioEngine audio_;
    std::unique_ptr<sw::backends::SdlAudioEngine> sdlAudio_;
    bool drawsEveryFrame_ = false;
    double clock_ = 0;
};

struct SessionOptions {
    std::string assetsDir;    // build/assets/app
    std::string writableDir;  // a scratch folder
    std::string resourceUrl;  // file:// .../server/zipgames/
    int width = 640, height = 960;
    uint64_t seed = 1;
    int weekday = 0;
    bool drawsEveryFrame = false;
    bool keepsTwins = false;
    bool countsOnly = false;  // see WatchingDevice::setCountsOnly
    bool sdlAudio = false;    // see BenchPlatform::create
    bool window = false;      // see BenchPlatform::createInWindow
};

// The game launched on a BenchPlatform, played through the engine's host
// and the runner's script driver. `onFrame` runs after every frame.
class BenchSession {
public:
    explicit BenchSession(const SessionOptions& options);
    ~BenchSession();

    // False (with why) when the platform or the game's launch fails.
    bool launch(std::string& why);
    // One script command through the runner's driver.
    bool run(const sw::runner::ScriptCommand& command, std::string& failure);
    void tick() { host_->iteration(); }
    const eng::FrameTiming& timing() const { return host_->loop().timing(); }

    std::function<void()> onFrame;
    BenchPlatform& platform() { return *platform_; }

private:
    SessionOptions options_;
    std::unique_ptr<BenchPlatform> platform_;
    std::mt19937_64 random_;
    // After the platform, so that its teardown runs while the platform stands.
    std::unique_ptr<eng::Host> host_;
};

// Reads and parses a script; null (with why) when it cannot.
std::optional<sw::runner::Script> loadScript(const std::string& path, std::string& why);

}  // namespace swbench
