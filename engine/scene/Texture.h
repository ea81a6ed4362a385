// A picture uploaded to the render device, and the cache that loads each
// file once.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/platform/RenderDevice.h"

namespace eng {

class Texture : public Ref {
public:
    // Takes ownership of the device texture.
    static Texture* create(TextureId id, int pixelWidth, int pixelHeight, std::string name);
    ~Texture() override;

    TextureId getId() const { return id_; }
    int getPixelWidth() const { return width_; }
    int getPixelHeight() const { return height_; }
    // Size in points, at the director's content scale.
    Size getContentSize() const;
    const std::string& getName() const { return name_; }

private:
    Texture(TextureId id, int width, int height, std::string name)
        : id_(id), width_(width), height_(height), name_(std::move(name)) {}
    TextureId id_;
    int width_, height_;
    std::string name_;
};

class TextureCache {
public:
    static TextureCache& instance();
    // Loads the file at this full path once; null when it cannot be decoded.
    Texture* addImage(const std::string& fullPath);
    Texture* textureForKey(const std::string& fullPath) const;
    void removeAllTextures();
    void removeUnusedTextures();
    std::size_t count() const { return textures_.size(); }
    // Sum of width x height x 4 over the cached textures.
    std::size_t decodedBytes() const;

private:
    std::unordered_map<std::string, Texture*> textures_;  // retained
};

}  // namespace eng
