#include "backends/sdl/PictureDecoder.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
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
// GCC 12 at -O3 sees the reader's refill through a memory context, which
// never happens (it has no callbacks), and warns of unset fields.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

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

// Calls visit(type, at, length) for each chunk of a file from its first to
// its end chunk, `at` where the chunk's length stands; stops at a chunk that
// does not fit in the file, or when visit returns false.
template <class Visit>
void forEachChunk(const std::vector<unsigned char>& file, Visit visit)
{
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t length = bigEndian(&file[at]);
        if (at + 12 + length > file.size()) return;
        const char* type = reinterpret_cast<const char*>(&file[at + 4]);
        if (!visit(type, at, length) || std::memcmp(type, "IEND", 4) == 0) return;
        at += 12 + length;
    }
}

// Empty when every chunk up to the end chunk has the CRC it carries; else
// which does not. Neither stb_image nor the row decoder looks at CRCs, so
// a damaged header or palette would pass for a picture.
std::string pngCrcProblem(const std::vector<unsigned char>& file)
{
    // A chunk that does not fit is the chunk check's to refuse.
    std::string problem;
    forEachChunk(file, [&](const char* type, std::size_t at, std::size_t length) {
        const uLong crc = crc32(0L, &file[at + 4], static_cast<uInt>(length + 4));
        if (crc == bigEndian(&file[at + 8 + length])) return true;
        problem = "its " + std::string(type, 4) + " chunk fails its CRC";
        return false;
    });
    return problem;
}

// Empty when the image data chunks together are one whole zlib stream,
// its check value right; stb_image's own inflater ignores that value.
std::string pngImageDataProblem(const std::vector<unsigned char>& file)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return "no inflater";
    std::vector<unsigned char> scratch(64 * 1024);
    int status = Z_OK;
    forEachChunk(file, [&](const char* type, std::size_t at, std::size_t length) {
        if (std::memcmp(type, "IDAT", 4) != 0) return true;
        stream.next_in = const_cast<unsigned char*>(&file[at + 8]);
        stream.avail_in = static_cast<uInt>(length);
        while (status == Z_OK && stream.avail_in > 0) {
            stream.next_out = scratch.data();
            stream.avail_out = static_cast<uInt>(scratch.size());
            status = inflate(&stream, Z_NO_FLUSH);
            if (status == Z_BUF_ERROR) status = Z_OK;
        }
        return status == Z_OK;
    });
    inflateEnd(&stream);
    return status == Z_STREAM_END ? std::string() : "its image data is damaged";
}

// stb_image looks a palette index up in a 256-entry table it never clears:
// an index past the file's palette would read what was on the stack. The
// palette is filled up with opaque black, as libpng reads such an index.
void fillPalette(std::vector<unsigned char>& file)
{
    constexpr std::size_t kFullPalette = 256 * 3;
    std::size_t at = 0, length = 0;
    forEachChunk(file, [&](const char* type, std::size_t chunkAt, std::size_t chunkLength) {
        if (std::memcmp(type, "PLTE", 4) != 0) return true;
        at = chunkAt;
        length = chunkLength;
        return false;
    });
    if (at == 0 || length >= kFullPalette || length % 3 != 0) return;
    const auto chunk = file.begin() + static_cast<std::ptrdiff_t>(at);
    file.insert(chunk + 8 + static_cast<std::ptrdiff_t>(length), kFullPalette - length, 0);
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<unsigned char>(kFullPalette >> (24 - 8 * i));
    const uLong crc = crc32(0L, &file[at + 4], static_cast<uInt>(kFullPalette + 4));
    for (int i = 0; i < 4; ++i) file[at + 8 + kFullPalette + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
}

// Drops the empty image data chunks of a PNG that passed the chunk check.
// stb_image copies every image data chunk into a buffer it makes for the
// first non-empty one: an empty chunk before that is a copy to null, which
// is undefined. An empty chunk adds no data, so the picture is the same.
void dropEmptyImageData(std::vector<unsigned char>& file)
{
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = bigEndian(&file[at]);
        if (std::memcmp(&file[at + 4], "IEND", 4) == 0) return;
        if (length == 0 && std::memcmp(&file[at + 4], "IDAT", 4) == 0) {
            file.erase(file.begin() + static_cast<std::ptrdiff_t>(at),
                       file.begin() + static_cast<std::ptrdiff_t>(at + 12));
            continue;
        }
        at += 12 + std::size_t{length};
    }
}

