/*
 * Holds text and reads numbers and truth values from it leniently: leading spaces are skipped,
 * whatever follows the number is ignored, and text without a number reads as 0. The float and
 * double readings share one helper, while intValue() scans the digits itself so that it can clamp.
 */
#include "engine/objects/String.h"

#include "engine/base/Format.h"
#include "engine/base/NumberText.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace eng {

namespace {
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

const char* skipSpaces(const char* p, const char* end)
{
    while (p != end && isSpace(*p)) ++p;
    return p;
}

double leadingNumber(const std::string& text)
{
    const char* p = skipSpaces(text.data(), text.data() + text.size());
    const char* end = text.data() + text.size();
    // readNumber takes a minus but not a plus.
    if (p != end && *p == '+') ++p;
    double value = 0;
    if (readNumber(std::string_view(p, static_cast<std::size_t>(end - p)), value).error != std::errc()) return 0;
    return value;
}
}  // namespace

String* String::create(std::string text)
{
    return createAutoreleased<String>(std::move(text));
}

String* String::createWithFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatStringV(format, args);
    va_end(args);
    return create(std::move(text));
}

bool String::init(std::string text)
{
    text_ = std::move(text);
    return true;
}

int String::intValue() const
{
    const char* end = text_.data() + text_.size();
    const char* p = skipSpaces(text_.data(), end);
    bool negative = false;
    // Steps over either sign, but remembers only a minus.
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    long long value = 0;
    for (; p != end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // One more than INT_MAX is let through because it is the magnitude of INT_MIN:
        // "-2147483648" reaches 2147483648 and is then negated. Stopping beyond that keeps a long
        // run of digits from overflowing value.
        if (value > static_cast<long long>(INT_MAX) + 1) break;  // clamped below
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

float String::floatValue() const
{
    return static_cast<float>(leadingNumber(text_));
}

double String::doubleValue() const
{
    return leadingNumber(text_);
}

bool String::boolValue() const
{
    // The match is exact, so "False" and " 0" both count as true.
    return !(text_.empty() || text_ == "0" || text_ == "false");
}

int String::compare(const char* other) const
{
    // A null argument compares as empty text, since strcmp must not be given null.
    return std::strcmp(text_.c_str(), other ? other : "");
}

bool String::isEqual(const Ref* other) const
{
    const auto* string = dynamic_cast<const String*>(other);
    return string && string->text_ == text_;
}

}  // namespace eng
