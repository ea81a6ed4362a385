// Decoding a downloaded picture: the bytes as a file, through the decoder
// the game's workers use, in the order the texture cache asks: the size
// from the header first (pictures claiming more than kMaxSide pixels a side
// are refused before decoding, as the game refuses them), then the pixels.
// It may refuse a picture, never crash, leak or give pixels that do not
// match the size it reports. Each input is decoded as it is and, when its
// chunk CRCs are wrong, again with them set right; the unpack's PNG
// structure check reads both as well.
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "backends/sdl/PictureDecoder.h"
#include "download/PngStructure.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr int kMaxSide = 4096;

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool isPng(const uint8_t* data, size_t size)
{
    return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

uint32_t bigEndian(const uint8_t* at)
{
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | uint32_t{at[3]};
}

// Sets every whole chunk's CRC right; true when one was wrong. A mutated
// picture would otherwise stop at its first CRC, short of the decoders.
bool fixCrcs(std::vector<uint8_t>& file)
{
    bool fixed = false;
    for (size_t at = sizeof kSignature; at + 12 <= file.size();) {
        const size_t length = bigEndian(&file[at]);
        if (length > file.size() - at - 12) break;
        const uint32_t crc = static_cast<uint32_t>(crc32(0L, &file[at + 4], static_cast<uInt>(length + 4)));
        if (bigEndian(&file[at + 8 + length]) != crc) {
            fixed = true;
            for (int i = 0; i < 4; ++i) file[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        }
        at += 12 + length;
    }
    return fixed;
}

// The unpack's structure check: the same verdict however the bytes are
// split.
void checkStructure(const uint8_t* data, size_t size)
{
    const std::string whole = PngStructureCheck::check(data, size);
    PngStructureCheck pieces;
    const size_t split = size > 0 ? data[size - 1] * size / 256 : 0;
    pieces.feed(data, split);
    pieces.feed(data + split, size - split);
    if (pieces.finish() != whole) swfuzz::fail("the structure check depends on how the bytes are split");
}

void decodeOnce(const std::string& path)
{
    static const sw::backends::PictureDecoder decoder;
    int width = 0, height = 0;
    if (!decoder.readSize(path, width, height)) return;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return;
    eng::Image image;
    if (!decoder.decode(path, image)) return;
    if (image.width <= 0 || image.height <= 0) swfuzz::fail("pixels without a size");
    if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        swfuzz::fail("pixels that do not fill the reported size");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    swfuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Downloaded pictures are PNG files; the other formats the decoder reads
    // come only with the app.
    if (!isPng(data, size)) return 0;
    checkStructure(data, size);
    const swfuzz::Scratch& scratch = swfuzz::Scratch::instance();
    if (!scratch.write("picture.png", data, size)) swfuzz::fail("cannot write the input");
    const std::string path = scratch.file("picture.png");
    decodeOnce(path);
    // Once more with the CRCs right, so the decoders see the mutation.
    std::vector<uint8_t> file(data, data + size);
    if (!fixCrcs(file)) return 0;
    checkStructure(file.data(), file.size());
    if (!scratch.write("picture.png", file.data(), file.size())) swfuzz::fail("cannot write the input");
    decodeOnce(path);
    return 0;
}
