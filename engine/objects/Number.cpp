/*
 * Finds the value's type by trying dynamic_cast for each plain type in turn; a null pointer fails
 * every cast and so ends at the empty text.
 */
#include "engine/objects/Number.h"

#include <charconv>

#include "engine/objects/String.h"

namespace eng {

std::string textOf(const Ref* value)
{
    if (const auto* string = dynamic_cast<const String*>(value)) return string->getString();
    if (const auto* integer = dynamic_cast<const Integer*>(value)) return std::to_string(integer->getValue());
    if (const auto* truth = dynamic_cast<const Bool*>(value)) return truth->getValue() ? "true" : "false";
    if (const auto* real = dynamic_cast<const Real*>(value)) {
        char buffer[32];
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // double, such as "0.1". It adds no terminating zero, hence the end pointer below.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, real->getValue());
        return std::string(buffer, result.ptr);
    }
    return "";
}

}  // namespace eng
