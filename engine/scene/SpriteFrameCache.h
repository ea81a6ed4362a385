// Frames of the loaded sprite sheets, by frame name. Sheets are plist
// atlases (format 2): a "frames" dictionary of frame rectangles, offsets,
// rotation and original sizes, and "metadata" naming the texture file,
// which lies beside the plist. Frames stored turned a quarter are copied
// upright once, when the sheet's texture is decoded, into the sheet's free
// space or room added beside it (SpriteFrameUprights), so every frame draws
// as a plain quad of the one texture.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

class Dictionary;

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Loads a sheet once (found through the search paths); false with a log
    // line when the plist or its texture cannot be read.
    bool addSpriteFramesWithFile(const std::string& plistName);
    // The same from an atlas already parsed, with its texture.
    bool addSpriteFramesWithDictionary(Dictionary* atlas, Texture* texture, const std::string& source);
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    bool isSheetLoaded(const std::string& plistName) const { return loadedSheets_.count(plistName) > 0; }
    void removeSpriteFrames();
    std::size_t count() const { return frames_.size(); }

private:
    struct FrameEntry {
        std::string name;
        Rect rect;  // pixels of the sheet, the upright size
        bool rotated;
        Vec2 offset;
        Size original;
        int upright;  // its upright copy, or -1
    };
    struct SheetSize {
        int width, height;
    };
    // The valid frames of an atlas (the others logged).
    static std::vector<FrameEntry> readFrames(Dictionary* atlas, SheetSize sheet, const std::string& source);
    // Where each turned frame goes upright beside the sheet.
    static PictureRecipe planUprights(const std::string& texturePath, std::vector<FrameEntry>& entries,
                                      SheetSize sheet, int largestSide);
    void addFrames(const std::vector<FrameEntry>& entries, Texture* texture, const std::vector<UprightCopy>& uprights);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_set<std::string> loadedSheets_;
};

}  // namespace eng
