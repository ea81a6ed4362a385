/*
 * Runs the game on a platform whose render device passes work on to the SDL device while counting
 * draw calls and texture bytes. BenchSession::launch builds the platform, sets the device's
 * switches and the game's settings, then hands the platform to the host, which drives the frames.
 * Within a frame, beginFrame resets the counts, drawTriangles adds to them and may copy the batch,
 * and endFrame flushes the renderer. Recorded batches refer to twin textures made at creation
 * time, so the twin switch must be set before launch and recording can be turned on later.
 */
#include "benchmarks/figures/game/BenchSession.h"

#include <stdlib.h>

#include <algorithm>

#include "app/LaunchSettings.h"
#include "engine/storage/FileUtils.h"
#include "desktop/GameApplicationFactory.h"
#include "runner/ScriptDriver.h"

namespace swbench {

// --- WatchingDevice

WatchingDevice::WatchingDevice(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer),
      owned_(std::make_unique<sw::backends::SdlRenderDevice>(renderer, width, height)),
      inner_(*owned_)
{
}

// Here owned_ stays empty and inner_ refers to the window's device, so the window must outlive
// this object. inWindow_ makes textureVersion report the window device's own version instead of
// kUntracked.
WatchingDevice::WatchingDevice(SDL_Renderer* renderer, sw::backends::SdlRenderDevice& window)
    : renderer_(renderer), inner_(window), inWindow_(true)
{
}

WatchingDevice::~WatchingDevice()
{
    // The twins belong to renderer_, so this has to run before that renderer is destroyed.
    for (auto& [id, twin] : twins_) SDL_DestroyTexture(twin);
}

void WatchingDevice::track(eng::TextureId id, int width, int height)
{
    if (id == eng::kNoTexture) return;
    // Four bytes a pixel, opaque or not: 1024 x 1024 counts as 4,194,304 bytes. The sides are
    // widened first so that the product cannot overflow an int.
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
    bytes_[id] = bytes;
    liveBytes_ += bytes;
    if (liveBytes_ > peakBytes_) peakBytes_ = liveBytes_;
}

void WatchingDevice::adoptTwin(eng::TextureId id, SDL_Texture* twin)
{
    // A twin that could not be made gets no entry, so batches using that texture are later
    // recorded as missing.
    if (!twin) return;
    SDL_SetTextureBlendMode(twin, SDL_BLENDMODE_BLEND);
    twins_[id] = twin;
}

// Built from this class's own blank creation and update, not the inner device's createTexture, so
// that the byte count and the twin's upload are handled in one place. The pixels are taken as
// tightly packed rows of width * 4 bytes.
eng::TextureId WatchingDevice::createTexture(const eng::Image& image)
{
    const eng::TextureId id = createBlankTexture(image.width, image.height, image.opaque);
    if (id != eng::kNoTexture) updateTexture(id, 0, 0, image.width, image.height, image.pixels.data(), image.width * 4);
    return id;
}

eng::TextureId WatchingDevice::createBlankTexture(int width, int height, bool opaque)
{
    const eng::TextureId id = inner_.createBlankTexture(width, height, opaque);
    track(id, width, height);
    if (keepsTwins_ && id != eng::kNoTexture) {
        // An opaque texture's twin has a format that ignores the alpha byte, so the same upload
        // serves both kinds.
        adoptTwin(id, SDL_CreateTexture(renderer_, opaque ? SDL_PIXELFORMAT_XBGR8888 : SDL_PIXELFORMAT_ABGR8888,
                                        SDL_TEXTUREACCESS_STATIC, width, height));
    }
    return id;
}

void WatchingDevice::updateTexture(eng::TextureId id, int x, int y, int width, int height, const uint8_t* pixels,
                                   std::size_t pitch)
{
    inner_.updateTexture(id, x, y, width, height, pixels, pitch);
    if (auto it = twins_.find(id); it != twins_.end()) {
        const SDL_Rect area{x, y, width, height};
        SDL_UpdateTexture(it->second, &area, pixels, static_cast<int>(pitch));
    }
}

void WatchingDevice::destroyTexture(eng::TextureId id)
{
    inner_.destroyTexture(id);
    // Only a tracked id lowers the live total, by the amount added at its creation; the peak stays
    // as it was.
    if (auto it = bytes_.find(id); it != bytes_.end()) {
        liveBytes_ -= it->second;
        bytes_.erase(it);
    }
    if (auto it = twins_.find(id); it != twins_.end()) {
        SDL_DestroyTexture(it->second);
        twins_.erase(it);
    }
}

void WatchingDevice::beginFrame()
{
    drawCalls_ = 0;
    drawnThisFrame_.clear();
    frameBytes_ = 0;
    // With recording off the old batches stay, so a recorded frame can be drawn straight
    // repeatedly while other frames pass.
    if (recording_) batches_.clear();
    inner_.beginFrame();
}

void WatchingDevice::drawTriangles(eng::TextureId texture, const eng::Vertex* vertices, int vertexCount,
                                   const int* indices, int indexCount)
{
    ++drawCalls_;
    // insert reports true only for the first batch of a texture in this frame, so a 4,194,304-byte
    // sheet drawn by three batches adds its size once. Untextured batches have no entry in bytes_
    // and add nothing.
    if (drawnThisFrame_.insert(texture).second) {
        if (auto it = bytes_.find(texture); it != bytes_.end()) frameBytes_ += it->second;
        busiestFrameBytes_ = std::max(busiestFrameBytes_, frameBytes_);
    }
    // Leaves after the counting but before the recording, so batches_ gains nothing in this mode.
    if (countsOnly_) return;
    inner_.drawTriangles(texture, vertices, vertexCount, indices, indexCount);
    if (!keepsTwins_ || !recording_) return;
    Batch batch;
    batch.id = texture;
    // An untextured batch keeps a null texture without being marked missing; SDL_RenderGeometry
    // then fills it with the vertex colours alone.
    if (texture != eng::kNoTexture) {
        auto it = twins_.find(texture);
        batch.missing = it == twins_.end();
        if (!batch.missing) batch.texture = it->second;
    }
    batch.vertices.reserve(static_cast<std::size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const eng::Vertex& v = vertices[i];
        batch.vertices.push_back({{v.x, v.y}, {v.r, v.g, v.b, v.a}, {v.u, v.v}});
    }
    batch.indices.assign(indices, indices + indexCount);
    batches_.push_back(std::move(batch));
}

void WatchingDevice::endFrame()
{
    inner_.endFrame();
    // SDL may queue draw commands; flushing makes their cost fall within this frame and not a
    // later one.
    SDL_RenderFlush(renderer_);
}

// The batches hold plain pointers to the twins, so call this before a texture of the recorded
// frame is destroyed. It bypasses drawTriangles and leaves the counts unchanged.
void WatchingDevice::drawLastFrameStraight()
{
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const Batch& batch : batches_) {
        // The engine's device skips a texture it does not know; so do we.
        if (batch.missing) continue;
        SDL_RenderGeometry(renderer_, batch.texture, batch.vertices.data(), static_cast<int>(batch.vertices.size()),
                           batch.indices.data(), static_cast<int>(batch.indices.size()));
    }
    SDL_RenderFlush(renderer_);
}

