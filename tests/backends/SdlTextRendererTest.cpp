/*
 * Renders text through SdlTextRenderer with a real font and measures the ink in the resulting
 * pictures instead of comparing them with stored images. Exact checks are kept for sizes that
 * follow from the style, such as box width or outline, while glyph positions get some slack
 * because they depend on the installed font. The fixture skips its tests where no default font is
 * found. The last test works on the font path alone and sets the variable that overrides it.
 */
#include "backends/sdl/SdlTextRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "BackendTestSupport.h"

namespace {

using eng::TextAlignment;
using eng::TextStyle;
using eng::VerticalTextAlignment;
using swtest::inkBounds;
using swtest::inkRowBands;

// It has neither spaces nor newlines, so wrapping it can only happen between characters.
const std::string kSentence = "今天是星期一，侦探开始调查这个奇怪的案件。";

class SdlTextRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running.
        if (sw::backends::SdlTextRenderer::defaultFontPath().empty()) GTEST_SKIP() << "no CJK font installed";
    }

    // A failed render is recorded but the image is still returned, so the caller's checks go on. A
    // test that expects failure calls the renderer directly.
    eng::Image render(const std::string& text, const TextStyle& style)
    {
        eng::Image image;
        EXPECT_TRUE(renderer.render(text, style, image));
        return image;
    }

    // A width or height of 0 means no limit in that direction, and the picture then takes the size
    // of its text.
    static TextStyle style(float size, int boxWidth = 0, int boxHeight = 0)
    {
        TextStyle s;
        s.fontSize = size;
        s.boxWidth = boxWidth;
        s.boxHeight = boxHeight;
        return s;
    }

    sw::backends::SdlTextRenderer renderer;
};

TEST_F(SdlTextRendererTest, ChineseSentenceWrapsIntoTheBoxWidth)
{
    eng::Image oneLine = render(kSentence, style(24));
    eng::Image twoLines = render("今天\n星期一", style(24));
    eng::Image wrapped = render(kSentence, style(24, 200));
    EXPECT_EQ(inkRowBands(oneLine), 1);
    EXPECT_GT(oneLine.width, 200);

    EXPECT_EQ(wrapped.width, 200);
    EXPECT_GE(inkRowBands(wrapped), 3);
    EXPECT_LT(inkBounds(wrapped).maxX, 200);
    // With no box height the picture is as tall as its lines.
    const int lineSkip = twoLines.height - oneLine.height;
    // The distance between lines isn't asked of the font but worked out: a picture of two lines is
    // one line skip taller than a picture of one.
    EXPECT_GT(lineSkip, 20);
    // The first line adds its full height and each further one a line skip, so three lines are one
    // height plus two skips.
    EXPECT_EQ(wrapped.height, oneLine.height + (inkRowBands(wrapped) - 1) * lineSkip);
}

TEST_F(SdlTextRendererTest, BoxHeightFixesThePictureHeight)
{
    // At this width the sentence takes three lines or more, yet the height stays at the 50 asked
    // for.
    eng::Image image = render(kSentence, style(24, 200, 50));
    EXPECT_EQ(image.width, 200);
    EXPECT_EQ(image.height, 50);
}

TEST_F(SdlTextRendererTest, NewlinesStartLines)
{
    eng::Image image = render("第一行\n第二行\n第三行", style(24));
    EXPECT_EQ(inkRowBands(image), 3);
}

TEST_F(SdlTextRendererTest, GlyphsAreWhiteWithAlpha)
{
    eng::Image image = render("侦探 Detective", style(24));
    int inked = 0;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        // The AND of the three colours is 255 only when each of them is 255. Fully transparent
        // pixels are checked as well, so the shape of the glyphs lies in the alpha alone.
        EXPECT_EQ(image.pixels[i] & image.pixels[i + 1] & image.pixels[i + 2], 255) << "pixel " << i / 4;
        if (image.pixels[i + 3] == 255) ++inked;
    }
    EXPECT_GT(inked, 50);
}

TEST_F(SdlTextRendererTest, HorizontalAlignmentMovesTheColumns)
{
    TextStyle s = style(24, 300, 60);
    s.alignment = TextAlignment::Left;
    swtest::InkBounds left = inkBounds(render("一二", s));
    s.alignment = TextAlignment::Center;
    swtest::InkBounds centre = inkBounds(render("一二", s));
    s.alignment = TextAlignment::Right;
    swtest::InkBounds right = inkBounds(render("一二", s));

    EXPECT_LT(left.minX, 10);
    // The box is 300 wide, so the middle of the ink should be near 150. The 4 pixels of slack
    // allow for uneven blank space around the glyphs.
    EXPECT_NEAR(centre.minX + centre.width() / 2.0, 150, 4);
    EXPECT_GT(right.maxX, 290);
    // Alignment may shift the text but not change its size.
    EXPECT_EQ(left.width(), right.width());
}

