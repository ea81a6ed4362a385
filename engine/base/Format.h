// printf-style formatting into a std::string, for the few places that
// build names and messages from formats.
#pragma once

#include <cstdarg>
#include <string>

namespace eng {

std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatStringV(const char* format, va_list args);

}  // namespace eng
