// What the engine needs from a graphics backend: textures and one call that
// draws a batch of textured triangles. Coordinates are pixels of the frame,
// origin top left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

using TextureId = uint32_t;
constexpr TextureId kNoTexture = 0;  // draws untextured (solid colour)

struct Vertex {
    float x, y;
    float u, v;
    uint8_t r, g, b, a;
};

// An RGBA8 picture in memory, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // Decodes a picture file into a texture; kNoTexture when it cannot.
    virtual TextureId loadTexture(const std::string& fullPath, int& width, int& height) = 0;
    virtual TextureId createTexture(const Image& image) = 0;
    virtual void destroyTexture(TextureId texture) = 0;

    virtual void beginFrame() = 0;
    // One draw call: triangles of `indices` over `vertices`, one texture.
    virtual void drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount) = 0;
    virtual void endFrame() = 0;
    // The last finished frame, for screenshots.
    virtual bool readFrame(Image& out) = 0;
    virtual bool savePng(const Image& image, const std::string& path) = 0;
    virtual int frameWidth() const = 0;
    virtual int frameHeight() const = 0;
};

}  // namespace eng
