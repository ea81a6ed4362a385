// The render device over an SDL renderer: a window's accelerated renderer
// or a software renderer drawing into an offscreen surface. Quads go out
// through SDL_RenderGeometry, one call per batch (sheet frames stored
// turned arrive upright: see SpriteFrameCache). Texture ids are unique
// across devices, so a texture that outlives its device never names
// another device's texture.
#pragma once

#include <SDL.h>

#include <unordered_map>
#include <vector>

#include "backends/sdl/PictureDecoder.h"
#include "engine/platform/RenderDevice.h"

namespace sw::backends {

class SdlRenderDevice : public eng::RenderDevice {
public:
    // Does not own the renderer.
    SdlRenderDevice(SDL_Renderer* renderer, int width, int height);
    ~SdlRenderDevice() override;

    std::shared_ptr<const eng::ImageDecoder> imageDecoder() const override { return decoder_; }
    int maxTextureSize() const override { return maxTextureSize_; }
    eng::TextureId createTexture(const eng::Image& image) override;
    bool makesBlankTextures() const override { return true; }
    eng::TextureId createBlankTexture(int width, int height, bool opaque) override;
    void updateTexture(eng::TextureId texture, int x, int y, int width, int height, const uint8_t* pixels,
                       std::size_t pitch) override;
    void destroyTexture(eng::TextureId texture) override;

    void beginFrame() override;
    void drawTriangles(eng::TextureId texture, const eng::Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override;
    void endFrame() override;
    bool readFrame(eng::Image& out) override;
    bool savePng(const eng::Image& image, const std::string& path) override;
    uint64_t textureVersion() const override { return textureVersion_; }
    int frameWidth() const override { return width_; }
    int frameHeight() const override { return height_; }

    // A window: frames are drawn into an offscreen target that is copied
    // to the window and presented, so the last frame can still be read.
    // Otherwise (a surface) the frame stays where it was drawn.
    void setPresents(bool presents);
    std::size_t textureCount() const { return textures_.size(); }

private:
    eng::TextureId adopt(SDL_Texture* texture);

    SDL_Renderer* renderer_;
    int maxTextureSize_ = 0;
    std::shared_ptr<const eng::ImageDecoder> decoder_ = std::make_shared<PictureDecoder>();
    int width_, height_;
    bool presents_ = false;
    SDL_Texture* frameTarget_ = nullptr;  // owned; windows only
    std::unordered_map<eng::TextureId, SDL_Texture*> textures_;
    std::vector<SDL_Vertex> scratch_;
    uint64_t textureVersion_ = 0;
};

}  // namespace sw::backends
