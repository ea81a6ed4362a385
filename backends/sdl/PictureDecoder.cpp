#include "backends/sdl/PictureDecoder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/base/Log.h"

namespace {
// The most one allocation of the decode running on this thread may take.
// stb_image sizes its buffers by what the file claims and grows its
// inflate buffer by doubling for as long as the stream goes on: a small
// file whose image data inflates without end would cost gigabytes. With
// the bound, such a decode fails at the first allocation past it.
thread_local std::size_t tLargestAllocation = SIZE_MAX;
thread_local bool tPastLargest = false;

void* boundedMalloc(std::size_t bytes)
{
    if (bytes > tLargestAllocation) {
        tPastLargest = true;
        return nullptr;
    }
    return std::malloc(bytes);
}

void* boundedRealloc(void* block, std::size_t bytes)
{
    if (bytes > tLargestAllocation) {
        tPastLargest = true;
        return nullptr;
    }
    return std::realloc(block, bytes);
}
}  // namespace

// stb_image compiled here, private to this file, so that its allocations
// go through the bound.
#define STBI_MALLOC(bytes) boundedMalloc(bytes)
#define STBI_REALLOC(block, bytes) boundedRealloc(block, bytes)
#define STBI_FREE(block) std::free(block)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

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

uint32_t bigEndian(const unsigned char* at)
{
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | uint32_t{at[3]};
}

// The most one allocation may take while stb_image decodes this PNG, or
// 0 when the file is refused unread: its chunks must fit in the file up
// to its end chunk (stb_image sizes a buffer by a chunk's stated length
// before it reads the chunk). The bound holds every buffer an honest file
// needs: the gathered image data (doubled as it grows), the inflated rows
// (the passes of an interlaced picture included, doubled once as stb_image
// underestimates them) and the picture at up to 16 bits a channel.
std::size_t pngLargestAllocation(const std::vector<unsigned char>& file)
{
    if (file.size() < 33 || std::memcmp(file.data() + 12, "IHDR", 4) != 0) return 0;
    const uint64_t width = bigEndian(&file[16]), height = bigEndian(&file[20]);
    const unsigned depth = file[24], colourType = file[25], interlaced = file[28];
    static constexpr unsigned kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    const unsigned channels = colourType < std::size(kChannels) ? kChannels[colourType] : 0;
    if (channels == 0 || depth == 0 || depth > 16) return 0;
    bool ended = false;
    for (std::size_t at = 8; !ended && at + 12 <= file.size();) {
        const uint64_t length = bigEndian(&file[at]);
        if (at + 12 + length > file.size()) return 0;
        ended = std::memcmp(&file[at + 4], "IEND", 4) == 0;
        at += 12 + length;
    }
    if (!ended) return 0;
    // One filter byte a row; the seven interlace passes add at most a
    // filter byte and a partly filled byte per row of each pass.
    const uint64_t rowBytes = (width * channels * depth + 7) / 8;
    uint64_t inflated = height * (rowBytes + 1);
    if (interlaced) inflated += 7 * (height + 1) * 2;
    const uint64_t picture = width * height * 4 * 2;
    constexpr uint64_t kSlack = 64 * 1024;
    return static_cast<std::size_t>(std::max({2 * inflated, picture, 2 * uint64_t{file.size()}}) + kSlack);
}

}  // namespace

PictureDecoder::PictureDecoder()
{
#if defined(__GLIBC__)
    // Pictures are megabytes each, decoded on workers and freed on the main
    // thread once uploaded: a fixed threshold keeps them in their own
    // mappings, returned when freed, instead of glibc raising it after the
    // first free and leaving them in per-thread heaps that never shrink.
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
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
    bool isPng = false;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(nullptr, stbi_image_free);
    if (readPngSize(fullPath, width, height, isPng) || isPng) {
        std::ifstream in(fullPath, std::ios::binary);
        const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::size_t largest = pngLargestAllocation(file);
        if (largest > 0) {
            tLargestAllocation = largest;
            tPastLargest = false;
            pixels.reset(
                stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 4));
            tLargestAllocation = SIZE_MAX;
        }
        if (largest == 0 || tPastLargest) {
            ENG_LOGE("Render", "cannot read %s: its image data is larger than its header says", fullPath.c_str());
            return false;
        }
    } else {
        pixels.reset(stbi_load(fullPath.c_str(), &width, &height, &channels, 4));
    }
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
