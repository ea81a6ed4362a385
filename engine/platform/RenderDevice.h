// What the engine needs from a graphics backend: textures and one call that
// draws a batch of textured triangles. Coordinates are pixels of the frame,
// origin top left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/ImageDecoder.h"

namespace eng {

using TextureId = uint32_t;
constexpr TextureId kNoTexture = 0;  // draws untextured (solid colour)
constexpr TextureId kLostTexture = UINT32_MAX;  // names no texture: its batches are skipped

struct Vertex {
    float x, y;
    float u, v;
    uint8_t r, g, b, a;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // Decodes picture files (held by the decode jobs that use it, so it
    // may outlive the device).
    virtual std::shared_ptr<const ImageDecoder> imageDecoder() const = 0;
    // The largest texture side the device takes; 0 when it names none.
    virtual int maxTextureSize() const { return 0; }
    virtual TextureId createTexture(const Image& image) = 0;
    // Whether createBlankTexture makes textures (else the device only
    // takes whole pictures).
    virtual bool makesBlankTextures() const { return false; }
    // A texture whose pixels come later, rectangle by rectangle, through
    // updateTexture (undefined until they do).
    virtual TextureId createBlankTexture(int /*width*/, int /*height*/, bool /*opaque*/) { return kNoTexture; }
    // RGBA8 rows `pitch` bytes apart into a rectangle of a blank-made texture.
    virtual void updateTexture(TextureId /*texture*/, int /*x*/, int /*y*/, int /*width*/, int /*height*/,
                               const uint8_t* /*pixels*/, std::size_t /*pitch*/)
    {
    }
    virtual void destroyTexture(TextureId texture) = 0;

    virtual void beginFrame() = 0;
    // One draw call: triangles of `indices` over `vertices`, one texture.
    virtual void drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount) = 0;
    virtual void endFrame() = 0;
    // The last finished frame, for screenshots.
    virtual bool readFrame(Image& out) = 0;
    virtual bool savePng(const Image& image, const std::string& path) = 0;
    // Moves on whenever a texture is made, filled or destroyed, so that a
    // frame of the same draw calls is known to look the same as the last;
    // kUntracked from a device that cannot tell (its frames are all drawn).
    static constexpr uint64_t kUntracked = UINT64_MAX;
    virtual uint64_t textureVersion() const { return kUntracked; }
    virtual int frameWidth() const = 0;
    virtual int frameHeight() const = 0;
};

}  // namespace eng
