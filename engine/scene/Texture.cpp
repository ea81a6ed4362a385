#include "engine/scene/Texture.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Platform.h"

namespace eng {

namespace {
RenderDevice* device()
{
    Platform* platform = Director::instance().getPlatform();
    return platform ? &platform->renderDevice() : nullptr;
}
}  // namespace

Texture* Texture::create(TextureId id, int pixelWidth, int pixelHeight, std::string name)
{
    auto* texture = new Texture(id, pixelWidth, pixelHeight, std::move(name));
    texture->autorelease();
    return texture;
}

Texture::~Texture()
{
    if (RenderDevice* d = device(); d && id_ != kNoTexture) d->destroyTexture(id_);
}

Size Texture::getContentSize() const
{
    float scale = Director::instance().getContentScaleFactor();
    return {width_ / scale, height_ / scale};
}

TextureCache& TextureCache::instance()
{
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::addImage(const std::string& fullPath)
{
    if (Texture* cached = textureForKey(fullPath)) return cached;
    RenderDevice* d = device();
    if (!d) {
        ENG_LOGE("Assets", "no render device to load %s", fullPath.c_str());
        return nullptr;
    }
    int width = 0, height = 0;
    TextureId id = d->loadTexture(fullPath, width, height);
    if (id == kNoTexture) {
        ENG_LOGE("Assets", "cannot decode picture %s", fullPath.c_str());
        return nullptr;
    }
    Texture* texture = Texture::create(id, width, height, fullPath);
    texture->retain();
    textures_[fullPath] = texture;
    return texture;
}

Texture* TextureCache::textureForKey(const std::string& fullPath) const
{
    auto it = textures_.find(fullPath);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeAllTextures()
{
    for (auto& [path, texture] : textures_) texture->release();
    textures_.clear();
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->referenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t TextureCache::decodedBytes() const
{
    std::size_t bytes = 0;
    for (const auto& [path, texture] : textures_)
        bytes += static_cast<std::size_t>(texture->getPixelWidth()) * texture->getPixelHeight() * 4;
    return bytes;
}

}  // namespace eng
