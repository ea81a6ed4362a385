/*
 * Turns rectangles and text into coloured triangles that reach the render device in a single call.
 * Text looks each character up in a constant table and adds one square per set bit to the caller's
 * QuadBatch; nothing is drawn until draw is called. Later shapes come after earlier ones in the
 * index list, so a background has to be added before the text on it.
 */
#include "runner/BitmapFont.h"


namespace sw::runner {

namespace {
struct Glyph {
    char c;
    // Bit value 4 is the left column, 2 the middle, 1 the right: the 5s in 'A' light both sides
    // and leave the middle open, its 7 fills the row.
    uint8_t rows[BitmapFont::kGlyphHeight];  // three bits a row, left bit first
};

constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
    {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}},
    {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
    {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}}, {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}},
    {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
    {'.', {0, 0, 0, 0, 2}}, {':', {0, 2, 0, 2, 0}}, {'-', {0, 0, 7, 0, 0}}, {'/', {1, 1, 2, 4, 4}},
    {'#', {5, 7, 5, 7, 5}}, {'_', {0, 0, 0, 0, 7}}, {'(', {1, 2, 2, 2, 1}}, {')', {4, 2, 2, 2, 4}},
    // Lower case in the same cell, the x-height four rows, so that a path
    // reads as it is written.
    {'a', {0, 6, 3, 5, 7}}, {'b', {4, 4, 6, 5, 6}}, {'c', {0, 3, 4, 4, 3}}, {'d', {1, 1, 3, 5, 3}},
    {'e', {0, 2, 7, 4, 3}}, {'f', {1, 2, 7, 2, 2}}, {'g', {0, 3, 5, 3, 6}}, {'h', {4, 4, 6, 5, 5}},
    {'i', {2, 0, 2, 2, 2}}, {'j', {1, 0, 1, 5, 2}}, {'k', {4, 5, 6, 5, 5}}, {'l', {4, 4, 4, 4, 3}},
    {'m', {0, 6, 7, 5, 5}}, {'n', {0, 6, 5, 5, 5}}, {'o', {0, 2, 5, 5, 2}}, {'p', {0, 6, 5, 6, 4}},
    {'q', {0, 3, 5, 3, 1}}, {'r', {0, 3, 4, 4, 4}}, {'s', {0, 3, 4, 1, 6}}, {'t', {2, 7, 2, 2, 1}},
    {'u', {0, 5, 5, 5, 3}}, {'v', {0, 5, 5, 5, 2}}, {'w', {0, 5, 5, 7, 5}}, {'x', {0, 5, 2, 2, 5}},
    {'y', {0, 5, 3, 1, 6}}, {'z', {0, 7, 2, 4, 7}}, {'+', {0, 2, 7, 2, 0}}, {'=', {0, 7, 0, 7, 0}},
    {',', {0, 0, 0, 2, 4}}, {'~', {0, 0, 3, 6, 0}}, {'\'', {2, 2, 0, 0, 0}}, {'!', {2, 2, 2, 0, 2}},
};

const Glyph* glyphFor(char c)
{
    for (const Glyph& glyph : kGlyphs)
        if (glyph.c == c) return &glyph;
    return nullptr;
}
}  // namespace

void QuadBatch::rect(float x, float y, float width, float height, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    // Indices count from the start of the whole batch, so each rectangle offsets its own by the
    // vertices already there: the second one starts at 4.
    const int first = static_cast<int>(vertices_.size());
    vertices_.push_back({x, y, 0, 0, r, g, b, a});
    vertices_.push_back({x + width, y, 1, 0, r, g, b, a});
    vertices_.push_back({x, y + height, 0, 1, r, g, b, a});
    vertices_.push_back({x + width, y + height, 1, 1, r, g, b, a});
    // Corners are 0 top left, 1 top right, 2 bottom left, 3 bottom right; the two triangles share
    // the edge from 1 to 2.
    for (int i : {0, 1, 2, 1, 3, 2}) indices_.push_back(first + i);
}

void QuadBatch::frame(float x, float y, float width, float height, float thickness, uint8_t r, uint8_t g, uint8_t b,
                      uint8_t a)
{
    rect(x, y, width, thickness, r, g, b, a);
    rect(x, y + height - thickness, width, thickness, r, g, b, a);
    // The sides stop short of the top and bottom bars, so a translucent colour is not blended
    // twice in the corners: height 20 and thickness 2 leave sides of 16.
    rect(x, y + thickness, thickness, height - 2 * thickness, r, g, b, a);
    rect(x + width - thickness, y + thickness, thickness, height - 2 * thickness, r, g, b, a);
}

void QuadBatch::draw(eng::RenderDevice& device) const
{
    // The batch keeps its contents after drawing, so a second call sends them again.
    if (vertices_.empty()) return;
    device.drawTriangles(eng::kNoTexture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                         static_cast<int>(indices_.size()));
}

void BitmapFont::text(QuadBatch& batch, const std::string& text, float x, float y, float cell, uint8_t r, uint8_t g,
                      uint8_t b)
{
    for (char c : text) {
        if (const Glyph* glyph = glyphFor(c)) {
            for (int row = 0; row < kGlyphHeight; ++row)
                for (int column = 0; column < kGlyphWidth; ++column)
                    if (glyph->rows[row] & (4 >> column))
                        batch.rect(x + column * cell, y + row * cell, cell, cell, r, g, b, 255);
        }
        // Unknown characters advance too, which keeps the drawn text in step with width(); at cell
        // 3 each character takes 12 pixels, the blank column included.
        x += (kGlyphWidth + 1) * cell;
    }
}

}  // namespace sw::runner
