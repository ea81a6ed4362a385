#include "backends/sdl/SdlRenderDevice.h"

#include <SDL_image.h>

#include "engine/base/Log.h"

namespace sw::backends {

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), width_(width), height_(height)
{
}

SdlRenderDevice::~SdlRenderDevice()
{
    for (auto& [id, texture] : textures_) SDL_DestroyTexture(texture);
}

eng::TextureId SdlRenderDevice::adopt(SDL_Texture* texture)
{
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    eng::TextureId id = nextId_++;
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
    if (image.width <= 0 || image.height <= 0) return eng::kNoTexture;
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
    SDL_RenderGeometry(renderer_, texture, scratch_.data(), vertexCount, indices, indexCount);
}

void SdlRenderDevice::endFrame()
{
    if (presents_) SDL_RenderPresent(renderer_);
}

bool SdlRenderDevice::readFrame(eng::Image& out)
{
    out.width = width_;
    out.height = height_;
    out.pixels.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, out.pixels.data(), width_ * 4) == 0;
}

bool SdlRenderDevice::savePng(const eng::Image& image, const std::string& path)
{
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
