#include "engine/scene/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/objects/Dictionary.h"
#include "engine/objects/GeometryStrings.h"
#include "engine/objects/Number.h"
#include "engine/objects/PlistReader.h"
#include "engine/objects/String.h"
#include "engine/storage/FileUtils.h"

namespace eng {

namespace {
std::string directoryOf(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

bool truthOf(Ref* value)
{
    if (auto* flag = dynamic_cast<Bool*>(value)) return flag->getValue();
    if (auto* text = dynamic_cast<String*>(value)) return text->boolValue();
    return false;
}
}  // namespace

SpriteFrameCache& SpriteFrameCache::instance()
{
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName)
{
    if (loadedSheets_.count(plistName)) return true;
    std::string plistPath = FileUtils::instance().fullPathForFilename(plistName);
    if (plistPath.empty()) {
        ENG_LOGW("Assets", "missing sprite sheet %s", plistName.c_str());
        return false;
    }
    Dictionary* atlas = PlistReader::dictionaryFromFile(plistPath);
    if (!atlas) return false;

    std::string textureName;
    if (auto* metadata = atlas->objectForKeyAs<Dictionary>("metadata")) textureName = metadata->valueForKey("textureFileName");
    if (textureName.empty()) {
        // Sheets without metadata name their texture after the plist.
        textureName = plistName.substr(plistName.rfind('/') + 1);
        textureName = textureName.substr(0, textureName.rfind('.')) + ".png";
    }
    Texture* texture = TextureCache::instance().addImage(directoryOf(plistPath) + textureName);
    if (!texture) {
        ENG_LOGE("Assets", "sprite sheet %s: cannot load texture %s", plistName.c_str(), textureName.c_str());
        return false;
    }
    if (!addSpriteFramesWithDictionary(atlas, texture, plistName)) return false;
    loadedSheets_.insert(plistName);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(Dictionary* atlas, Texture* texture, const std::string& source)
{
    auto* frames = atlas ? atlas->objectForKeyAs<Dictionary>("frames") : nullptr;
    if (!frames || !texture) {
        ENG_LOGE("Assets", "sprite sheet %s has no frames", source.c_str());
        return false;
    }
    const Rect bounds(0, 0, static_cast<float>(texture->getPixelWidth()), static_cast<float>(texture->getPixelHeight()));
    for (const auto& entry : *frames) {
        auto* info = dynamic_cast<Dictionary*>(entry.object.get());
        if (!info) continue;
        auto rect = parseRect(info->valueForKey("frame"));
        if (!rect || rect->size.width <= 0 || rect->size.height <= 0) {
            ENG_LOGW("Assets", "sprite sheet %s: frame %s has no valid rect", source.c_str(), entry.key.c_str());
            continue;
        }
        bool rotated = truthOf(info->objectForKey("rotated"));
        // The rect a rotated frame occupies in the texture has its sides swapped.
        Rect occupied(rect->origin.x, rect->origin.y, rotated ? rect->size.height : rect->size.width,
                      rotated ? rect->size.width : rect->size.height);
        if (occupied.minX() < 0 || occupied.minY() < 0 || occupied.maxX() > bounds.maxX() ||
            occupied.maxY() > bounds.maxY()) {
            ENG_LOGW("Assets", "sprite sheet %s: frame %s lies outside its texture", source.c_str(), entry.key.c_str());
            continue;
        }
        Vec2 offset = parseVec2(info->valueForKey("offset")).value_or(Vec2());
        Size original = parseSize(info->valueForKey("sourceSize")).value_or(rect->size);
        frames_[entry.key] = SpriteFrame::create(texture, *rect, rotated, offset, original, entry.key);
    }
    return true;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const
{
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (frame) frames_[name] = frame;
}

void SpriteFrameCache::removeSpriteFrames()
{
    frames_.clear();
    loadedSheets_.clear();
}

}  // namespace eng
