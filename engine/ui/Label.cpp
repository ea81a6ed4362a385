/*
 * Turns a string and its style into a texture and draws that texture as one tinted quad. Each
 * setter stores its value and calls rebuild(), which replaces both the texture and the content
 * size; draw() only reads what rebuild() left. Lengths are kept in points, turned into pixels for
 * the renderer and divided back for the content size and the quad, with the Director's
 * points-to-pixels factor both ways.
 */
#include "engine/ui/Label.h"

#include <cmath>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderContext.h"
#include "engine/storage/FileUtils.h"

namespace eng {

namespace {
// The font file for a label's font name; "" (the platform's default) when
// the name is empty or no search path has it, which is logged once.
std::string fontPathFor(const std::string& fontName)
{
    if (fontName.empty()) return "";
    std::string path = FileUtils::instance().fullPathForFilename(fontName);
    if (path.empty()) {
        static std::unordered_set<std::string> logged;
        if (logged.insert(fontName).second) ENG_LOGW("Assets", "missing font %s, using the default", fontName.c_str());
    }
    return path;
}

// Rounds to the nearest whole pixel, so 100.3 points at a factor of 1.5 give 150. Zero and
// negative lengths give 0, which rebuild() passes on for a box side that is not set.
int toPixels(float points, float pointsToPixels)
{
    return points > 0 ? static_cast<int>(std::lround(points * pointsToPixels)) : 0;
}
}  // namespace

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize)
{
    return create(text, fontName, fontSize, Size(), TextAlignment::Left, VerticalTextAlignment::Top);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                     TextAlignment alignment, VerticalTextAlignment verticalAlignment)
{
    return createAutoreleased<Label>(text, fontName, fontSize, dimensions, alignment, verticalAlignment);
}

bool Label::init(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                 TextAlignment alignment, VerticalTextAlignment verticalAlignment)
{
    // The fields are filled directly, not through the setters, so the text is rasterised once and
    // not once per changed field.
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    alignment_ = alignment;
    verticalAlignment_ = verticalAlignment;
    rebuild();
    return true;
}

// Each setter rebuilds at once, since layouts read the size right after
// setting the text; setting what is already there costs nothing.
void Label::setString(const std::string& text)
{
    if (text == text_) return;
    text_ = text;
    rebuild();
}

void Label::setFontName(const std::string& fontName)
{
    if (fontName == fontName_) return;
    fontName_ = fontName;
    rebuild();
}

void Label::setFontSize(float size)
{
    if (size == fontSize_) return;
    fontSize_ = size;
    rebuild();
}

void Label::setDimensions(const Size& dimensions)
{
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    rebuild();
}

void Label::setHorizontalAlignment(TextAlignment alignment)
{
    if (alignment == alignment_) return;
    alignment_ = alignment;
    rebuild();
}

void Label::setVerticalAlignment(VerticalTextAlignment alignment)
{
    if (alignment == verticalAlignment_) return;
    verticalAlignment_ = alignment;
    rebuild();
}

void Label::enableStroke(const Color3B& color, float size)
{
    if (color == strokeColor_ && size == strokeSize_) return;
    strokeColor_ = color;
    strokeSize_ = size;
    rebuild();
}

void Label::disableStroke()
{
    // The colour stays stored; the size alone decides whether rebuild() asks for an outline.
    if (strokeSize_ == 0) return;
    strokeSize_ = 0;
    rebuild();
}

void Label::rebuild()
{
    // Dropped first, so that an early return or a failed step below leaves nothing to draw instead
    // of the old text.
    texture_.reset();
    Platform* platform = Director::instance().getPlatform();
    if (!platform) {
        setContentSize(Size());
        return;
    }
    // Drawn at the frame's own density, so the text stays sharp.
    const float pointsToPixels = Director::instance().getPointsToPixels();
    TextStyle style;
    style.fontPath = fontPathFor(fontName_);
    // The renderer works in pixels: 12 points at a factor of 2 are asked for as 24.
    style.fontSize = fontSize_ * pointsToPixels;
    style.boxWidth = toPixels(dimensions_.width, pointsToPixels);
    style.boxHeight = toPixels(dimensions_.height, pointsToPixels);
    style.alignment = alignment_;
    style.verticalAlignment = verticalAlignment_;
    style.outlineSize = strokeSize_ > 0 ? strokeSize_ * pointsToPixels : 0;
    style.outlineR = strokeColor_.r;
    style.outlineG = strokeColor_.g;
    style.outlineB = strokeColor_.b;

    Image image;  // stays empty when the font cannot be opened (the renderer logs it)
    platform->textRenderer().render(text_, style, image);
    if (image.width > 0 && image.height > 0) {
        TextureId id = platform->renderDevice().createTexture(image);
        if (id != kNoTexture) texture_ = Texture::create(id, image.width, image.height, "");
    }
    // Each side is settled on its own: a set box side wins, an unset one takes the picture's size.
    // With dimensions (200, 0), a factor of 2 and a 400 x 90 picture, the content is 200 x 45
    // points.
    setContentSize({dimensions_.width > 0 ? dimensions_.width : image.width / pointsToPixels,
                    dimensions_.height > 0 ? dimensions_.height : image.height / pointsToPixels});
}

void Label::draw(RenderContext& context, const AffineTransform& world)
{
    if (!texture_) return;
    const float pointsToPixels = Director::instance().getPointsToPixels();
    const float width = texture_->getPixelWidth() / pointsToPixels;
    // With content 60 high and a picture 45 high, the quad starts at y = 15, so the top edges
    // meet. A picture taller than the content gets a negative y and hangs out below.
    const float height = texture_->getPixelHeight() / pointsToPixels;
    // The picture hangs from the top of the content, as text reads.
    context.drawQuad(texture_->getId(), makeQuad(world, Rect(0, contentSize_.height - height, width, height), {0, 0},
                                                 {1, 1}, {color_.r, color_.g, color_.b, opacity_}));
}

}  // namespace eng
