// A picture file read by SDL_image (libpng for PNG), the reference the
// game's own decoder and screenshot writer are checked against.
#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/ImageDecoder.h"

namespace swtest {

// RGBA bytes in memory order, rows packed; empty when unreadable.
eng::Image readWithSdlImage(const std::string& path);
// The same through libpng itself, as SDL_image asks it; for the pictures
// SDL_image hands over lossily (grey with a transparent colour comes as
// RGB565 with a colour key).
eng::Image readWithLibpng(const std::string& path);

// Assembles the bands of a decode, noting their order and the largest.
class BandRecorder : public eng::RowSink {
public:
    bool begin(int width, int height, bool opaque) override;
    void rows(int y, int count, const uint8_t* pixels, std::size_t pitch) override;
    eng::Image image;
    bool inOrder = true;
    int nextRow = 0;
    int largestBand = 0;
};

// The decoder on path against the reference pixels: whole, band by band (in
// order; a few rows at a time when fewRowsABand) and its size read from
// the header alone.
void expectDecodesAs(const eng::ImageDecoder& decoder, const std::string& path, const eng::Image& reference,
                     bool fewRowsABand);

}  // namespace swtest
