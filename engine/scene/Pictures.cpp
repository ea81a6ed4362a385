/*
 * Finds the sprite frame for a picture name, which may be an image file or a frame in the sprite
 * frame cache. The two lookups differ in which source they try first, which decides the result
 * when a name is in both. Files get a frame covering the whole texture, kept in a map until purge.
 * A name found in neither source is logged once until the log is reset.
 */
#include "engine/scene/Pictures.h"

#include <unordered_map>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/storage/FileUtils.h"

namespace eng {

namespace {
std::unordered_set<std::string>& missingLogged()
{
    static std::unordered_set<std::string> names;
    return names;
}

// One whole-texture frame per picture file.
std::unordered_map<Texture*, RefPtr<SpriteFrame>>& fileFrames()
{
    static std::unordered_map<Texture*, RefPtr<SpriteFrame>> frames;
    return frames;
}
}  // namespace

SpriteFrame* Pictures::fromFile(const std::string& name)
{
    std::string path = FileUtils::instance().fullPathForFilename(name);
    if (path.empty()) return nullptr;
    Texture* texture = TextureCache::instance().addImage(path);
    if (!texture) return nullptr;
    auto it = fileFrames().find(texture);
    // The map has one entry per texture, so a second name that leads to the same texture gets a
    // new frame, which replaces the first in the map.
    if (it != fileFrames().end() && it->second->getName() == name) return it->second.get();
    SpriteFrame* frame = SpriteFrame::create(texture, name);
    fileFrames()[texture] = frame;
    return frame;
}

void Pictures::reportMissing(const std::string& name)
{
    // insert reports true only for a name not yet in the set, so a picture looked up every frame
    // does not flood the log.
    if (missingLogged().insert(name).second) ENG_LOGW("Assets", "missing picture %s", name.c_str());
}

SpriteFrame* Pictures::find(const std::string& name)
{
    if (name.empty()) return nullptr;
    if (SpriteFrame* frame = fromFile(name)) return frame;
    if (SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(name)) return frame;
    reportMissing(name);
    return nullptr;
}

SpriteFrame* Pictures::findFrameFirst(const std::string& name)
{
    if (name.empty()) return nullptr;
    if (SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(name)) return frame;
    if (SpriteFrame* frame = fromFile(name)) return frame;
    reportMissing(name);
    return nullptr;
}

bool Pictures::exists(const std::string& name)
{
    // Loads no texture and logs nothing, so a file that is there but fails to load still counts as
    // existing, though fromFile returns null for it.
    return !name.empty() && (SpriteFrameCache::instance().spriteFrameByName(name) ||
                             !FileUtils::instance().fullPathForFilename(name).empty());
}

void Pictures::resetMissingLog()
{
    missingLogged().clear();
}

void Pictures::purge()
{
    fileFrames().clear();
}

}  // namespace eng
