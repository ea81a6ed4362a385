// Picture files to RGBA pixels on any thread, whole or band by band: the
// pack's PNGs (8-bit RGB or RGBA, not interlaced) row by row through zlib,
// holding the picture once; other PNGs, JPEG, BMP, GIF and TGA through
// stb_image within what the header allows; a PNG's size from its header
// chunk alone.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/ImageDecoder.h"

namespace sw::backends {

class PictureDecoder : public eng::ImageDecoder {
public:
    PictureDecoder();
    bool readSize(const std::string& fullPath, int& width, int& height) const override;
    bool decode(const std::string& fullPath, eng::Image& out) const override;
    bool decodeRows(const std::string& fullPath, eng::RowSink& sink) const override;

private:
    // False, with its line, for a PNG whose chunks fail their CRCs.
    static bool pngFileUsable(const std::string& fullPath, const std::vector<unsigned char>& file,
                              std::size_t largest);
    // What stb_image needs of a PNG that passed the chunk check: the image
    // data checked as a zlib stream (false, with its line, when damaged),
    // empty image data chunks dropped, the palette filled to 256 entries.
    static bool preparePngForStb(const std::string& fullPath, std::vector<unsigned char>& file);
    static bool decodePngRows(const std::string& fullPath, const std::vector<unsigned char>& file,
                              eng::RowSink& sink);
    // Everything but the pack's PNGs; `largest` bounds each allocation
    // (0: the file was refused unread).
    static bool decodeWithStb(const std::string& fullPath, const std::vector<unsigned char>& file,
                              std::size_t largest, eng::Image& out);
};

}  // namespace sw::backends
