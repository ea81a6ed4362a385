#include "backends/sdl/PictureDecoder.h"

#include <SDL_image.h>
#include <png.h>
#include <stb/stb_image.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/base/Log.h"

namespace sw::backends {

namespace {
bool isPng(const std::string& fullPath)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(fullPath.c_str(), "rb"), std::fclose);
    unsigned char signature[8] = {};
    return file && std::fread(signature, 1, sizeof signature, file.get()) == sizeof signature &&
           png_sig_cmp(signature, 0, sizeof signature) == 0;
}

}  // namespace

PictureDecoder::PictureDecoder()
{
    // SDL_image notes which formats it opened in globals: open them here,
    // on one thread, before workers decode.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
#if defined(__GLIBC__)
    // Pictures are megabytes each, decoded on workers and freed on the main
    // thread once uploaded: a fixed threshold keeps them in their own
    // mappings, returned when freed, instead of glibc raising it after the
    // first free and leaving them in per-thread heaps that never shrink.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

bool PictureDecoder::readSize(const std::string& fullPath, int& width, int& height) const
{
    if (isPng(fullPath)) {
        // The first chunk is the header: its first two fields are the size.
        std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(fullPath.c_str(), "rb"), std::fclose);
        unsigned char start[24] = {};
        if (!file || std::fread(start, 1, sizeof start, file.get()) != sizeof start ||
            std::memcmp(start + 12, "IHDR", 4) != 0)
            return false;
        const png_uint_32 w = png_get_uint_32(start + 16), h = png_get_uint_32(start + 20);
        if (w == 0 || h == 0 || w > PNG_UINT_31_MAX || h > PNG_UINT_31_MAX) return false;
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return true;
    }
    eng::Image image;
    if (!decodeOther(fullPath, image)) return false;
    width = image.width;
    height = image.height;
    return true;
}

bool PictureDecoder::decode(const std::string& fullPath, eng::Image& out) const
{
    if (!isPng(fullPath)) return decodeOther(fullPath, out);
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(fullPath.c_str(), &width, &height, &channels, 4),
                                                     stbi_image_free);
    if (!pixels) {
        ENG_LOGE("Render", "cannot read %s: %s", fullPath.c_str(), stbi_failure_reason());
        return false;
    }
    out.width = width;
    out.height = height;
    // Grey or colour without alpha (a palette with transparency counts four).
    out.opaque = channels == 1 || channels == 3;
    out.pixels.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) * height * 4);
    return true;
}

bool PictureDecoder::decodeOther(const std::string& fullPath, eng::Image& out)
{
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) {
        ENG_LOGE("Render", "cannot read %s: %s", fullPath.c_str(), IMG_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    out.opaque = loaded->format->Amask == 0 && !SDL_HasColorKey(loaded);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    for (int row = 0; row < rgba->h; ++row)
        std::memcpy(out.pixels.data() + static_cast<std::size_t>(row) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::size_t>(row) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace sw::backends
