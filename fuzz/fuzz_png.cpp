// Decoding a downloaded picture: the bytes as a file, through the decoder
// the game's workers use, in the order the texture cache asks: the size
// from the header first (pictures claiming more than kMaxSide pixels a side
// are refused before decoding, as the game refuses them), then the pixels.
// It may refuse a picture, never crash, leak or give pixels that do not
// match the size it reports.
#include <cstring>

#include "backends/sdl/PictureDecoder.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr int kMaxSide = 4096;

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool isPng(const uint8_t* data, size_t size)
{
    return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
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
    const swfuzz::Scratch& scratch = swfuzz::Scratch::instance();
    if (!scratch.write("picture.png", data, size)) swfuzz::fail("cannot write the input");
    static const sw::backends::PictureDecoder decoder;
    const std::string path = scratch.file("picture.png");
    int width = 0, height = 0;
    if (!decoder.readSize(path, width, height)) return 0;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return 0;
    eng::Image image;
    if (!decoder.decode(path, image)) return 0;
    if (image.width <= 0 || image.height <= 0) swfuzz::fail("pixels without a size");
    if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        swfuzz::fail("pixels that do not fill the reported size");
    return 0;
}
