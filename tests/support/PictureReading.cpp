/*
 * Produces reference pixels by two independent routes, SDL_image and libpng, and compares a
 * decoder's results with them. Both readers end in the same packed RGBA layout, so buffers can be
 * compared byte for byte. BandRecorder rebuilds a picture from its bands, which lets
 * expectDecodesAs hold the banded decode to the same reference as the whole one.
 */
#include "support/PictureReading.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

namespace swtest {

eng::Image readWithSdlImage(const std::string& path)
{
    eng::Image image;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return image;
    // SDL names this format by the bits of a 32-bit value, high to low; on a little-endian machine
    // the bytes lie as R, G, B, A.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    // Copied row by row because a surface's pitch may be larger than width * 4.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return image;
}

eng::Image readWithLibpng(const std::string& path)
{
    eng::Image image;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return image;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows;
    // A libpng error in any call below jumps back here. The result is then a fresh empty image,
    // since the other may already have a size and some rows.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return eng::Image{};
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // As SDL_image asks for them: 16-bit channels cut to their high byte,
    // palettes, small greys and transparent colours expanded, then RGBA.
    png_set_strip_16(png);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    // Adds full alpha only where the expanded picture has none; existing alpha is kept.
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Brings info up to date with the conversions above.
    png_read_update_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    // The pointers lead straight into image.pixels, which must not be resized after this.
    for (int y = 0; y < image.height; ++y)
        rows.push_back(image.pixels.data() + static_cast<std::size_t>(y) * image.width * 4);
    png_read_image(png, rows.data());
    // Reads on to the end of the file, so an error after the pixels also discards the picture.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return image;
}

bool BandRecorder::begin(int width, int height, bool opaque)
{
    image.width = width;
    image.height = height;
    image.opaque = opaque;
    image.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
    return true;
}

void BandRecorder::rows(int y, int count, const uint8_t* pixels, std::size_t pitch)
{
    // One gap, overlap or step back clears inOrder for good. Bands of 16 rows at 0 and 16 keep it
    // set and leave nextRow at 32.
    inOrder = inOrder && y == nextRow;
    nextRow = y + count;
    largestBand = std::max(largestBand, count);
    for (int row = 0; row < count; ++row)
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(y + row) * image.width * 4, pixels + row * pitch,
                    static_cast<std::size_t>(image.width) * 4);
}

void expectDecodesAs(const eng::ImageDecoder& decoder, const std::string& path, const eng::Image& reference,
                     bool fewRowsABand)
{
    eng::Image ours;
    ASSERT_TRUE(decoder.decode(path, ours));
    ASSERT_EQ(ours.width, reference.width);
    ASSERT_EQ(ours.height, reference.height);
    // Compared as one truth value, so a mismatch doesn't print whole pixel buffers.
    EXPECT_TRUE(ours.pixels == reference.pixels);
    int width = 0, height = 0;
    ASSERT_TRUE(decoder.readSize(path, width, height));
    EXPECT_EQ(width, reference.width);
    EXPECT_EQ(height, reference.height);
    BandRecorder bands;
    ASSERT_TRUE(decoder.decodeRows(path, bands));
    EXPECT_TRUE(bands.inOrder);
    // Together with inOrder this shows that the bands covered each row exactly once.
    EXPECT_EQ(bands.nextRow, reference.height);
    if (fewRowsABand) {
        EXPECT_LE(bands.largestBand, 16) << "a band holds much of the picture";
    }
    // Checked against the whole decode because the reference readers don't set opaque.
    EXPECT_EQ(bands.image.opaque, ours.opaque);
    EXPECT_TRUE(bands.image.pixels == reference.pixels);
}

}  // namespace swtest
