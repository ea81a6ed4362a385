// A TrueType text label. The text is rasterised by the platform's text
// renderer into a texture when it changes; the node's colour tints it.
// Sizes are in points; the box (dimensions), when set, wraps the text
// (CJK text may break between any two characters) and aligns it inside.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/platform/TextRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture.h"

namespace eng {

class Label : public Node {
public:
    // fontName: a font file found through the search paths, or "" for the
    // platform's default font.
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions, TextAlignment alignment,
                         VerticalTextAlignment verticalAlignment = VerticalTextAlignment::Top);
    using Node::init;  // beside the base's init(), not hiding it
    bool init(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
              TextAlignment alignment, VerticalTextAlignment verticalAlignment);
    const char* getClassName() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextAlignment alignment);
    TextAlignment getHorizontalAlignment() const { return alignment_; }
    void setVerticalAlignment(VerticalTextAlignment alignment);
    VerticalTextAlignment getVerticalAlignment() const { return verticalAlignment_; }
    // An outline of `size` points around the glyphs.
    void enableStroke(const Color3B& color, float size);
    void disableStroke();

    void draw(RenderContext& context, const AffineTransform& world) override;

private:
    void rebuild();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12;
    Size dimensions_;
    TextAlignment alignment_ = TextAlignment::Left;
    VerticalTextAlignment verticalAlignment_ = VerticalTextAlignment::Top;
    Color3B strokeColor_{0, 0, 0};
    float strokeSize_ = 0;
    RefPtr<Texture> texture_;
};

}  // namespace eng
