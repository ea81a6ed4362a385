#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>
#include <optional>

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
    // Every frame is known now; the pixels are decoded on a worker and
    // waited for only when a frame is first drawn.
    const std::string texturePath = directoryOf(plistPath) + textureName;
    TextureCache& textures = TextureCache::instance();
    Texture* cached = textures.textureForKey(texturePath);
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
    addFrames(entries, texture, sheet.uprights);
    loadedSheets_.insert(plistName);
    return true;
}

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
        if (occupied.minX() < 0 || occupied.minY() < 0 || occupied.maxX() > bounds.maxX() ||
            occupied.maxY() > bounds.maxY()) {
            ENG_LOGW("Assets", "sprite sheet %s: frame %s lies outside its texture", source.c_str(), entry.key.c_str());
            continue;
        }
        Vec2 offset = parseVec2(info->valueForKey("offset")).value_or(Vec2());
        Size original = parseSize(info->valueForKey("sourceSize")).value_or(rect->size);
        entries.push_back({entry.key, *rect, rotated, offset, original, -1});
    }
    return entries;
}

namespace {
struct Extent {
    int along, across;  // an upright copy's size on the shelf's axis and across it
};

// Places rectangles on shelves `length` long from `start` across the
// sheet, tallest first, a few pixels apart so that filtering never reaches
// a neighbour. Null spots for the ones past `limit`; `end` is the far edge.
struct Shelves {
    std::vector<std::optional<Extent>> spots;  // along, across
    int end = 0;
    int longest = 0;
};

Shelves shelve(const std::vector<Extent>& sizes, int length, int start, int limit)
{
    constexpr int kPadding = 2;
    std::vector<std::size_t> order(sizes.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sizes[a].across > sizes[b].across; });
    Shelves shelves;
    shelves.spots.resize(sizes.size());
    shelves.end = start;
    int along = 0, across = start + kPadding, shelfDepth = 0;
    for (std::size_t i : order) {
        if (along > 0 && along + sizes[i].along > length) {
            along = 0;
            across += shelfDepth + kPadding;
            shelfDepth = 0;
        }
        if (across + sizes[i].across > limit) continue;
        shelves.spots[i] = Extent{along, across};
        shelves.end = std::max(shelves.end, across + sizes[i].across);
        shelves.longest = std::max(shelves.longest, along + sizes[i].along);
        along += sizes[i].along + kPadding;
        shelfDepth = std::max(shelfDepth, sizes[i].across);
    }
    return shelves;
}
}  // namespace

PictureRecipe SpriteFrameCache::planUprights(const std::string& texturePath, std::vector<FrameEntry>& entries,
                                             SheetSize sheet, int largestSide)
{
    std::vector<FrameEntry*> turned;
    std::vector<Extent> rows, columns;  // upright sizes for shelves below the sheet, and to its right
    int widest = 0, tallest = 0;
    for (FrameEntry& entry : entries) {
        if (!entry.rotated || entry.rect.origin.x != static_cast<int>(entry.rect.origin.x) ||
            entry.rect.origin.y != static_cast<int>(entry.rect.origin.y))
            continue;
        const int w = static_cast<int>(entry.rect.size.width), h = static_cast<int>(entry.rect.size.height);
        turned.push_back(&entry);
        rows.push_back({w, h});
        columns.push_back({h, w});
        widest = std::max(widest, w);
        tallest = std::max(tallest, h);
    }
    PictureRecipe recipe{texturePath, sheet.width, sheet.height, {}};
    if (turned.empty()) return recipe;
    // Below the sheet or to its right, whichever adds less.
    const Shelves below = shelve(rows, std::max(widest, sheet.width), sheet.height, largestSide);
    const Shelves right = shelve(columns, std::max(tallest, sheet.height), sheet.width, largestSide);
    const auto placed = [](const Shelves& shelves) {
        return std::count_if(shelves.spots.begin(), shelves.spots.end(), [](const auto& spot) { return spot.has_value(); });
    };
    const long belowArea = static_cast<long>(std::max(sheet.width, below.longest)) * below.end;
    const long rightArea = static_cast<long>(right.end) * std::max(sheet.height, right.longest);
    const bool useRight = placed(right) > placed(below) || (placed(right) == placed(below) && rightArea < belowArea);
    const Shelves& chosen = useRight ? right : below;
    for (std::size_t i = 0; i < turned.size(); ++i) {
        // Too many to fit one texture: the rest stay turned.
        if (!chosen.spots[i]) continue;
        const int x = useRight ? chosen.spots[i]->across : chosen.spots[i]->along;
        const int y = useRight ? chosen.spots[i]->along : chosen.spots[i]->across;
        const FrameEntry& entry = *turned[i];
        const int w = static_cast<int>(entry.rect.size.width), h = static_cast<int>(entry.rect.size.height);
        recipe.uprights.push_back({static_cast<int>(entry.rect.origin.x), static_cast<int>(entry.rect.origin.y), w, h, x, y});
        turned[i]->upright = static_cast<int>(recipe.uprights.size()) - 1;
        recipe.width = std::max(recipe.width, x + w);
        recipe.height = std::max(recipe.height, y + h);
    }
    return recipe;
}

void SpriteFrameCache::addFrames(const std::vector<FrameEntry>& entries, Texture* texture,
                                 const std::vector<UprightCopy>& uprights)
{
    for (const FrameEntry& entry : entries) {
        if (entry.upright >= 0 && static_cast<std::size_t>(entry.upright) < uprights.size()) {
            const UprightCopy& copy = uprights[static_cast<std::size_t>(entry.upright)];
            const Rect placed(static_cast<float>(copy.toX), static_cast<float>(copy.toY), entry.rect.size.width,
                              entry.rect.size.height);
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

void SpriteFrameCache::removeSpriteFrames()
{
    frames_.clear();
    loadedSheets_.clear();
}

}  // namespace eng
