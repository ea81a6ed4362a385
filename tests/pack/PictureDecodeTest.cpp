// The picture decoder of the SDL backend against SDL_image on every packaged
// picture of the pack: the same pixels, and the size its header read says.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "PackFixture.h"
#include "backends/sdl/PictureDecoder.h"

namespace {

eng::Image referencePixels(const std::string& path)
{
    eng::Image image;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return image;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return image;
}

TEST(PictureDecodeTest, EveryPackagedPictureDecodesAsSdlImageDecodesIt)
{
    const sw::backends::PictureDecoder decoder;
    int pictures = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(pack_test::packRoot() + "/app")) {
        if (entry.path().extension() != ".png") continue;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        eng::Image ours;
        ASSERT_TRUE(decoder.decode(path, ours));
        const eng::Image reference = referencePixels(path);
        ASSERT_EQ(ours.width, reference.width);
        ASSERT_EQ(ours.height, reference.height);
        EXPECT_TRUE(ours.pixels == reference.pixels);
        int width = 0, height = 0;
        ASSERT_TRUE(decoder.readSize(path, width, height));
        EXPECT_EQ(width, reference.width);
        EXPECT_EQ(height, reference.height);
        ++pictures;
    }
    EXPECT_GT(pictures, 10);
}

}  // namespace