// The PNGs of the pack (8-bit RGB or RGBA, not interlaced, no colour key)
// decode here row by row: inflated through a one-row buffer, unfiltered
// against the row above and handed on in bands, so that no more than a
// band of the picture is held at a time. Other PNGs go to stb_image.
class PngRows {
public:
    static constexpr int kBandRows = 16;

    // Whether this file is one of those; `file` passed the chunk check.
    static bool takes(const std::vector<unsigned char>& file)
    {
        const unsigned depth = file[24], colourType = file[25];
        if (depth != 8 || (colourType != 2 && colourType != 6) || file[26] != 0 || file[27] != 0 || file[28] != 0)
            return false;
        // Pictures of 2 GB and more are stb_image's to refuse.
        const uint64_t width = bigEndian(&file[16]), height = bigEndian(&file[20]);
        if (width == 0 || height == 0 || width * height * 4 >= (uint64_t{1} << 31)) return false;
        for (std::size_t at = 8; at + 12 <= file.size(); at += 12 + bigEndian(&file[at])) {
            if (std::memcmp(&file[at + 4], "tRNS", 4) == 0) return false;
            if (std::memcmp(&file[at + 4], "IEND", 4) == 0) break;
        }
        return true;
    }

    // False with `why` when the data is not what the header promises.
    static bool decode(const std::vector<unsigned char>& file, eng::RowSink& sink, std::string& why)
    {
        const int width = static_cast<int>(bigEndian(&file[16])), height = static_cast<int>(bigEndian(&file[20]));
        const int channels = file[25] == 6 ? 4 : 3;
        if (!sink.begin(width, height, channels == 3)) {
            why = "refused by its reader";
            return false;
        }
        const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
        std::vector<unsigned char> row(rowBytes + 1), above(rowBytes, 0);
        std::vector<uint8_t> band(static_cast<std::size_t>(width) * 4 * kBandRows);
        z_stream stream{};
        // The deflate data inflates raw, behind its two-byte zlib header:
        // its checksum (a tenth of the work) goes unchecked, as stb_image
        // leaves it.
        ZlibHeader header;
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
            why = "no inflater";
            return false;
        }
        int y = 0, inBand = 0, status = Z_OK;
        std::size_t filled = 0;
        unsigned char spare = 0;
        bool overrun = false;
        for (std::size_t at = 8; at + 12 <= file.size() && status == Z_OK && !overrun;) {
            const std::size_t length = bigEndian(&file[at]);
            if (std::memcmp(&file[at + 4], "IDAT", 4) == 0) {
                stream.next_in = const_cast<unsigned char*>(&file[at + 8]);
                stream.avail_in = static_cast<uInt>(length);
                header.take(stream);
                if (header.isBad()) {
                    why = "its image data is damaged";
                    inflateEnd(&stream);
                    return false;
                }
                while (status == Z_OK && !overrun) {
                    // Past the last row, any byte more is data the header has no room for.
                    const bool done = y == height;
                    stream.next_out = done ? &spare : row.data() + filled;
                    stream.avail_out = done ? 1 : static_cast<uInt>(row.size() - filled);
                    status = inflate(&stream, Z_NO_FLUSH);
                    const std::size_t produced = (done ? 1 : row.size() - filled) - stream.avail_out;
                    if (status == Z_BUF_ERROR) status = Z_OK;  // needs the next chunk
                    if (done) {
                        overrun = produced > 0;
                        if (stream.avail_in == 0 || status != Z_OK) break;
                        continue;
                    }
                    filled += produced;
                    if (filled < row.size()) {
                        if (stream.avail_in == 0) break;
                        continue;
                    }
                    if (!unfilter(row.data(), above, channels)) {
                        why = "a row names no filter";
                        inflateEnd(&stream);
                        return false;
                    }
                    expand(above.data(), band.data() + static_cast<std::size_t>(inBand) * width * 4, width, channels);
                    filled = 0;
                    ++y;
                    if (++inBand == kBandRows || y == height) {
                        sink.rows(y - inBand, inBand, band.data(), static_cast<std::size_t>(width) * 4);
                        inBand = 0;
                    }
                }
            }
            if (std::memcmp(&file[at + 4], "IEND", 4) == 0) break;
            at += 12 + length;
        }
        inflateEnd(&stream);
        if (overrun) why = "its image data is larger than its header says";
        else if (status != Z_OK && status != Z_STREAM_END) why = "its image data is damaged";
        else if (y < height) why = "its image data ends early";
        return why.empty();
    }

    // The whole picture at once, into `out`: the image data is inflated by
    // stb_image's inflater (on the pack's sheets ten times as fast as
    // zlib's, which copies long matches a byte at a time) into the
    // picture's own buffer, behind where the rows land, and the rows are
    // unfiltered there in turn. A row lands no further than its own data
    // begins, so nothing is overwritten before it is read, and no more than
    // the picture is held.
    static bool decodeWhole(const std::vector<unsigned char>& file, eng::Image& out, std::string& why)
    {
        const int width = static_cast<int>(bigEndian(&file[16])), height = static_cast<int>(bigEndian(&file[20]));
        const int channels = file[25] == 6 ? 4 : 3;
        const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
        const std::size_t inflated = static_cast<std::size_t>(height) * (rowBytes + 1);
        const std::size_t pictureBytes = static_cast<std::size_t>(width) * height * 4;
        if (inflated > static_cast<std::size_t>(INT_MAX)) {
            why = "too large";
            return false;
        }
        // The image data as one run: the file's own when it is one chunk.
        std::vector<unsigned char> joined;
        const unsigned char* deflated = nullptr;
        std::size_t deflatedSize = 0;
        for (std::size_t at = 8; at + 12 <= file.size(); at += 12 + std::size_t{bigEndian(&file[at])}) {
            if (std::memcmp(&file[at + 4], "IEND", 4) == 0) break;
            if (std::memcmp(&file[at + 4], "IDAT", 4) != 0) continue;
            if (deflated && joined.empty()) joined.assign(deflated, deflated + deflatedSize);
            if (!joined.empty()) joined.insert(joined.end(), &file[at + 8], &file[at + 8] + bigEndian(&file[at]));
            deflated = &file[at + 8];
            deflatedSize = bigEndian(&file[at]);
        }
        if (!joined.empty()) {
            deflated = joined.data();
            deflatedSize = joined.size();
        }
        out.width = width;
        out.height = height;
        out.opaque = channels == 3;
        out.pixels.resize(std::max(pictureBytes, inflated));
        unsigned char* const data = out.pixels.data() + (out.pixels.size() - inflated);
        const int got = stbi_zlib_decode_buffer(reinterpret_cast<char*>(data), static_cast<int>(inflated),
                                                reinterpret_cast<const char*>(deflated),
                                                static_cast<int>(deflatedSize));
        if (got < 0 && std::strcmp(stbi_failure_reason(), "output buffer limit") == 0)
            why = "its image data is larger than its header says";
        else if (got < 0)
            why = "its image data is damaged";
        else if (static_cast<std::size_t>(got) < inflated)
            why = "its image data ends early";
        std::vector<unsigned char> above(rowBytes, 0);
        for (int y = 0; y < height && why.empty(); ++y) {
            if (!unfilter(data + static_cast<std::size_t>(y) * (rowBytes + 1), above, channels))
                why = "a row names no filter";
            else
                expand(above.data(), out.pixels.data() + static_cast<std::size_t>(y) * width * 4, width, channels);
        }
        if (!why.empty()) {
            out.pixels.clear();
            return false;
        }
        out.pixels.resize(pictureBytes);
        return true;
    }

