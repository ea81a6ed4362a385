/*
 * Checks line breaking and UTF-8 decoding as plain text functions, without a font or a renderer.
 * breakLines takes a function that measures a line, and the tests pass one with fixed character
 * widths so that results can be worked out by hand. Most cases sit in tables whose name column
 * becomes the test's name.
 */
#include "backends/sdl/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sw::backends::breakLines;
using sw::backends::decodeUtf8;
using sw::backends::encodeUtf8;

// Ten pixels a character: widths are easy to reason about.
int tenPerCharacter(const std::string& line)
{
    // Counts decoded characters, not bytes: three Chinese characters take nine bytes but measure
    // 30.
    return static_cast<int>(decodeUtf8(line).size()) * 10;
}

struct BreakCase {
    const char* name;
    std::string text;
    // In pixels; 0 turns wrapping off, so that only newlines start a line.
    int width;
    std::vector<std::string> lines;
};

class BreakLinesTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakLinesTest, Lines)
{
    const BreakCase& c = GetParam();
    EXPECT_EQ(breakLines(c.text, c.width, tenPerCharacter), c.lines);
}

// "hello world" would measure 110, over 100, so the break comes after "hello", and "world foo"
// fits with 90. In the closing punctuation case two characters would fit in 20, but the full stop
// may not begin a line, so it takes the character before it along. Some literals are written in
// two pieces because a hex escape takes in every hex digit that follows: without the split, the c
// after \x01 would become part of the number.
INSTANTIATE_TEST_SUITE_P(
    Cases, BreakLinesTest,
    ::testing::Values(
        BreakCase{"CjkBreaksBetweenAnyTwo", "今天是星期一", 30, {"今天是", "星期一"}},
        BreakCase{"LatinBreaksAtSpaces", "hello world foo", 100, {"hello", "world foo"}},
        BreakCase{"SpacesAtTheBreakDropped", "aa   bb", 30, {"aa", "bb"}},
        BreakCase{"WordWiderThanBoxIsCut", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
        BreakCase{"ClosingPunctuationStaysWithItsWord", "你好。再见", 20, {"你", "好。", "再见"}},
        BreakCase{"OpeningPunctuationStaysWithItsWord", "说「好」", 30, {"说", "「好」"}},
        BreakCase{"LatinWordInsideCjk", "我有key两把", 40, {"我有", "key两", "把"}},
        BreakCase{"NewlinesStartLines", "ab\n\ncd", 0, {"ab", "", "cd"}},
        BreakCase{"NewlinesInsideAWrappedBox", "一二三\n四", 20, {"一二", "三", "四"}},
        BreakCase{"CarriageReturnsAndControlsDropped", "a\tb\x01" "c\r\nd", 0, {"a bc", "d"}},
        BreakCase{"NoWidthNoWrapping", "一二三四五六", 0, {"一二三四五六"}},
        BreakCase{"InvalidBytesBecomeReplacement", "a\xff" "b", 0, {"a\xEF\xBF\xBD" "b"}},
        BreakCase{"EmptyTextNoLines", "", 50, {}}),
    [](const ::testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

TEST(BreakLines, EveryLineFitsUnlessOneCharacterIsWider)
{
    const std::string text = "侦探在雨夜里走进了旧医院，the quick brown fox，然后发现门锁着。";
    // 25 is not a multiple of the character width: two characters fit, as a third would reach 30.
    for (int width : {10, 25, 60, 130}) {
        for (const std::string& line : breakLines(text, width, tenPerCharacter)) {
            // The text has no newlines, so an empty line could only come from a fault in the
            // wrapping.
            EXPECT_FALSE(line.empty());
            EXPECT_TRUE(tenPerCharacter(line) <= width || decodeUtf8(line).size() == 1) << width << ": " << line;
        }
    }
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string codePoints;
};

class DecodeUtf8Test : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeUtf8Test, CodePoints)
{
    EXPECT_EQ(decodeUtf8(GetParam().bytes), GetParam().codePoints);
}

// A sequence that is cut short, overlong, a surrogate or too large becomes one U+FFFD however many
// bytes it has, while FF FE gives two, as neither byte can begin a sequence. In the truncated
// case, E4 followed by b, the b is kept and decoded by itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeUtf8Test,
    ::testing::Values(DecodeCase{"Valid", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", U"a\u00E9\u4E2D\U0001F600"},
                      DecodeCase{"TruncatedAtEnd", "a\xE4\xB8", U"a\uFFFD"},
                      DecodeCase{"TruncatedBeforeAscii", "\xE4" "b", U"\uFFFDb"},
                      DecodeCase{"LoneContinuation", "\x80" "a", U"\uFFFDa"},
                      DecodeCase{"Overlong", "\xC0\xAF", U"\uFFFD"},
                      DecodeCase{"Surrogate", "\xED\xA0\x80", U"\uFFFD"},
                      DecodeCase{"BeyondUnicode", "\xF4\x90\x80\x80", U"\uFFFD"},
                      DecodeCase{"BadLeadByte", "\xFF\xFE", U"\uFFFD\uFFFD"}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(EncodeUtf8, RoundTripsValidText)
{
    // Covers sequences of one, three and four bytes. Only valid text can come back unchanged,
    // since bad bytes are replaced when decoded.
    const std::string text = "名探偵 Sablewick 😀";
    EXPECT_EQ(encodeUtf8(decodeUtf8(text)), text);
}

}  // namespace
