// Label text through SDL2_ttf: wraps with TextLayout, draws each line
// blended (white glyphs, an outline of its own colour under them) into
// one RGBA picture, aligned inside the box. Fonts are opened once per
// file, size and outline width. Needs no SDL_Init, so the headless
// backend uses it as well.
#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

#include "engine/platform/TextRenderer.h"

namespace sw::backends {

class SdlTextRenderer : public eng::TextRenderer {
public:
    SdlTextRenderer();
    ~SdlTextRenderer() override;
    SdlTextRenderer(const SdlTextRenderer&) = delete;
    SdlTextRenderer& operator=(const SdlTextRenderer&) = delete;

    bool render(const std::string& utf8, const eng::TextStyle& style, eng::Image& out) override;

    // The CJK font labels use when they name none: $SW_DEFAULT_FONT when
    // that file exists, else the first of the usual places of WenQuanYi
    // Micro Hei (and a few other CJK fonts) that exists; "" when none does.
    static std::string defaultFontPath();

    // Open fonts, failed opens included.
    std::size_t cachedFontCount() const { return fonts_.size(); }

private:
    using FontKey = std::tuple<std::string, int, int>;  // path, pixel size, outline
    // Null (logged once per key) when the file cannot be opened.
    TTF_Font* font(const std::string& path, int pixelSize, int outline);

    bool ready_ = false;
    std::map<FontKey, TTF_Font*> fonts_;
};

}  // namespace sw::backends
