/*
 * Turns brace-and-comma text into points, sizes and rectangles by moving a cursor over it once,
 * left to right. Each parser chains cursor steps with short-circuit tests, so the first mismatch
 * ends the parse, and the value is handed out only when the whole text was used up.
 */
#include "engine/objects/GeometryStrings.h"

#include <cmath>

#include "engine/base/NumberText.h"

namespace eng {

namespace {
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool expect(char c)
    {
        skipSpaces();
        // The end test must come first, because indexing a string_view at its size is undefined.
        if (pos_ == text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }

    bool number(float& out)
    {
        skipSpaces();
        // readNumber takes a minus but not a plus.
        if (pos_ + 1 < text_.size() && text_[pos_] == '+' && text_[pos_ + 1] != '-') ++pos_;
        NumberRead result = readNumber(text_.substr(pos_), out);
        if (result.error != std::errc() || !std::isfinite(out)) return false;
        pos_ += result.length;
        return true;
    }

    // "{a,b}"
    bool pair(float& a, float& b) { return expect('{') && number(a) && expect(',') && number(b) && expect('}'); }

    bool atEnd()
    {
        skipSpaces();
        return pos_ == text_.size();
    }

private:
    void skipSpaces()
    {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};
}  // namespace

std::optional<Vec2> parseVec2(std::string_view text)
{
    Cursor cursor(text);
    Vec2 point;
    // The end test refuses trailing text: "{1,2}x" gets through pair() but fails here.
    if (!cursor.pair(point.x, point.y) || !cursor.atEnd()) return std::nullopt;
    return point;
}

std::optional<Size> parseSize(std::string_view text)
{
    Cursor cursor(text);
    Size size;
    if (!cursor.pair(size.width, size.height) || !cursor.atEnd()) return std::nullopt;
    return size;
}

std::optional<Rect> parseRect(std::string_view text)
{
    Cursor cursor(text);
    Rect rect;
    // In "{{1,2},{3,4}}" the outer braces and the middle comma are matched here, and pair() reads
    // each inner group.
    if (!cursor.expect('{') || !cursor.pair(rect.origin.x, rect.origin.y) || !cursor.expect(',') ||
        !cursor.pair(rect.size.width, rect.size.height) || !cursor.expect('}') || !cursor.atEnd()) {
        return std::nullopt;
    }
    return rect;
}

}  // namespace eng
