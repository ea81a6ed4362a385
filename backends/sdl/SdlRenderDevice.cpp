/*
 * Draws the engine's triangle batches with an SDL renderer and owns the textures behind the ids it
 * hands out. A frame runs from beginFrame through the draws to endFrame; for a window it is
 * gathered in an offscreen target, then copied and presented. Creating, changing or destroying a
 * texture raises a version counter, from which a caller can tell that texture contents may have
 * changed. Reading a frame back and saving it as PNG are separate steps joined by an RGBA image.
 */
#include "backends/sdl/SdlRenderDevice.h"

#include <algorithm>
#include <atomic>

#include "backends/sdl/PngWriter.h"
#include "engine/base/Log.h"

namespace sw::backends {

namespace {
eng::TextureId nextTextureId()
{
    // One counter serves all devices, and being atomic it can be used from several threads. The
    // loop below steps over the two reserved ids, which matters once the counter wraps.
    static std::atomic<eng::TextureId> next{1};
    eng::TextureId id = next++;
    while (id == eng::kNoTexture || id == eng::kLostTexture) id = next++;
    return id;
}
// The frame target in the renderer's own order where it has one: SDL's
// software renderer blends into ARGB about 1.6 times as fast as into ABGR
// (the smoke's quads). Screenshots read it back as RGBA bytes either way.
Uint32 targetFormat(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            if (info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888) return SDL_PIXELFORMAT_ARGB8888;
    }
    return SDL_PIXELFORMAT_ABGR8888;
}
}  // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), width_(width), height_(height)
{
    SDL_RendererInfo info;
    // One number has to serve both directions, so the smaller is taken: 8192 x 4096 gives 4096. It
    // stays 0 when the query fails.
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        maxTextureSize_ = std::min(info.max_texture_width, info.max_texture_height);
    // Untextured triangles (colour layers, fades) take the renderer's draw
    // blend mode, which starts as none: the GL renderers would draw every
    // dim solid, while the software one blends rectangles by itself.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

// Has to run while the renderer still exists, since destroying an SDL renderer frees its textures
// as well.
SdlRenderDevice::~SdlRenderDevice()
{
    for (auto& [id, texture] : textures_) SDL_DestroyTexture(texture);
    if (frameTarget_) SDL_DestroyTexture(frameTarget_);
}

void SdlRenderDevice::setPresents(bool presents)
{
    presents_ = presents;
    // The target is made once: turning presenting off keeps it, and turning it on again reuses it.
    if (!presents_ || frameTarget_) return;
    if (SDL_RenderTargetSupported(renderer_))
        frameTarget_ = SDL_CreateTexture(renderer_, targetFormat(renderer_), SDL_TEXTUREACCESS_TARGET, width_, height_);
    // Smooth when the window shows the frame at another size.
    if (frameTarget_) SDL_SetTextureScaleMode(frameTarget_, SDL_ScaleModeLinear);
    if (!frameTarget_) ENG_LOGW("Render", "no offscreen frame (%s): screenshots may be empty", SDL_GetError());
}

eng::TextureId SdlRenderDevice::adopt(SDL_Texture* texture)
{
    // Takes ownership of the texture. Blending is set explicitly so that textures and untextured
    // triangles mix with the frame alike.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    eng::TextureId id = nextTextureId();
    textures_[id] = texture;
    ++textureVersion_;
    return id;
}

eng::TextureId SdlRenderDevice::createTexture(const eng::Image& image)
{
    // Checked before the upload because SDL reads height rows of width * 4 bytes: a 100 x 50
    // picture needs at least 20000. The cast makes the product a size_t, so it does not overflow
    // an int.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 4)
        return eng::kNoTexture;
    const eng::TextureId id = createBlankTexture(image.width, image.height, image.opaque);
    if (id != eng::kNoTexture) {
        SDL_UpdateTexture(textures_[id], nullptr, image.pixels.data(), image.width * 4);
        // The blank texture was already counted when it was adopted; its contents have now
        // changed, so one successful call raises the version by two.
        ++textureVersion_;
    }
    return id;
}

eng::TextureId SdlRenderDevice::createBlankTexture(int width, int height, bool opaque)
{
    if (width <= 0 || height <= 0) return eng::kNoTexture;
    // The same RGBA bytes; an opaque picture leaves its alpha unread, so
    // the software renderer copies it instead of blending.
    const Uint32 format = opaque ? SDL_PIXELFORMAT_XBGR8888 : SDL_PIXELFORMAT_ABGR8888;
    SDL_Texture* texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
        ENG_LOGE("Render", "cannot create texture: %s", SDL_GetError());
        return eng::kNoTexture;
    }
    return adopt(texture);
}