private:
    // The zlib header before the deflate data, taken from the input as it comes.
    struct ZlibHeader {
        unsigned char bytes[2] = {};
        int read = 0;
        void take(z_stream& stream)
        {
            while (read < 2 && stream.avail_in > 0) {
                bytes[read++] = *stream.next_in++;
                --stream.avail_in;
            }
        }
        // Deflate with a window of at most 32 KiB, no preset dictionary, its check bits right.
        bool isBad() const
        {
            return read == 2 && ((bytes[0] & 0x0f) != Z_DEFLATED || (bytes[0] >> 4) > 7 || (bytes[1] & 0x20) != 0 ||
                                 ((bytes[0] << 8) | bytes[1]) % 31 != 0);
        }
    };

    // Undoes the filter of a row (its filter byte, then its n bytes); the
    // result replaces `above`.
    static bool unfilter(unsigned char* row, std::vector<unsigned char>& above, int bpp)
    {
        const unsigned type = row[0];
        unsigned char* x = row + 1;
        const unsigned char* b = above.data();
        const std::size_t n = above.size();
        switch (type) {
        case 0:
            break;
        case 1:
            bpp == 4 ? undoSub<4>(x, n) : undoSub<3>(x, n);
            break;
        case 2:
            for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<unsigned char>(x[i] + b[i]);
            break;
        case 3:
            bpp == 4 ? undoAverage<4>(x, b, n) : undoAverage<3>(x, b, n);
            break;
        case 4:
            bpp == 4 ? undoPaeth<4>(x, b, n) : undoPaeth<3>(x, b, n);
            break;
        default:
            return false;
        }
        std::memcpy(above.data(), x, n);
        return true;
    }