// Sizes are looked up now, not when drawn, so a texture destroyed since the frame is left out.
// Gives 0 when no batches are recorded.
uint64_t WatchingDevice::lastFrameTextureBytes() const
{
    std::unordered_set<eng::TextureId> drawn;
    uint64_t bytes = 0;
    for (const Batch& batch : batches_) {
        auto it = bytes_.find(batch.id);
        if (it != bytes_.end() && drawn.insert(batch.id).second) bytes += it->second;
    }
    return bytes;
}

// --- WatchingText

bool WatchingText::render(const std::string& utf8, const eng::TextStyle& style, eng::Image& out)
{
    const bool ok = inner_.render(utf8, style, out);
    // A failed render notes no font.
    if (!ok) return false;
    if (style.fontPath.empty()) {
        // Looked up once: the frame figure times label renders too.
        if (defaultFont_.empty()) defaultFont_ = sw::backends::SdlTextRenderer::defaultFontPath();
        if (!defaultFont_.empty()) fonts_.insert(defaultFont_);
    } else if (!fonts_.count(style.fontPath)) {
        fonts_.insert(style.fontPath);
    }
    return true;
}

// --- BenchPlatform

std::unique_ptr<BenchPlatform> BenchPlatform::create(int width, int height, bool sdlAudio)
{
    // The constructor is private, so make_unique cannot be used. On an early return the destructor
    // copes with whatever parts are still null.
    std::unique_ptr<BenchPlatform> platform(new BenchPlatform());
    if (sdlAudio) {
        platform->sdlAudio_ = std::make_unique<sw::backends::SdlAudioEngine>();
        if (!platform->sdlAudio_->open()) return nullptr;
    }
    // The headless backend's frame: RGBA bytes, SDL's software renderer.
    platform->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (platform->surface_) platform->renderer_ = SDL_CreateSoftwareRenderer(platform->surface_);
    if (!platform->renderer_) return nullptr;
    platform->device_ = std::make_unique<WatchingDevice>(platform->renderer_, width, height);
    return platform;
}

