/*
 * Reads sprite sheets into named frames that share the sheet's texture. Loading from a file runs
 * in a fixed order: the plist is parsed, the texture's size found, the entries checked against
 * that size, upright copies planned, the texture requested with that plan, and the frames made
 * last. The FrameEntry list carries the data between these steps, and its `upright` index links an
 * entry to a planned copy. A file load touches frames_ and loadedSheets_ only once it has the
 * texture, so a failed one can be tried again.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/objects/Dictionary.h"
#include "engine/objects/GeometryStrings.h"
#include "engine/objects/Number.h"
#include "engine/objects/PlistReader.h"
#include "engine/objects/String.h"
#include "engine/scene/SpriteFrameUprights.h"
#include "engine/storage/FileUtils.h"

namespace eng {

namespace {
// The slash stays, so a file name can be appended directly: "ui/a.plist" gives "ui/", and a path
// without a slash gives nothing.
std::string directoryOf(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Takes the flag as a Bool or as text; null or an object of another kind counts as false.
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
    // Sheets are remembered by the name as given, so one file asked for under two spellings is
    // read twice.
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
    // Gives "ui.png" for "art/ui.plist"; without a slash, npos + 1 wraps to 0 and the whole name
    // is kept.
    if (textureName.empty()) {
        // Sheets without metadata name their texture after the plist.
        textureName = plistName.substr(plistName.rfind('/') + 1);
        textureName = textureName.substr(0, textureName.rfind('.')) + ".png";
    }
    // Every frame is known now; the pixels are decoded on a worker and
    // waited for only when a frame is first drawn.
    const std::string texturePath = directoryOf(plistPath) + textureName;
    TextureCache& textures = TextureCache::instance();
    Texture* cached = textures.textureForKey(texturePath);
    // The size is needed before the pixels are: readFrames checks the frames against it, and
    // planUprights lays out the copies from it.
    int width = cached ? cached->getPixelWidth() : 0, height = cached ? cached->getPixelHeight() : 0;
    if (!cached && !textures.pictureSize(texturePath, width, height)) {
        ENG_LOGE("Assets", "sprite sheet %s: cannot load texture %s", plistName.c_str(), textureName.c_str());
        return false;
    }
    if (!atlas->objectForKeyAs<Dictionary>("frames")) {
        ENG_LOGE("Assets", "sprite sheet %s has no frames", plistName.c_str());
        return false;
    }
    std::vector<FrameEntry> entries = readFrames(atlas, {width, height}, plistName);
    // A texture already loaded as a plain picture keeps its turned frames turned.
    const PictureRecipe sheet =
        cached ? PictureRecipe{texturePath, width, height, {}} : planUprights(texturePath, entries, {width, height}, textures.largestSide());
    Texture* texture = textures.addImageAsync(sheet);
    if (!texture) return false;
    // When the texture was cached no plan was made: `upright` is still -1 in each entry, and the
    // list of copies is empty.
    addFrames(entries, texture, sheet.uprights);
    loadedSheets_.insert(plistName);
    return true;
}

// Leaves loadedSheets_ alone, so isSheetLoaded does not learn of `source`, and a second call makes
// the frames again.
bool SpriteFrameCache::addSpriteFramesWithDictionary(Dictionary* atlas, Texture* texture, const std::string& source)
{
    if (!atlas || !atlas->objectForKeyAs<Dictionary>("frames") || !texture) {
        ENG_LOGE("Assets", "sprite sheet %s has no frames", source.c_str());
        return false;
    }
    // A texture made in memory has no file to copy turned frames from:
    // they stay turned.
    addFrames(readFrames(atlas, {texture->getPixelWidth(), texture->getPixelHeight()}, source), texture, {});
    return true;
}

std::vector<SpriteFrameCache::FrameEntry> SpriteFrameCache::readFrames(Dictionary* atlas, SheetSize sheet,
                                                                       const std::string& source)
{
    std::vector<FrameEntry> entries;
    auto* frames = atlas ? atlas->objectForKeyAs<Dictionary>("frames") : nullptr;
    if (!frames) return entries;
    const Rect bounds(0, 0, static_cast<float>(sheet.width), static_cast<float>(sheet.height));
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
        // A turned frame listed as 30 x 80 at (100, 0) covers 80 x 30, so the sheet must be at
        // least 180 wide and 30 high.
        if (occupied.minX() < 0 || occupied.minY() < 0 || occupied.maxX() > bounds.maxX() ||
            occupied.maxY() > bounds.maxY()) {
            ENG_LOGW("Assets", "sprite sheet %s: frame %s lies outside its texture", source.c_str(), entry.key.c_str());
            continue;
        }
        // A frame without readable values counts as untrimmed: no offset, and an original size
        // equal to its rect.
        Vec2 offset = parseVec2(info->valueForKey("offset")).value_or(Vec2());
        Size original = parseSize(info->valueForKey("sourceSize")).value_or(rect->size);
        entries.push_back({entry.key, *rect, rotated, offset, original, -1});
    }
    return entries;
}

PictureRecipe SpriteFrameCache::planUprights(const std::string& texturePath, std::vector<FrameEntry>& entries,
                                             SheetSize sheet, int largestSide)
{
    // Grows in step with `turned`, so copyOf[i] belongs to turnedEntries[i]. The pointers hold
    // only while `entries` is not resized.
    std::vector<FrameEntry*> turnedEntries;
    std::vector<SheetBox> kept, turned;
    for (FrameEntry& entry : entries) {
        const Rect& r = entry.rect;
        // Positions round down and sizes up, which can leave a kept box less than a pixel short at
        // its far edge; the padding added in plan covers that.
        const int x = static_cast<int>(r.origin.x), y = static_cast<int>(r.origin.y);
        const int w = static_cast<int>(std::ceil(r.size.width)), h = static_cast<int>(std::ceil(r.size.height));
        // Turned frames off whole pixels are drawn from the sheet as they are.
        if (entry.rotated && x == r.origin.x && y == r.origin.y && w == r.size.width && h == r.size.height) {
            turnedEntries.push_back(&entry);
            turned.push_back({x, y, w, h});
        } else {
            kept.push_back({x, y, entry.rotated ? h : w, entry.rotated ? w : h});
        }
    }
    if (turned.empty()) return {texturePath, sheet.width, sheet.height, {}};
    UprightPlan plan = eng::planUprights(texturePath, sheet.width, sheet.height, kept, turned, largestSide);
    for (std::size_t i = 0; i < turnedEntries.size(); ++i) turnedEntries[i]->upright = plan.copyOf[i];
    return std::move(plan.recipe);
}

void SpriteFrameCache::addFrames(const std::vector<FrameEntry>& entries, Texture* texture,
                                 const std::vector<UprightCopy>& uprights)
{
    // A name already present gets the new frame, while sprites showing the old one keep it through
    // their RefPtr.
    for (const FrameEntry& entry : entries) {
        if (entry.upright >= 0 && static_cast<std::size_t>(entry.upright) < uprights.size()) {
            const UprightCopy& copy = uprights[static_cast<std::size_t>(entry.upright)];
            const Rect placed(static_cast<float>(copy.toX), static_cast<float>(copy.toY), entry.rect.size.width,
                              entry.rect.size.height);
            // Offset and original size describe the upright picture, so they carry over; only the
            // place and the turned flag change.
            frames_[entry.name] = SpriteFrame::create(texture, placed, false, entry.offset, entry.original, entry.name);
        } else {
            frames_[entry.name] =
                SpriteFrame::create(texture, entry.rect, entry.rotated, entry.offset, entry.original, entry.name);
        }
    }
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

// Both are cleared together: with the sheet names left, addSpriteFramesWithFile would return true
// without making the frames again.
void SpriteFrameCache::removeSpriteFrames()
{
    frames_.clear();
    loadedSheets_.clear();
}

}  // namespace eng
