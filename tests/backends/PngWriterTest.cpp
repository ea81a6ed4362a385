// Screenshots written a row at a time, read back by libpng (SDL_image).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "backends/sdl/PngWriter.h"
#include "support/PictureReading.h"
#include "support/ScratchDirectory.h"

namespace {

eng::Image picture(int width, int height, uint8_t (*channel)(int x, int y, int c))
{
    eng::Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                image.pixels[(static_cast<std::size_t>(y) * width + x) * 4 + c] = channel(x, y, c);
    return image;
}

// Pictures that take each filter: flat colour, gradients both ways (sub,
// up, average, paeth win rows), noise (none wins) and translucent pixels;
// one pixel, one row, one column, and a frame large enough for several
// image data chunks.
TEST(PngWriterTest, WhatIsWrittenReadsBackIdentical)
{
    struct Case {
        const char* name;
        eng::Image image;
    };
    std::mt19937 random(7);
    eng::Image noise = picture(97, 61, [](int, int, int) { return uint8_t{0}; });
    for (uint8_t& byte : noise.pixels) byte = static_cast<uint8_t>(random());
    const Case cases[] = {
        {"one pixel", picture(1, 1, [](int, int, int c) { return static_cast<uint8_t>(40 * c + 10); })},
        {"flat colour", picture(33, 17, [](int, int, int c) { return static_cast<uint8_t>(c == 3 ? 255 : 90); })},
        {"a row", picture(300, 1, [](int x, int, int c) { return static_cast<uint8_t>(x * (c + 1)); })},
        {"a column", picture(1, 300, [](int, int y, int c) { return static_cast<uint8_t>(y * (c + 1)); })},
        {"gradients", picture(128, 96, [](int x, int y, int c) { return static_cast<uint8_t>(c == 3 ? 128 + x - y : x * 2 + y * c); })},
        {"noise", noise},
        {"a frame", picture(640, 960, [](int x, int y, int c) { return static_cast<uint8_t>((x ^ y) * (c + 3) + y / 7); })},
    };
    const swtest::ScratchDirectory scratch("sw-png-writer-");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch.path() + "/shot.png";
        ASSERT_TRUE(sw::backends::writePng(c.image, path));
        const eng::Image back = swtest::readWithSdlImage(path);
        EXPECT_EQ(back.width, c.image.width);
        EXPECT_EQ(back.height, c.image.height);
        EXPECT_TRUE(back.pixels == c.image.pixels);
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    }
}

// A file that cannot be written whole leaves the earlier one at its place.
TEST(PngWriterTest, AFailedWriteLeavesTheEarlierFile)
{
    const swtest::ScratchDirectory scratch("sw-png-writer-");
    const std::string path = scratch.path() + "/shot.png";
    std::ofstream(path) << "earlier";
    const eng::Image image = picture(8, 8, [](int x, int y, int) { return static_cast<uint8_t>(x + y); });
    // No room to write it beside its place: a folder stands in the way.
    std::filesystem::create_directory(path + ".part");
    EXPECT_FALSE(sw::backends::writePng(image, path));
    std::ifstream in(path);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "earlier");
    EXPECT_FALSE(sw::backends::writePng(image, scratch.path() + "/no such folder/shot.png"));
}

}  // namespace
