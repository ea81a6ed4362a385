// The sprite-sheet loader on atlases parsed from arbitrary bytes: frames
// with bad rectangles, offsets or sizes are skipped, nothing else happens.
#include "engine/objects/PlistReader.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    swfuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    eng::Dictionary* atlas = eng::PlistReader::dictionaryFromString(swfuzz::asText(data, size));
    if (atlas) {
        // No device behind it: the loader only reads the texture's size.
        eng::Texture* texture = eng::Texture::create(eng::kNoTexture, 1024, 512, "fuzz.png");
        eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
        cache.addSpriteFramesWithDictionary(atlas, texture, "fuzz.plist");
        for (const auto& entry : *atlas) cache.spriteFrameByName(entry.key);
        cache.removeSpriteFrames();
    }
    swfuzz::endOfInput();
    return 0;
}
