#include "backends/sdl/PictureDecoder.h"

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
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// A PNG file's size without decoding: the signature, then the header chunk
// whose first two fields are the width and the height (big-endian).
bool readPngSize(const std::string& fullPath, int& width, int& height, bool& isPng)
{
    isPng = false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(fullPath.c_str(), "rb"), std::fclose);
    unsigned char start[24] = {};
    if (!file || std::fread(start, 1, sizeof start, file.get()) != sizeof start ||
        std::memcmp(start, kPngSignature, sizeof kPngSignature) != 0)
        return false;
    isPng = true;
    if (std::memcmp(start + 12, "IHDR", 4) != 0) return false;
    const auto field = [&](int at) {
        return uint32_t{start[at]} << 24 | uint32_t{start[at + 1]} << 16 | uint32_t{start[at + 2]} << 8 |
               uint32_t{start[at + 3]};
    };
    const uint32_t w = field(16), h = field(20);
    constexpr uint32_t kLargest = 0x7fffffff;
    if (w == 0 || h == 0 || w > kLargest || h > kLargest) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

PictureDecoder::PictureDecoder()
{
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
    bool isPng = false;
    if (readPngSize(fullPath, width, height, isPng)) return true;
    if (isPng) return false;
    int channels = 0;
    return stbi_info(fullPath.c_str(), &width, &height, &channels) == 1;
}

bool PictureDecoder::decode(const std::string& fullPath, eng::Image& out) const
{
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

}  // namespace sw::backends
