// Picture files to pixels. A backend supplies one; worker threads call it
// while the main thread draws, so both calls must be safe on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// An RGBA8 picture in memory, rows top to bottom. `opaque`: every alpha is
// 255, so a device may store it without an alpha channel.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    bool opaque = false;
};

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // The pixel size a file's header claims, without decoding it.
    virtual bool readSize(const std::string& fullPath, int& width, int& height) const = 0;
    // The whole picture; false when the file cannot be decoded.
    virtual bool decode(const std::string& fullPath, Image& out) const = 0;
};

}  // namespace eng
