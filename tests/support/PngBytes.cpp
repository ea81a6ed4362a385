/*
 * Assembles PNG files from strings: pngBytes joins the signature and the chunks, pngChunk frames
 * each one, and pngImageData deflates the rows with zlib.
 */
#include "support/PngBytes.h"

#include <zlib.h>

#include <vector>

namespace swtest {

namespace {

// Most significant byte first, as PNG stores its integers: 258 gives 0, 0, 1, 2.
std::string bigEndian(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

}  // namespace

std::string pngSignature()
{
    return std::string("\x89PNG\r\n\x1a\n", 8);
}

std::string pngChunk(const std::string& type, const std::string& data, bool badCrc)
{
    const std::string body = type + data;
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    // One flipped bit is enough for a mismatch, and length, type and data stay intact.
    if (badCrc) crc ^= 1;
    return bigEndian(static_cast<std::uint32_t>(data.size())) + body + bigEndian(static_cast<std::uint32_t>(crc));
}

std::string pngHeaderFields(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType)
{
    // The three zeros are the compression, filter and interlace methods; zero means not
    // interlaced.
    return bigEndian(width) + bigEndian(height) +
           std::string{static_cast<char>(bitDepth), static_cast<char>(colourType), 0, 0, 0};
}

std::string pngImageData(std::uint32_t width, std::uint32_t height, unsigned char shade)
{
    std::string rows;
    // Each row starts with its filter byte, so a 2x2 picture gives 2 * (1 + 8) = 18 bytes before
    // packing.
    for (std::uint32_t y = 0; y < height; ++y) rows += '\0' + std::string(width * 4, static_cast<char>(shade));
    // Starts as the worst-case size; compress replaces it with the real one, which cuts the
    // returned string.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<Bytef> packed(packedSize);
    compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()));
    return std::string(reinterpret_cast<const char*>(packed.data()), packedSize);
}

std::string pngBytes(std::uint32_t width, std::uint32_t height, const std::string& extra)
{
    return pngSignature() + pngChunk("IHDR", pngHeaderFields(width, height)) +
           pngChunk("IDAT", pngImageData(width, height)) + extra + pngChunk("IEND", "");
}

}  // namespace swtest
