/*
 * Pins down the brace notation the geometry parsers accept: pairs as {a,b} and rectangles as
 * {{x,y},{w,h}}. Accepted text is compared with the expected values, and malformed text must give
 * an empty optional, not a partly read result.
 */
#include <gtest/gtest.h>

#include "engine/objects/GeometryStrings.h"

namespace {

TEST(GeometryStringsTest, ReadsAtlasRectangles)
{
    struct Case {
        const char* text;
        eng::Rect expected;
    };
    // Spaces around numbers, a leading sign and exponents are allowed: 1e2 reads as 100.
    const Case cases[] = {
        {"{{0,0},{64,32}}", {0, 0, 64, 32}},
        {"{{ 2 , 1038 }, { 120.5 , 7 }}", {2, 1038, 120.5f, 7}},
        {"{{-3,+4},{1e2,0.25}}", {-3, 4, 100, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<eng::Rect> rect = eng::parseRect(c.text);
        // Stops here when empty, since the next line dereferences the optional.
        ASSERT_TRUE(rect.has_value());
        EXPECT_EQ(*rect, c.expected);
    }
}

TEST(GeometryStringsTest, ReadsPointsAndSizes)
{
    EXPECT_EQ(eng::parseVec2("{12,-7.5}"), eng::Vec2(12, -7.5f));
    EXPECT_EQ(eng::parseVec2(" { 0 , 0 } "), eng::Vec2(0, 0));
    EXPECT_EQ(eng::parseSize("{640,960}"), eng::Size(640, 960));
    EXPECT_EQ(eng::parseSize("{0.5,2}"), eng::Size(0.5f, 2));
}

TEST(GeometryStringsTest, RefusesAnythingElse)
{
    // Among the refused numbers, 1e999 is well formed but too large for a float.
    const char* badPairs[] = {"", "{}", "{1}", "{1,}", "{,1}", "{1,2", "1,2}", "{1,2}x", "{1;2}",
                              "{a,b}", "{1,2,3}", "{{1,2}}", "{+-1,2}", "{inf,1}", "{nan,1}", "{1e999,1}"};
    for (const char* text : badPairs) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(eng::parseVec2(text).has_value());
        EXPECT_FALSE(eng::parseSize(text).has_value());
    }
    const char* badRects[] = {"{0,0,64,32}", "{{0,0},{64}}", "{{0,0}{64,32}}", "{{0,0},{64,32}", "{{0,0},{64,32}}}",
                              "{0,0},{64,32}", "{{0,0},{64,32},{1,1}}"};
    for (const char* text : badRects) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(eng::parseRect(text).has_value());
    }
    // The shapes are not interchangeable: a pair is no rectangle, nor the reverse.
    EXPECT_FALSE(eng::parseRect("{12,7}").has_value());
    EXPECT_FALSE(eng::parseVec2("{{0,0},{64,32}}").has_value());
}

}  // namespace
