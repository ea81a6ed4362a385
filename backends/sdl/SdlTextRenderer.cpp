/*
 * Turns a UTF-8 string and its style into one straight-alpha RGBA picture. render() settles the
 * font file, takes its handles from font(), has breakLines() wrap the text with widths measured in
 * the fill font, and sizes the picture before anything is drawn. Each line then passes through
 * drawLine() to composite(), which clips it, so offsets may be negative. The font cache owns the
 * handles until the destructor runs.
 */
#include "backends/sdl/SdlTextRenderer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "backends/sdl/TextLayout.h"
#include "engine/base/Log.h"

namespace sw::backends {

namespace {
// Past this a picture is cut: the largest texture phones reliably take.
constexpr int kMaxPictureSide = 4096;

bool isFile(const char* path)
{
    // A null or empty path is no file, so the result of getenv can be passed straight in. stat
    // follows symbolic links, so a link to a font counts while a directory does not.
    struct stat info {};
    return path && *path && ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

struct Rgb {
    uint8_t r, g, b;
};

// Lays the coverage of a blended SDL_ttf line over `out` at (x, y) in `colour`
// ("over" in straight alpha), clipped to the picture.
void composite(SDL_Surface* line, int x, int y, Rgb colour, eng::Image& out)
{
    // The loop below reads each pixel as one 32-bit value with alpha in the top byte, so other
    // formats are converted first. The copy belongs to this function and is freed at the end;
    // `line` stays the caller's.
    SDL_Surface* argb = line->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? line
                            : SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return;
    if (SDL_MUSTLOCK(argb)) SDL_LockSurface(argb);
    // Columns and rows outside the picture are skipped: at x = -10 the loop starts at column 10 of
    // the line, which lands on picture column 0. With no overlap the range is empty and nothing is
    // written.
    const int x0 = std::max(0, -x), x1 = std::min(argb->w, out.width - x);
    const int y0 = std::max(0, -y), y1 = std::min(argb->h, out.height - y);
    for (int row = y0; row < y1; ++row) {
        const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                            static_cast<std::ptrdiff_t>(row) * argb->pitch);
        uint8_t* dst = out.pixels.data() + (static_cast<std::size_t>(y + row) * out.width + x + x0) * 4;
        for (int col = x0; col < x1; ++col, dst += 4) {
            const float sa = static_cast<float>(src[col] >> 24) / 255.0f;
            // Besides saving work, this keeps `oa` above zero for the division in mix().
            if (sa <= 0) continue;
            const float da = dst[3] / 255.0f;
            // Over a fully transparent pixel (da = 0), oa equals sa and mix() returns the new
            // colour undimmed; over an opaque one, oa is 1 and the two colours blend by sa.
            const float oa = sa + da * (1 - sa);
            auto mix = [&](uint8_t s, uint8_t d) {
                return static_cast<uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa));
            };
            dst[0] = mix(colour.r, dst[0]);
            dst[1] = mix(colour.g, dst[1]);
            dst[2] = mix(colour.b, dst[2]);
            dst[3] = static_cast<uint8_t>(std::lround(oa * 255));
        }
    }
    if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
    if (argb != line) SDL_FreeSurface(argb);
}

// A line that cannot be rendered is logged and left out; render() carries on with the others.
void drawLine(TTF_Font* font, const std::string& text, int x, int y, Rgb colour, eng::Image& out)
{
    // Blended output carries the colour in every pixel and the coverage in alpha.
    SDL_Surface* line = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{colour.r, colour.g, colour.b, 255});
    if (!line) {
        ENG_LOGW("Text", "cannot draw a line: %s", TTF_GetError());
        return;
    }
    composite(line, x, y, colour, out);
    SDL_FreeSurface(line);
}

// Where a line of `free` pixels less than the box starts.
int offsetFor(eng::TextAlignment alignment, int free)
{
    // `free` is negative when the text is larger than the box: centred with -20 it starts at -10,
    // overflowing equally on both sides.
    switch (alignment) {
    case eng::TextAlignment::Left: return 0;
    case eng::TextAlignment::Center: return free / 2;
    case eng::TextAlignment::Right: return free;
    }
    return 0;
}

int offsetFor(eng::VerticalTextAlignment alignment, int free)
{
    switch (alignment) {
    case eng::VerticalTextAlignment::Top: return 0;
    case eng::VerticalTextAlignment::Center: return free / 2;
    case eng::VerticalTextAlignment::Bottom: return free;
    }
    return 0;
}
}  // namespace

SdlTextRenderer::SdlTextRenderer()
{
    // TTF_Init counts its callers, so several renderers may live at once.
    ready_ = TTF_Init() == 0;
    if (!ready_) ENG_LOGE("Text", "cannot start SDL_ttf: %s", TTF_GetError());
}

SdlTextRenderer::~SdlTextRenderer()
{
    // Fonts have to be closed before TTF_Quit shuts the library down. Failed opens sit in the map
    // as null and are skipped.
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
    if (ready_) TTF_Quit();
}

