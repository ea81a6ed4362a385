// Picture files to RGBA pixels on any thread: PNG through stb_image (on
// every picture of the pack pixel for pixel what libpng gives, in about half
// the time), its size from the header chunk alone; other formats through
// SDL_image.
#pragma once

#include "engine/platform/ImageDecoder.h"

namespace sw::backends {

class PictureDecoder : public eng::ImageDecoder {
public:
    PictureDecoder();
    bool readSize(const std::string& fullPath, int& width, int& height) const override;
    bool decode(const std::string& fullPath, eng::Image& out) const override;

private:
    static bool decodeOther(const std::string& fullPath, eng::Image& out);
};

}  // namespace sw::backends
