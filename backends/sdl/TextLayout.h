// Line breaking for label text, apart from any font: UTF-8 decoding that
// survives malformed input, and greedy wrapping into a width with a
// caller-supplied measure. CJK text breaks between any two characters
// (except before closing and after opening punctuation); other scripts
// break at spaces, and a word wider than the box breaks where it must.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sw::backends {

// Code points of `text`; each malformed or truncated sequence, overlong
// form, surrogate or value past U+10FFFF becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

// Han, kana, Hangul, CJK symbols and full-width forms.
bool isCjk(char32_t c);

// Width in pixels of one line of valid UTF-8.
using MeasureText = std::function<int(const std::string& line)>;

// The lines to draw: every newline starts a line; with maxWidth > 0 lines
// are also wrapped to fit it. Spaces where a line wraps are dropped. The
// result is valid UTF-8 without control characters (tabs become spaces).
// Empty text gives no lines.
std::vector<std::string> breakLines(std::string_view text, int maxWidth, const MeasureText& measure);

}  // namespace sw::backends
