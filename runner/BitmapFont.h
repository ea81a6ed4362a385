// A 3 x 5 block font drawn as solid quads, for the window's debug
// overlays: it needs no font file and no texture. Letters in both cases,
// digits and a little punctuation; other characters draw as blanks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/RenderDevice.h"

namespace sw::runner {

// Solid rectangles in frame pixels, sent to the device as one draw call.
class QuadBatch {
public:
    void rect(float x, float y, float width, float height, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // An outline `thickness` pixels wide inside the rectangle.
    void frame(float x, float y, float width, float height, float thickness, uint8_t r, uint8_t g, uint8_t b,
               uint8_t a);
    void draw(eng::RenderDevice& device) const;
    bool empty() const { return vertices_.empty(); }

private:
    std::vector<eng::Vertex> vertices_;
    std::vector<int> indices_;
};

class BitmapFont {
public:
    static constexpr int kGlyphWidth = 3;
    static constexpr int kGlyphHeight = 5;

    // Text from the top left corner, each font cell `cell` pixels square.
    static void text(QuadBatch& batch, const std::string& text, float x, float y, float cell, uint8_t r, uint8_t g,
                     uint8_t b);
    // Width in pixels of one line of text.
    static float width(const std::string& text, float cell) { return text.size() * (kGlyphWidth + 1) * cell; }
};

}  // namespace sw::runner
