// Decoding a downloaded picture: the bytes as a file, read by the SDL
// render device's texture loader (software renderer, no window). It may
// refuse a picture, never crash or leak. Two kinds of input are skipped,
// each a known fault of the loader that needs a check before decoding
// (which the loader is to get): a header claiming more than kMaxSide
// pixels a side (one giant allocation), and a file whose chunks do not
// end exactly with IEND: read past the end, libpng takes whatever comes
// as a chunk length and checksums up to 2 GiB of nothing, for seconds.
#include <SDL.h>

#include <cstring>

#include "backends/sdl/SdlRenderDevice.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr uint32_t kMaxSide = 4096;

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool isPng(const uint8_t* data, size_t size)
{
    return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

// Width and height of a PNG's first chunk when it is IHDR; true for
// anything else (the loader decides).
bool withinSides(const uint8_t* data, size_t size)
{
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return true;
    auto side = [data](size_t at) {
        return static_cast<uint32_t>(data[at]) << 24 | static_cast<uint32_t>(data[at + 1]) << 16 |
               static_cast<uint32_t>(data[at + 2]) << 8 | data[at + 3];
    };
    return side(16) <= kMaxSide && side(20) <= kMaxSide;
}

// The chunks (length, type, data, CRC) fill the file and the last is IEND.
bool chunksFit(const uint8_t* data, size_t size)
{
    size_t at = sizeof kSignature;
    size_t last = 0;
    while (at + 12 <= size) {
        const uint64_t length = static_cast<uint64_t>(data[at]) << 24 | static_cast<uint64_t>(data[at + 1]) << 16 |
                                static_cast<uint64_t>(data[at + 2]) << 8 | data[at + 3];
        if (at + 12 + length > size) return false;
        last = at;
        at += 12 + length;
    }
    return at == size && last > 0 && std::memcmp(data + last + 4, "IEND", 4) == 0;
}

sw::backends::SdlRenderDevice& device()
{
    static SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ABGR8888);
    static SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) swfuzz::fail("no software renderer");
    static sw::backends::SdlRenderDevice made(renderer, 16, 16);
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    swfuzz::quietLog();
    device();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // PNG decoding is what this feeds; the loader itself guesses the format
    // from the bytes, and other decoders are not ours to fuzz here.
    if (!isPng(data, size) || !withinSides(data, size) || !chunksFit(data, size)) return 0;
    const swfuzz::Scratch& scratch = swfuzz::Scratch::instance();
    if (!scratch.write("picture.png", data, size)) swfuzz::fail("cannot write the input");
    int width = 0, height = 0;
    const eng::TextureId texture = device().loadTexture(scratch.file("picture.png"), width, height);
    if (texture != eng::kNoTexture) {
        if (width <= 0 || height <= 0) swfuzz::fail("a texture without size");
        device().destroyTexture(texture);
    }
    if (device().textureCount() != 0) swfuzz::fail("a texture left behind");
    return 0;
}
