// Rasterises label text into an RGBA picture: white glyphs (the label's
// colour tints them), wrapped and aligned inside an optional box.
#pragma once

#include <string>

#include "engine/platform/RenderDevice.h"

namespace eng {

enum class TextAlignment { Left, Center, Right };
enum class VerticalTextAlignment { Top, Center, Bottom };

struct TextStyle {
    std::string fontPath;  // "" for the platform's default font
    float fontSize = 12;   // in pixels
    int boxWidth = 0;      // 0: one line per paragraph, as wide as needed
    int boxHeight = 0;     // 0: as tall as needed
    TextAlignment alignment = TextAlignment::Left;
    VerticalTextAlignment verticalAlignment = VerticalTextAlignment::Top;
    float outlineSize = 0;  // in pixels; 0 for none
    uint8_t outlineR = 0, outlineG = 0, outlineB = 0;
};

class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    // False when the font cannot be opened; `out` then stays empty.
    virtual bool render(const std::string& utf8, const TextStyle& style, Image& out) = 0;
};

}  // namespace eng
