// Picture files to pixels. A backend supplies one; worker threads call it
// while the main thread draws, so both calls must be safe on any thread.
#pragma once

#include <cstddef>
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

// Takes a picture as it is decoded: its size first, then bands of RGBA8
// rows top to bottom, `pitch` bytes from one row to the next.
class RowSink {
public:
    virtual ~RowSink() = default;
    // False refuses the picture (the decode then fails).
    virtual bool begin(int width, int height, bool opaque) = 0;
    virtual void rows(int y, int count, const uint8_t* pixels, std::size_t pitch) = 0;
};

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // The pixel size a file's header claims, without decoding it.
    virtual bool readSize(const std::string& fullPath, int& width, int& height) const = 0;
    // The whole picture; false when the file cannot be decoded.
    virtual bool decode(const std::string& fullPath, Image& out) const = 0;
    // The picture band by band, holding a few rows at a time where the
    // file allows it; here, the whole picture as one band.
    virtual bool decodeRows(const std::string& fullPath, RowSink& sink) const
    {
        Image image;
        return decode(fullPath, image) && deliverWhole(image, sink);
    }

protected:
    // A decoded picture handed on as one band.
    static bool deliverWhole(const Image& image, RowSink& sink)
    {
        if (!sink.begin(image.width, image.height, image.opaque)) return false;
        sink.rows(0, image.height, image.pixels.data(), static_cast<std::size_t>(image.width) * 4);
        return true;
    }
};

}  // namespace eng