#if defined(__SSE2__)
    // Sub, average and Paeth depend on the pixel to the left: they go a
    // pixel at a time, its 3 or 4 bytes side by side in 16-bit lanes.
    template <int kBpp>
    static __m128i loadPixel(const unsigned char* at)
    {
        uint32_t bytes = 0;
        std::memcpy(&bytes, at, kBpp);
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bytes)), _mm_setzero_si128());
    }

    // Stores the low bytes of the lanes; returns them, as the next pixel's left.
    template <int kBpp>
    static __m128i storePixel(unsigned char* at, __m128i lanes)
    {
        lanes = _mm_and_si128(lanes, _mm_set1_epi16(0xff));
        const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes)));
        std::memcpy(at, &bytes, kBpp);
        return lanes;
    }

    static __m128i absolute(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

    static __m128i choose(__m128i mask, __m128i ifSet, __m128i otherwise)
    {
        return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, otherwise));
    }

    template <int kBpp>
    static void undoSub(unsigned char* x, std::size_t n)
    {
        __m128i left = _mm_setzero_si128();
        for (std::size_t i = 0; i < n; i += kBpp)
            left = storePixel<kBpp>(x + i, _mm_add_epi16(loadPixel<kBpp>(x + i), left));
    }

    template <int kBpp>
    static void undoAverage(unsigned char* x, const unsigned char* b, std::size_t n)
    {
        __m128i left = _mm_setzero_si128();
        for (std::size_t i = 0; i < n; i += kBpp) {
            const __m128i mean = _mm_srli_epi16(_mm_add_epi16(left, loadPixel<kBpp>(b + i)), 1);
            left = storePixel<kBpp>(x + i, _mm_add_epi16(loadPixel<kBpp>(x + i), mean));
        }
    }

    template <int kBpp>
    static void undoPaeth(unsigned char* x, const unsigned char* b, std::size_t n)
    {
        __m128i left = _mm_setzero_si128(), corner = _mm_setzero_si128();
        for (std::size_t i = 0; i < n; i += kBpp) {
            const __m128i up = loadPixel<kBpp>(b + i);
            const __m128i fromUp = _mm_sub_epi16(up, corner), fromLeft = _mm_sub_epi16(left, corner);
            const __m128i toLeft = absolute(fromUp), toUp = absolute(fromLeft);
            const __m128i toCorner = absolute(_mm_add_epi16(fromUp, fromLeft));
            const __m128i notLeft = _mm_or_si128(_mm_cmpgt_epi16(toLeft, toUp), _mm_cmpgt_epi16(toLeft, toCorner));
            const __m128i upOrCorner = choose(_mm_cmpgt_epi16(toUp, toCorner), corner, up);
            const __m128i predicted = choose(notLeft, upOrCorner, left);
            left = storePixel<kBpp>(x + i, _mm_add_epi16(loadPixel<kBpp>(x + i), predicted));
            corner = up;
        }
    }
#else
    template <int kBpp>
    static void undoSub(unsigned char* x, std::size_t n)
    {
        for (std::size_t i = static_cast<std::size_t>(kBpp); i < n; ++i)
            x[i] = static_cast<unsigned char>(x[i] + x[i - static_cast<std::size_t>(kBpp)]);
    }

    template <int kBpp>
    static void undoAverage(unsigned char* x, const unsigned char* b, std::size_t n)
    {
        const std::size_t step = static_cast<std::size_t>(kBpp);
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned left = i >= step ? x[i - step] : 0;
            x[i] = static_cast<unsigned char>(x[i] + ((left + b[i]) >> 1));
        }
    }

    template <int kBpp>
    static void undoPaeth(unsigned char* x, const unsigned char* b, std::size_t n)
    {
        const std::size_t step = static_cast<std::size_t>(kBpp);
        for (std::size_t i = 0; i < n; ++i) {
            const int left = i >= step ? x[i - step] : 0, up = b[i], corner = i >= step ? b[i - step] : 0;
            const int p = left + up - corner;
            const int toLeft = std::abs(p - left), toUp = std::abs(p - up), toCorner = std::abs(p - corner);
            const int predicted = toLeft <= toUp && toLeft <= toCorner ? left : toUp <= toCorner ? up : corner;
            x[i] = static_cast<unsigned char>(x[i] + predicted);
        }
    }
