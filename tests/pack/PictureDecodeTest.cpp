// The picture decoder of the SDL backend against SDL_image on every packaged
// picture of the pack: the same pixels, and the size its header read says.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "PackFixture.h"
#include "backends/sdl/PictureDecoder.h"
#include "support/PictureReading.h"
#include "support/ScratchDirectory.h"

namespace {

// Every picture also decodes band by band, a few rows at a time, to the
// same pixels.
TEST(PictureDecodeTest, EveryPackagedPictureDecodesAsSdlImageDecodesIt)
{
    const sw::backends::PictureDecoder decoder;
    int pictures = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(pack_test::packRoot() + "/app")) {
        if (entry.path().extension() != ".png") continue;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        swtest::expectDecodesAs(decoder, path, swtest::readWithSdlImage(path), true);
        ++pictures;
    }
    EXPECT_GT(pictures, 10);
}

// How a test PNG around its image data is made: 2 x 2 RGBA unless told,
// `statedLength` 0 for the data's own length, and optionally an empty image
// data chunk before the data (legal, and carrying nothing).
struct PngShape {
    uint32_t statedLength = 0;
    unsigned char interlace = 0;
    uint32_t side = 2;
    unsigned char colourType = 6;
    bool emptyChunkFirst = false;
};

// A PNG around the given image data chunk, every chunk with its CRC.
std::vector<unsigned char> pngAround(const std::vector<unsigned char>& data, const PngShape& shape = {})
{
    std::vector<unsigned char> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto chunk = [&file](const char* type, const std::vector<unsigned char>& body, uint32_t length) {
        for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<unsigned char>(length >> shift));
        const std::size_t typeAt = file.size();
        file.insert(file.end(), type, type + 4);
        file.insert(file.end(), body.begin(), body.end());
        const uLong crc = crc32(0L, file.data() + typeAt, static_cast<uInt>(file.size() - typeAt));
        for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<unsigned char>(crc >> shift));
    };
    std::vector<unsigned char> header;
    for (int field = 0; field < 2; ++field)
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<unsigned char>(shape.side >> shift));
    header.insert(header.end(), {8, shape.colourType, 0, 0, shape.interlace});
    chunk("IHDR", header, 13);
    if (shape.emptyChunkFirst) chunk("IDAT", {}, 0);
    chunk("IDAT", data, shape.statedLength ? shape.statedLength : static_cast<uint32_t>(data.size()));
    chunk("IEND", {}, 0);
    return file;
}

std::vector<unsigned char> deflated(const std::vector<unsigned char>& raw)
{
    uLongf size = compressBound(raw.size());
    std::vector<unsigned char> out(size);
    compress(out.data(), &size, raw.data(), raw.size());
    out.resize(size);
    return out;
}

std::vector<unsigned char> deflated(std::size_t zeros)
{
    return deflated(std::vector<unsigned char>(zeros, 0));
}

// Small files that would make the decoder allocate gigabytes: image data
// inflating far past what a 2 x 2 picture holds, and a chunk stating a
// length the file does not have; and data that does not make the rows.
// Refused; the honest pictures decode (an interlaced one needs more room
// than its rows alone, and an empty data chunk before the data is legal).
TEST(PictureDecodeTest, ImageDataLargerThanItsHeaderAllowsIsRefused)
{
    struct Case {
        const char* name;
        std::vector<unsigned char> file;
        bool decodes;
    };
    const Case cases[] = {
        {"honest 2 x 2 data", pngAround(deflated(2 * (1 + 2 * 4))), true},
        // Adam7 passes 1, 6 and 7: one pixel, one pixel, a row of two.
        {"honest interlaced 2 x 2 data", pngAround(deflated((1 + 4) + (1 + 4) + (1 + 8)), {.interlace = 1}), true},
        {"an empty data chunk first", pngAround(deflated(2 * (1 + 2 * 4)), {.emptyChunkFirst = true}), true},
        {"a grey picture, an empty data chunk first",
         pngAround(deflated(2 * (1 + 2)), {.colourType = 0, .emptyChunkFirst = true}), true},
        {"data inflating to 64 MB", pngAround(deflated(64u << 20)), false},
        {"a chunk stating 1 GB", pngAround(deflated(2 * (1 + 2 * 4)), {.statedLength = 1u << 30}), false},
        {"data ending a row early", pngAround(deflated(2 * (1 + 2 * 4) - 1)), false},
        {"a header claiming 40000 x 40000", pngAround(deflated(2 * (1 + 2 * 4)), {.side = 40000}), false},
        {"a row naming no filter", pngAround(deflated({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})), false},
    };
    const swtest::ScratchDirectory scratch("sw-picture-");
    const sw::backends::PictureDecoder decoder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch.path() + "/picture.png";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.file.data()),
                                                    static_cast<std::streamsize>(c.file.size()));
        eng::Image image;
        EXPECT_EQ(decoder.decode(path, image), c.decodes);
        if (c.decodes) {
            EXPECT_EQ(image.pixels.size(), 2u * 2 * 4);
        }
    }
}

// Every row filter, on pictures with and without alpha, unfilters as
// libpng does, whole and band by band: random filtered bytes, so every
// predictor's every choice comes up.
TEST(PictureDecodeTest, EveryRowFilterUndoesAsLibpngDoes)
{
    constexpr uint32_t kSide = 33;
    const swtest::ScratchDirectory scratch("sw-filter-");
    const sw::backends::PictureDecoder decoder;
    std::mt19937 random(11);
    for (unsigned char colourType : {2, 6}) {
        const std::size_t rowBytes = kSide * (colourType == 6 ? 4 : 3);
        for (int filter = 0; filter <= 5; ++filter) {
            SCOPED_TRACE("colour type " + std::to_string(colourType) +
                         (filter < 5 ? ", filter " + std::to_string(filter) : ", a filter a row in turn"));
            std::vector<unsigned char> raw;
            for (uint32_t y = 0; y < kSide; ++y) {
                raw.push_back(static_cast<unsigned char>(filter < 5 ? filter : y % 5));
                for (std::size_t i = 0; i < rowBytes; ++i) raw.push_back(static_cast<unsigned char>(random()));
            }
            const std::vector<unsigned char> file = pngAround(deflated(raw), {.side = kSide, .colourType = colourType});
            const std::string path = scratch.path() + "/filtered.png";
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                        static_cast<std::streamsize>(file.size()));
            eng::Image ours;
            ASSERT_TRUE(decoder.decode(path, ours));
            const eng::Image reference = swtest::readWithSdlImage(path);
            ASSERT_EQ(reference.pixels.size(), std::size_t{kSide} * kSide * 4);
            EXPECT_TRUE(ours.pixels == reference.pixels);
            swtest::BandRecorder bands;
            ASSERT_TRUE(decoder.decodeRows(path, bands));
            EXPECT_TRUE(bands.image.pixels == reference.pixels);
        }
    }
}

}  // namespace
