#include "backends/sdl/SdlRenderDevice.h"

#include <SDL_image.h>

#include <cmath>

#include <atomic>

#include "engine/base/Log.h"

namespace sw::backends {

namespace {
eng::TextureId nextTextureId()
{
    static std::atomic<eng::TextureId> next{1};
    eng::TextureId id = next++;
    return id == eng::kNoTexture ? next++ : id;
}
}  // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), width_(width), height_(height)
{
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // Untextured triangles (colour layers, fades) take the renderer's draw
    // blend mode, which starts as none: the GL renderers would draw every
    // dim solid, while the software one blends rectangles by itself.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

namespace {
// A quad (bottom-left, bottom-right, top-left, top-right) whose texture runs
// a quarter turn from its corners: a rotated sheet frame.
bool isTurnedQuad(const SDL_Vertex* quad)
{
    float du = quad[1].tex_coord.x - quad[0].tex_coord.x;
    float dv = quad[1].tex_coord.y - quad[0].tex_coord.y;
    return std::fabs(du) < std::fabs(dv);
}

bool isQuadList(int vertexCount, const int* indices, int indexCount)
{
    if (vertexCount % 4 != 0 || indexCount != vertexCount / 4 * 6) return false;
    static const int kOrder[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < indexCount; ++i)
        if (indices[i] != i / 6 * 4 + kOrder[i % 6]) return false;
    return true;
}
}  // namespace

void SdlRenderDevice::drawTurnedQuadsApart(SDL_Texture* texture, int vertexCount, const int* indices)
{
    // SDL's software renderer takes two triangles that form a rectangle for
    // a straight blit and loses a quarter-turned texture on the way; such
    // quads go out one triangle at a time, in their place in the draw order.
    int runStart = 0;
    auto flushRun = [&](int end) {
        if (end > runStart)
            SDL_RenderGeometry(renderer_, texture, scratch_.data(), vertexCount, indices + runStart / 4 * 6,
                               (end - runStart) / 4 * 6);
    };
    for (int quad = 0; quad < vertexCount; quad += 4) {
        if (!isTurnedQuad(&scratch_[static_cast<std::size_t>(quad)])) continue;
        flushRun(quad);
        SDL_RenderGeometry(renderer_, texture, scratch_.data(), vertexCount, indices + quad / 4 * 6, 3);
        SDL_RenderGeometry(renderer_, texture, scratch_.data(), vertexCount, indices + quad / 4 * 6 + 3, 3);
        runStart = quad + 4;
    }
    flushRun(vertexCount);
}

SdlRenderDevice::~SdlRenderDevice()
{
    for (auto& [id, texture] : textures_) SDL_DestroyTexture(texture);
    if (frameTarget_) SDL_DestroyTexture(frameTarget_);
}

void SdlRenderDevice::setPresents(bool presents)
{
    presents_ = presents;
    if (!presents_ || frameTarget_) return;
    if (SDL_RenderTargetSupported(renderer_))
        frameTarget_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    // Smooth when the window shows the frame at another size.
    if (frameTarget_) SDL_SetTextureScaleMode(frameTarget_, SDL_ScaleModeLinear);
    if (!frameTarget_) ENG_LOGW("Render", "no offscreen frame (%s): screenshots may be empty", SDL_GetError());
}

eng::TextureId SdlRenderDevice::adopt(SDL_Texture* texture)
{
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    eng::TextureId id = nextTextureId();
    textures_[id] = texture;
    return id;
}

eng::TextureId SdlRenderDevice::loadTexture(const std::string& fullPath, int& width, int& height)
{
    SDL_Surface* surface = IMG_Load(fullPath.c_str());
    if (!surface) {
        ENG_LOGE("Render", "cannot read %s: %s", fullPath.c_str(), IMG_GetError());
        return eng::kNoTexture;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    width = surface->w;
    height = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) {
        ENG_LOGE("Render", "cannot upload %s: %s", fullPath.c_str(), SDL_GetError());
        return eng::kNoTexture;
    }
    return adopt(texture);
}

eng::TextureId SdlRenderDevice::createTexture(const eng::Image& image)
{
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 4)
        return eng::kNoTexture;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!texture) {
        ENG_LOGE("Render", "cannot create texture: %s", SDL_GetError());
        return eng::kNoTexture;
    }
    SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.width * 4);
    return adopt(texture);
}

void SdlRenderDevice::destroyTexture(eng::TextureId id)
{
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    SDL_DestroyTexture(it->second);
    textures_.erase(it);
}

void SdlRenderDevice::beginFrame()
{
    if (frameTarget_) SDL_SetRenderTarget(renderer_, frameTarget_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderDevice::drawTriangles(eng::TextureId id, const eng::Vertex* vertices, int vertexCount,
                                    const int* indices, int indexCount)
{
    SDL_Texture* texture = nullptr;
    if (id != eng::kNoTexture) {
        auto it = textures_.find(id);
        if (it == textures_.end()) return;
        texture = it->second;
    }
    scratch_.resize(static_cast<std::size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const eng::Vertex& v = vertices[i];
        scratch_[static_cast<std::size_t>(i)] = {{v.x, v.y}, {v.r, v.g, v.b, v.a}, {v.u, v.v}};
    }
    if (software_ && texture && isQuadList(vertexCount, indices, indexCount)) {
        drawTurnedQuadsApart(texture, vertexCount, indices);
        return;
    }
    SDL_RenderGeometry(renderer_, texture, scratch_.data(), vertexCount, indices, indexCount);
}

void SdlRenderDevice::endFrame()
{
    if (!presents_) return;
    if (frameTarget_) {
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
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (frameTarget_) SDL_SetRenderTarget(renderer_, frameTarget_);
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
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                                              image.height, 32, image.width * 4,
                                                              SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return false;
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) ENG_LOGE("Render", "cannot write %s: %s", path.c_str(), IMG_GetError());
    return ok;
}

}  // namespace sw::backends