#endif

    static void expand(const unsigned char* from, uint8_t* to, int width, int channels)
    {
        if (channels == 4) {
            std::memcpy(to, from, static_cast<std::size_t>(width) * 4);
            return;
        }
        for (int i = 0; i < width; ++i, from += 3, to += 4) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = 255;
        }
    }
};

bool isPngFile(const std::vector<unsigned char>& file)
{
    return file.size() >= sizeof kPngSignature && std::memcmp(file.data(), kPngSignature, sizeof kPngSignature) == 0;
}

std::vector<unsigned char> readWhole(const std::string& fullPath)
{
    std::ifstream in(fullPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

PictureDecoder::PictureDecoder()
{
#if defined(__GLIBC__)
    // Pictures and labels are hundreds of kilobytes to megabytes each,
    // decoded on workers and freed on the main thread once uploaded: a
    // fixed threshold keeps them in their own mappings, returned when
    // freed, instead of glibc raising it after the first free and leaving
    // them in heaps that fragment and never shrink.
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
    std::vector<unsigned char> file = readWhole(fullPath);
    if (isPngFile(file)) {
        const std::size_t largest = pngLargestAllocation(file);
        if (!pngFileUsable(fullPath, file, largest)) return false;
        if (largest > 0 && PngRows::takes(file)) {
            std::string why;
            if (PngRows::decodeWhole(file, out, why)) return true;
            ENG_LOGE("Render", "cannot read %s: %s", fullPath.c_str(), why.c_str());
            return false;
        }
        if (largest > 0 && !preparePngForStb(fullPath, file)) return false;
        return decodeWithStb(fullPath, file, largest, out);
    }
    return decodeWithStb(fullPath, file, SIZE_MAX, out);
}

bool PictureDecoder::decodeRows(const std::string& fullPath, eng::RowSink& sink) const
{
    std::vector<unsigned char> file = readWhole(fullPath);
    std::size_t largest = SIZE_MAX;
    if (isPngFile(file)) {
        largest = pngLargestAllocation(file);
        if (!pngFileUsable(fullPath, file, largest)) return false;
        if (largest > 0 && PngRows::takes(file)) return decodePngRows(fullPath, file, sink);
        if (largest > 0 && !preparePngForStb(fullPath, file)) return false;
    }
    eng::Image image;
    return decodeWithStb(fullPath, file, largest, image) && deliverWhole(image, sink);
}

bool PictureDecoder::pngFileUsable(const std::string& fullPath, const std::vector<unsigned char>& file,
                                   std::size_t largest)
{
    // A file refused unread (largest 0) is reported by decodeWithStb.
    const std::string why = largest > 0 ? pngCrcProblem(file) : std::string();
    if (why.empty()) return true;
    ENG_LOGE("Render", "cannot read %s: %s", fullPath.c_str(), why.c_str());
    return false;
}

bool PictureDecoder::preparePngForStb(const std::string& fullPath, std::vector<unsigned char>& file)
{
    const std::string why = pngImageDataProblem(file);
    if (!why.empty()) {
        ENG_LOGE("Render", "cannot read %s: %s", fullPath.c_str(), why.c_str());
        return false;
    }
    dropEmptyImageData(file);
    fillPalette(file);
    return true;
}

bool PictureDecoder::decodeWithStb(const std::string& fullPath, const std::vector<unsigned char>& file,
                                   std::size_t largest, eng::Image& out)
{
    if (largest == 0) {
        ENG_LOGE("Render", "cannot read %s: its image data is larger than its header says", fullPath.c_str());
        return false;
    }
    int width = 0, height = 0, channels = 0;
    tLargestAllocation = largest;
    tPastLargest = false;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 4),
        stbi_image_free);
    tLargestAllocation = SIZE_MAX;
    if (tPastLargest) {
        ENG_LOGE("Render", "cannot read %s: its image data is larger than its header says", fullPath.c_str());
        return false;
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

bool PictureDecoder::decodePngRows(const std::string& fullPath, const std::vector<unsigned char>& file,
                                   eng::RowSink& sink)
{
    std::string why;
    if (PngRows::decode(file, sink, why)) return true;
    ENG_LOGE("Render", "cannot read %s: %s", fullPath.c_str(), why.c_str());
    return false;
}

}  // namespace sw::backends
