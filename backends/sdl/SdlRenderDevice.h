// The render device over an SDL renderer: a window's accelerated renderer
// or a software renderer drawing into an offscreen surface. Quads go out
// through SDL_RenderGeometry, one call per batch.
#pragma once

#include <SDL.h>

#include <unordered_map>

#include "engine/platform/RenderDevice.h"

namespace sw::backends {

class SdlRenderDevice : public eng::RenderDevice {
public:
    // Does not own the renderer.
    SdlRenderDevice(SDL_Renderer* renderer, int width, int height);
    ~SdlRenderDevice() override;

    eng::TextureId loadTexture(const std::string& fullPath, int& width, int& height) override;
    eng::TextureId createTexture(const eng::Image& image) override;
    void destroyTexture(eng::TextureId texture) override;

    void beginFrame() override;
    void drawTriangles(eng::TextureId texture, const eng::Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override;
    void endFrame() override;
    bool readFrame(eng::Image& out) override;
    bool savePng(const eng::Image& image, const std::string& path) override;
    int frameWidth() const override { return width_; }
    int frameHeight() const override { return height_; }

    // Presents after each frame (a window) or keeps the frame for reading.
    void setPresents(bool presents) { presents_ = presents; }
    std::size_t textureCount() const { return textures_.size(); }

private:
    eng::TextureId adopt(SDL_Texture* texture);

    SDL_Renderer* renderer_;
    int width_, height_;
    bool presents_ = false;
    eng::TextureId nextId_ = 1;
    std::unordered_map<eng::TextureId, SDL_Texture*> textures_;
    std::vector<SDL_Vertex> scratch_;
};

}  // namespace sw::backends