std::unique_ptr<BenchPlatform> BenchPlatform::createInWindow(int width, int height)
{
    std::unique_ptr<BenchPlatform> platform(new BenchPlatform());
    platform->window_ = sw::backends::SdlWindowPlatform::create(width, height, "Sablewick (bench)");
    if (!platform->window_) return nullptr;
    // surface_ and renderer_ stay null here, as the window owns its renderer; renderer() therefore
    // returns null for a window platform.
    platform->device_ = std::make_unique<WatchingDevice>(platform->window_->renderer(), platform->window_->sdlDevice());
    return platform;
}

// The window's audio comes first, then SDL audio if it was opened, then the recording engine.
eng::AudioEngine& BenchPlatform::audio()
{
    if (window_) return window_->audio();
    return sdlAudio_ ? static_cast<eng::AudioEngine&>(*sdlAudio_) : audio_;
}

BenchPlatform::~BenchPlatform()
{
    // The device goes first because its twins need the renderer, and the renderer goes before the
    // surface it draws into.
    device_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// --- BenchSession

BenchSession::BenchSession(const SessionOptions& options) : options_(options), random_(options.seed) {}

BenchSession::~BenchSession() = default;

bool BenchSession::launch(std::string& why)
{
    platform_ = options_.window ? BenchPlatform::createInWindow(options_.width, options_.height)
                                : BenchPlatform::create(options_.width, options_.height, options_.sdlAudio);
    if (!platform_) {
        why = std::string(options_.window ? "no window: " : "no offscreen frame: ") + SDL_GetError();
        return false;
    }
    platform_->setDrawsEveryFrame(options_.drawsEveryFrame);
    platform_->device().setKeepsTwins(options_.keepsTwins);
    platform_->device().setCountsOnly(options_.countsOnly);

    // Seeds the process-wide drand48 family; random_ was seeded with the same number for the
    // script driver.
    srand48(static_cast<long>(options_.seed));
    LaunchSettings& settings = LaunchSettings::current();
    settings.weekday = options_.weekday;
    settings.resourceUrl = options_.resourceUrl;
    eng::FileUtils::instance().setAssetRoot(options_.assetsDir);
    eng::FileUtils::instance().setWritablePath(options_.writableDir);

    BenchPlatform* platform = platform_.get();
    host_ = std::make_unique<eng::Host>(platform, eng::Size{static_cast<float>(options_.width),
                                                            static_cast<float>(options_.height)},
                                        [this, platform](double seconds) {
                                            // Moves the virtual clock before onFrame, so the
                                            // callback sees the new time. A window reads its own
                                            // clock and is unaffected.
                                            platform->advance(seconds);
                                            // Tested on each call, so onFrame may be set or
                                            // replaced after launch.
                                            if (onFrame) onFrame();
                                        });
    switch (host_->launch(createGameApplication())) {
        case eng::Host::Launch::Launched:
            return true;
        case eng::Host::Launch::NoApplication:
            why = "the game made no application";
            return false;
        case eng::Host::Launch::NotFinished:
            why = "the game did not finish launching";
            return false;
    }
    // Reached only if launch returns a value outside the three cases; why is then left as it was.
    return false;
}

// Wraps the command in a script of its own and uses a new driver each time, while the host's loop
// and input carry on from one command to the next.
bool BenchSession::run(const sw::runner::ScriptCommand& command, std::string& failure)
{
    sw::runner::ScriptDriver driver(host_->loop(), host_->input(), random_, options_.writableDir);
    sw::runner::Script script;
    script.commands.push_back(command);
    return driver.run(script, failure);
}

std::optional<sw::runner::Script> loadScript(const std::string& path, std::string& why)
{
    std::string text;
    if (!eng::FileUtils::readFile(path, text)) {
        why = "cannot read " + path;
        return std::nullopt;
    }
    return sw::runner::parseScript(text, why);
}

}  // namespace swbench