TEST_F(SdlTextRendererTest, VerticalAlignmentMovesTheRows)
{
    TextStyle s = style(24, 100, 200);
    s.verticalAlignment = VerticalTextAlignment::Top;
    // This character is a single flat stroke near the middle of its line, so its top row tells
    // where the line lies. In a box 200 high that is near 100 when centred.
    swtest::InkBounds top = inkBounds(render("一", s));
    s.verticalAlignment = VerticalTextAlignment::Center;
    swtest::InkBounds centre = inkBounds(render("一", s));
    s.verticalAlignment = VerticalTextAlignment::Bottom;
    swtest::InkBounds bottom = inkBounds(render("一", s));

    EXPECT_LT(top.maxY, 40);
    EXPECT_NEAR(centre.minY, 100, 20);
    EXPECT_GT(bottom.minY, 160);
}

TEST_F(SdlTextRendererTest, OutlineEnlargesThePictureInItsOwnColour)
{
    TextStyle plain = style(24);
    TextStyle outlined = plain;
    outlined.outlineSize = 3;
    outlined.outlineR = 255;
    outlined.outlineG = 0;
    outlined.outlineB = 0;
    eng::Image without = render("侦探", plain);
    eng::Image with = render("侦探", outlined);
    // An outline of 3 goes on both sides, so each dimension grows by 2 x 3 = 6.
    EXPECT_EQ(with.width, without.width + 6);
    EXPECT_EQ(with.height, without.height + 6);

    int red = 0, white = 0;
    for (std::size_t i = 0; i < with.pixels.size(); i += 4) {
        const uint8_t* p = &with.pixels[i];
        // The limits leave out the blended pixels along the edges, so just clear outline and clear
        // fill are counted.
        if (p[3] > 200 && p[0] > 200 && p[1] < 40 && p[2] < 40) ++red;
        if (p[3] > 200 && p[0] > 240 && p[1] > 240 && p[2] > 240) ++white;
    }
    EXPECT_GT(red, 50);    // the outline
    EXPECT_GT(white, 50);  // the fill, drawn over it
}

TEST_F(SdlTextRendererTest, InvalidUtf8IsDrawnNotTrusted)
{
    // The bytes hold a sequence cut short, a byte that can't begin one, an overlong form and a
    // surrogate. Rendering must succeed and leave ink in spite of them.
    eng::Image image = render("侦\xE4\xB8 \xFF\xC0\xAF\xED\xA0\x80 探", style(24, 120));
    EXPECT_FALSE(inkBounds(image).empty());
}

TEST_F(SdlTextRendererTest, EmptyTextIsAnEmptyPictureOrTheEmptyBox)
{
    eng::Image none = render("", style(24));
    // The product is 0 if either side is, so an empty picture may keep a width or a height.
    EXPECT_EQ(none.width * none.height, 0);
    eng::Image box = render("", style(24, 40, 30));
    EXPECT_EQ(box.width, 40);
    EXPECT_EQ(box.height, 30);
    EXPECT_TRUE(inkBounds(box).empty());
}

TEST_F(SdlTextRendererTest, UnreadableFontFails)
{
    TextStyle s = style(24);
    s.fontPath = "/nonexistent/font.ttf";
    eng::Image image;
    EXPECT_FALSE(renderer.render("字", s, image));
    // After a failure the image is still empty, so a caller doesn't find a half-made picture in
    // it.
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.pixels.empty());
}

TEST_F(SdlTextRendererTest, FontsAreOpenedOncePerFileSizeAndOutline)
{
    TextStyle s = style(20);
    render("一", s);
    render("二", s);
    EXPECT_EQ(renderer.cachedFontCount(), 1u);
    s.fontSize = 30;
    render("一", s);
    s.outlineSize = 2;
    render("一", s);
    // Four renders need three fonts: size 20, size 30, and size 30 with outline 2. The second
    // render at size 20 reused the first font, because the text isn't part of the key.
    EXPECT_EQ(renderer.cachedFontCount(), 3u);
}

TEST(SdlTextRendererFont, DefaultFontIsTheCjkFontUnlessOverridden)
{
    // Read before the variable is set below, as the path to expect again when the override can't
    // be used.
    const std::string found = sw::backends::SdlTextRenderer::defaultFontPath();
    if (found.empty()) GTEST_SKIP() << "no CJK font installed";
    EXPECT_TRUE(std::filesystem::is_regular_file(found));

    swtest::ScratchDirectory folder{"sw-backends-"};
    const std::string chosen = folder.file("chosen.ttc");
    // A link gives the same font a second path, so the result shows which of the two was picked.
    std::filesystem::create_symlink(found, chosen);
    ::setenv("SW_DEFAULT_FONT", chosen.c_str(), 1);
    EXPECT_EQ(sw::backends::SdlTextRenderer::defaultFontPath(), chosen);
    ::setenv("SW_DEFAULT_FONT", folder.file("absent.ttf").c_str(), 1);
    // An override naming a file that doesn't exist is passed over for the usual font. The answer
    // changes between calls, so it isn't remembered from the first.
    EXPECT_EQ(sw::backends::SdlTextRenderer::defaultFontPath(), found);
    ::unsetenv("SW_DEFAULT_FONT");
}

}  // namespace