std::string SdlTextRenderer::defaultFontPath()
{
    // A variable that names a missing file is passed over silently and the list below is tried in
    // order.
    if (const char* chosen = std::getenv("SW_DEFAULT_FONT"); isFile(chosen)) return chosen;
    static const char* const kCandidates[] = {
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",            // Debian, Ubuntu
        "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",            // Fedora
        "/usr/share/fonts/wenquanyi/wqy-microhei/wqy-microhei.ttc",  // openSUSE, Arch
        "/usr/share/fonts/TTF/wqy-microhei.ttc",
        "/usr/local/share/fonts/wqy-microhei.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    };
    for (const char* path : kCandidates) {
        if (isFile(path)) return path;
    }
    return "";
}

// The returned handle stays owned by the cache, so callers must not close it. The outline width is
// part of the key because it is set on the handle itself: fill and stroke need separate ones.
TTF_Font* SdlTextRenderer::font(const std::string& path, int pixelSize, int outline)
{
    FontKey key{path, pixelSize, outline};
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // At SDL_ttf's 72 dpi a point is a pixel.
    TTF_Font* opened = TTF_OpenFont(path.c_str(), pixelSize);
    if (!opened) {
        ENG_LOGE("Text", "cannot open font %s: %s", path.c_str(), TTF_GetError());
    } else if (outline > 0) {
        TTF_SetFontOutline(opened, outline);
    }
    // A failure is stored too, so the same key is neither opened nor logged again.
    fonts_[key] = opened;
    return opened;
}

bool SdlTextRenderer::render(const std::string& utf8, const eng::TextStyle& style, eng::Image& out)
{
    // Cleared first, so a false return leaves an empty picture.
    out = eng::Image();
    if (!ready_) return false;
    const std::string path = style.fontPath.empty() ? defaultFontPath() : style.fontPath;
    if (path.empty()) {
        // Static, so the message appears once per process, not once per renderer.
        static bool logged = false;
        if (!std::exchange(logged, true))
            ENG_LOGE("Text", "no default font: install fonts-wqy-microhei or set SW_DEFAULT_FONT");
        return false;
    }
    const int pixelSize = std::clamp(static_cast<int>(std::lround(style.fontSize)), 1, 1000);
    // Any positive outline is at least one pixel wide: 0.2 rounds to 0 and is raised to 1.
    const int outline = style.outlineSize > 0 ? std::clamp(static_cast<int>(std::lround(style.outlineSize)), 1, 100) : 0;
    TTF_Font* fill = font(path, pixelSize, 0);
    if (!fill) return false;
    TTF_Font* stroke = outline > 0 ? font(path, pixelSize, outline) : nullptr;
    // If the stroke font fails to open, the text is still drawn, without an outline or a margin
    // for it.
    const int margin = stroke ? outline : 0;

    auto measure = [fill](const std::string& line) {
        int width = 0, height = 0;
        if (line.empty() || TTF_SizeUTF8(fill, line.c_str(), &width, &height) != 0) return 0;
        return width;
    };
    // The outline takes room on both sides: a box 100 wide with an outline of 3 wraps at 94. Zero
    // turns wrapping off.
    const int wrapWidth = style.boxWidth > 0 ? std::max(1, style.boxWidth - 2 * margin) : 0;
    const std::vector<std::string> lines = breakLines(utf8, wrapWidth, measure);

    std::vector<int> widths;
    int widest = 0;
    for (const std::string& line : lines) {
        widths.push_back(measure(line));
        widest = std::max(widest, widths.back());
    }
    const int lineSkip = TTF_FontLineSkip(fill);
    // The last line counts with its full height, not the skip: 3 lines with skip 20, height 24 and
    // outline 2 need 2 * 20 + 24 + 4 = 68.
    const int textHeight =
        lines.empty() ? 0 : static_cast<int>(lines.size() - 1) * lineSkip + TTF_FontHeight(fill) + 2 * margin;
    const int textWidth = lines.empty() ? 0 : widest + 2 * margin;

    // A given box side wins over the text's own size. Empty text without a box yields a 0 x 0
    // picture, and render() still returns true.
    out.width = std::min(style.boxWidth > 0 ? style.boxWidth : textWidth, kMaxPictureSide);
    out.height = std::min(style.boxHeight > 0 ? style.boxHeight : textHeight, kMaxPictureSide);
    // Transparent white, so filtering at glyph edges does not darken the tint.
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (std::size_t i = 0; i < out.pixels.size(); i += 4) {
        out.pixels[i] = out.pixels[i + 1] = out.pixels[i + 2] = 255;
        out.pixels[i + 3] = 0;
    }

    const int top = offsetFor(style.verticalAlignment, out.height - textHeight);
    const Rgb strokeColour{style.outlineR, style.outlineG, style.outlineB};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int y = top + static_cast<int>(i) * lineSkip;
        // Lines starting below the picture are not rendered at all; those above its top are left
        // to the clipping.
        if (lines[i].empty() || y >= out.height) continue;
        const int x = offsetFor(style.alignment, out.width - (widths[i] + 2 * margin));
        // The stroke goes first so that the fill covers its inside. An outlined line is larger by
        // the outline on each side, so the fill moves in by `margin` to sit centred on it.
        if (stroke) drawLine(stroke, lines[i], x, y, strokeColour, out);
        drawLine(fill, lines[i], x + margin, y + margin, Rgb{255, 255, 255}, out);
    }
    return true;
}

}  // namespace sw::backends
