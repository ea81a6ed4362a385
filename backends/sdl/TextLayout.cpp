/*
 * Splits label text into the lines to draw, working on code points so that no cut can fall inside
 * a multi-byte character. breakLines() decodes the whole text once, cuts it at newlines and strips
 * control characters from each paragraph. wrapParagraph() then fills lines greedily, encoding each
 * candidate back to UTF-8 for the caller's measure. No state is kept between calls.
 */
#include "backends/sdl/TextLayout.h"

namespace sw::backends {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Closing punctuation may not start a line; opening punctuation may not end one.
bool mayNotStartLine(char32_t c)
{
    switch (c) {
    case U'、': case U'。': case U'，': case U'．': case U'！': case U'？': case U'：': case U'；':
    case U'）': case U'」': case U'』': case U'】': case U'〉': case U'》': case U'〕': case U'］':
    case U'｝': case U'…': case U'ー': case U'～': case U'・': case U'”': case U'’':
    case U',': case U'.': case U'!': case U'?': case U':': case U';': case U')': case U']': case U'}':
        return true;
    default:
        return false;
    }
}

bool mayNotEndLine(char32_t c)
{
    switch (c) {
    case U'（': case U'「': case U'『': case U'【': case U'〈': case U'《': case U'〔': case U'［':
    case U'｛': case U'“': case U'‘': case U'(': case U'[': case U'{':
        return true;
    default:
        return false;
    }
}

bool isSpace(char32_t c)
{
    return c == U' ' || c == 0x3000;  // ideographic space too
}

// A line may break before paragraph[i].
bool canBreakBefore(const std::u32string& paragraph, std::size_t i)
{
    char32_t before = paragraph[i - 1], after = paragraph[i];
    if (isSpace(after)) return false;  // spaces stay with the text before them
    // Tested before the CJK rule below, which would otherwise allow the break: full-width
    // punctuation such as U+3001 counts as CJK itself.
    if (mayNotStartLine(after) || mayNotEndLine(before)) return false;
    // In "ab cd" the only break is before 'c'. A Latin word next to a Han character may be parted
    // from it without a space.
    return isSpace(before) || isCjk(before) || isCjk(after);
}

// Returns `begin` when the range holds nothing but spaces, which then measures and draws as an
// empty line.
std::size_t trimmedEnd(const std::u32string& text, std::size_t begin, std::size_t end)
{
    while (end > begin && isSpace(text[end - 1])) --end;
    return end;
}

// Tabs become spaces; other control characters are not drawn.
std::u32string printable(std::u32string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c == U'\t') out.push_back(U' ');
        else if (c >= 0x20 && !(c >= 0x7F && c < 0xA0)) out.push_back(c);
    }
    return out;
}

// Expects a non-empty paragraph and a positive width; breakLines() handles the other cases itself.
void wrapParagraph(const std::u32string& paragraph, int maxWidth, const MeasureText& measure,
                   std::vector<std::string>& lines)
{
    auto width = [&](std::size_t begin, std::size_t end) {
        return measure(encodeUtf8(std::u32string_view(paragraph).substr(begin, end - begin)));
    };
    const std::size_t n = paragraph.size();
    std::size_t start = 0;
    do {
        // The last break opportunity (or the paragraph's end) whose line still fits.
        std::size_t fitting = start;
        // With 10 pixels a character and maxWidth 50, "aaa bbb ccc" fits up to the break at 4 (30
        // pixels, trailing space not counted); the next candidate, "aaa bbb", takes 70 and ends
        // the search. The line is "aaa" and the next starts at 'b'.
        for (std::size_t i = start + 1; i <= n; ++i) {
            if (i < n && !canBreakBefore(paragraph, i)) continue;
            if (width(start, trimmedEnd(paragraph, start, i)) > maxWidth) break;
            fitting = i;
        }
        // Under the same widths "aaaaaaa" is cut into "aaaaa" and "aa", without regard to the
        // punctuation rules. Taking one character even if it is too wide guarantees that the loop
        // moves on.
        if (fitting == start) {
            // Not even the first word fits: cut it, at least one character a line.
            fitting = start + 1;
            while (fitting < n && width(start, fitting + 1) <= maxWidth) ++fitting;
        }
        lines.push_back(encodeUtf8(
            std::u32string_view(paragraph).substr(start, trimmedEnd(paragraph, start, fitting) - start)));
        // Spaces are skipped only after a wrap, so those that open a paragraph are kept as its
        // indent.
        start = fitting;
        while (start < n && isSpace(paragraph[start])) ++start;
    } while (start < n);
}
}  // namespace

std::u32string decodeUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length. 0 marks a byte that cannot lead,
        // such as a stray continuation byte; it alone is replaced and decoding resumes at the next
        // byte.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits, 0x0F for length 3. E4 B8 AD gives 4, then 0x138,
        // then 0x4E2D.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        int taken = 1;
        // Stops at the first byte that does not continue the sequence and leaves it for the next
        // round: E4 B8 41 becomes one U+FFFD followed by 'A'.
        while (taken < length && i + taken < text.size() && isContinuation(static_cast<unsigned char>(text[i + taken]))) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
            ++taken;
        }
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // kSmallest is indexed by length and catches overlong forms: C0 80 decodes to 0, below the
        // 0x80 that two bytes must reach.
        bool valid = taken == length && c >= kSmallest[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        out.push_back(valid ? c : kReplacement);
        i += static_cast<std::size_t>(taken);
    }
    return out;
}

std::string encodeUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        // Replaced before the length is chosen, so the output is valid UTF-8 whatever the input
        // holds.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

bool isCjk(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) ||    // Hangul Jamo
           (c >= 0x2E80 && c <= 0x33FF) ||    // radicals, CJK punctuation, kana, compatibility
           (c >= 0x3400 && c <= 0x4DBF) ||    // extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||    // unified ideographs
           (c >= 0xA000 && c <= 0xA4CF) ||    // Yi
           (c >= 0xAC00 && c <= 0xD7AF) ||    // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||    // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||    // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||    // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);    // supplementary ideographs
}

std::vector<std::string> breakLines(std::string_view text, int maxWidth, const MeasureText& measure)
{
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::u32string all = decodeUtf8(text);
    std::size_t begin = 0;
    while (true) {
        std::size_t newline = all.find(U'\n', begin);
        std::size_t end = newline == std::u32string::npos ? all.size() : newline;
        std::u32string paragraph = printable(std::u32string_view(all).substr(begin, end - begin));
        // Without a width the paragraph stays whole, spaces included, and is never measured. An
        // empty paragraph still gives an empty line, so blank lines keep their height in the
        // picture.
        if (maxWidth <= 0 || paragraph.empty()) lines.push_back(encodeUtf8(paragraph));
        else wrapParagraph(paragraph, maxWidth, measure, lines);
        // Checked after the push, so text ending in a newline gets a final empty line: "a\n" gives
        // "a" and "".
        if (newline == std::u32string::npos) break;
        begin = newline + 1;
    }
    return lines;
}

}  // namespace sw::backends
