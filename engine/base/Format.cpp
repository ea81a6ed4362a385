/*
 * Formats in two passes: the first vsnprintf only measures, the second writes into a string of
 * that size.
 */
#include "engine/base/Format.h"

#include <cstdio>

namespace eng {

std::string formatStringV(const char* format, va_list args)
{
    va_list copy;
    // Measuring uses up a va_list, so it works on a copy and leaves args for the second pass.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // Negative means a formatting error; both that and an empty result give an empty string.
    if (length <= 0) return text;
    // One extra char for the terminating null, cut off again below.
    text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string formatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatStringV(format, args);
    va_end(args);
    return text;
}

}  // namespace eng