void SdlRenderDevice::updateTexture(eng::TextureId id, int x, int y, int width, int height, const uint8_t* pixels,
                                    std::size_t pitch)
{
    // An id this device does not know, such as one already destroyed, is ignored.
    auto it = textures_.find(id);
    if (it == textures_.end() || width <= 0 || height <= 0) return;
    const SDL_Rect area{x, y, width, height};
    SDL_UpdateTexture(it->second, &area, pixels, static_cast<int>(pitch));
    ++textureVersion_;
}

void SdlRenderDevice::destroyTexture(eng::TextureId id)
{
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    SDL_DestroyTexture(it->second);
    textures_.erase(it);
    ++textureVersion_;
}

void SdlRenderDevice::beginFrame()
{
    // The target has to be set before the clear, or the clear would hit whatever was bound last.
    if (frameTarget_) SDL_SetRenderTarget(renderer_, frameTarget_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderDevice::drawTriangles(eng::TextureId id, const eng::Vertex* vertices, int vertexCount,
                                    const int* indices, int indexCount)
{
    SDL_Texture* texture = nullptr;
    // No texture means plain coloured triangles, but an unknown id draws nothing; falling through
    // with a null texture would paint solid shapes in its place.
    if (id != eng::kNoTexture) {
        auto it = textures_.find(id);
        if (it == textures_.end()) return;
        texture = it->second;
    }
    // The buffer is a member so that its memory is reused from batch to batch.
    scratch_.resize(static_cast<std::size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const eng::Vertex& v = vertices[i];
        scratch_[static_cast<std::size_t>(i)] = {{v.x, v.y}, {v.r, v.g, v.b, v.a}, {v.u, v.v}};
    }
    SDL_RenderGeometry(renderer_, texture, scratch_.data(), vertexCount, indices, indexCount);
}

void SdlRenderDevice::endFrame()
{
    if (!presents_) return;
    if (frameTarget_) {
        // A null target means the window itself. The copy leaves the offscreen frame untouched,
        // which is what readFrame relies on after presenting.
        SDL_SetRenderTarget(renderer_, nullptr);
        // Black bars where the window's shape differs from the frame's.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, frameTarget_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
}

bool SdlRenderDevice::readFrame(eng::Image& out)
{
    out.width = width_;
    out.height = height_;
    out.pixels.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    // The bound target is put back afterwards, so a read in the middle of a frame does not
    // redirect the draws that follow.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (frameTarget_) SDL_SetRenderTarget(renderer_, frameTarget_);
    // SDL converts from the target's own format; on a little-endian machine ABGR8888 lies in
    // memory as R, G, B, A, the order the image holds.
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, out.pixels.data(), width_ * 4) == 0;
    if (frameTarget_) SDL_SetRenderTarget(renderer_, previous);
    if (!ok) ENG_LOGE("Render", "cannot read the frame: %s", SDL_GetError());
    return ok;
}

bool SdlRenderDevice::savePng(const eng::Image& image, const std::string& path)
{
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
        ENG_LOGE("Render", "no picture to write to %s", path.c_str());
        return false;
    }
    const bool ok = writePng(image, path);
    if (!ok) ENG_LOGE("Render", "cannot write %s", path.c_str());
    return ok;
}

}  // namespace sw::backends
