/*
 * Gives plain value objects their text by trying each known type in turn; null and containers
 * match none of the casts and fall through to the empty string.
 */
#include "engine/objects/Number.h"

#include "engine/base/NumberText.h"
#include "engine/objects/String.h"

namespace eng {

std::string textOf(const Ref* value)
{
    if (const auto* string = dynamic_cast<const String*>(value)) return string->getString();
    if (const auto* integer = dynamic_cast<const Integer*>(value)) return std::to_string(integer->getValue());
    if (const auto* truth = dynamic_cast<const Bool*>(value)) return truth->getValue() ? "true" : "false";
    if (const auto* real = dynamic_cast<const Real*>(value)) return numberText(real->getValue());
    return "";
}

}  // namespace eng
