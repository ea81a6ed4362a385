// Picture files to RGBA pixels on any thread through stb_image (PNG: on
// every picture of the pack pixel for pixel what libpng gives, in about half
// the time; JPEG, BMP, GIF and TGA as well), a PNG's size from its header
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
    static bool decodePngRows(const std::string& fullPath, const std::vector<unsigned char>& file,
                              eng::RowSink& sink);
};

}  // namespace sw::backends
