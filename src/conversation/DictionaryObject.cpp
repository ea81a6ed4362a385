/*
 * Reads typed values out of a plist dictionary. The getters here fetch their entry through lookUp
 * and then test its type with dynamic_cast, which passes null through, so a missing entry and one
 * of an unsupported type end in the same fallback.
 */
#include "conversation/DictionaryObject.h"

#include <cmath>
#include <limits>

#include "engine/objects/Number.h"

eng::Ref* DictionaryObject::lookUp(const char* key) const
{
    if (!dictionary_ || !key) return nullptr;
    return dictionary_->objectForKey(key);
}

eng::String* DictionaryObject::getStringValue(const char* key) const
{
    return dynamic_cast<eng::String*>(lookUp(key));
}

eng::Dictionary* DictionaryObject::getDictionaryValue(const char* key) const
{
    return dynamic_cast<eng::Dictionary*>(lookUp(key));
}

eng::Array* DictionaryObject::getArrayValue(const char* key) const
{
    return dynamic_cast<eng::Array*>(lookUp(key));
}

int DictionaryObject::getIntValue(const char* key, int defaultValue) const
{
    eng::Ref* value = lookUp(key);
    // A string is answered here even when it holds no number: "x" gives 0, not defaultValue.
    if (auto* text = dynamic_cast<eng::String*>(value)) return text->intValue();
    if (auto* integer = dynamic_cast<eng::Integer*>(value)) return integer->getValue();
    if (auto* truth = dynamic_cast<eng::Bool*>(value)) return truth->getValue() ? 1 : 0;
    if (auto* real = dynamic_cast<eng::Real*>(value)) {
        // The open bounds below lie one past the int range because truncation drops the fraction:
        // 2147483647.5 gives 2147483647, while 2147483648.0 gives the default.
        double number = real->getValue();
        // Out of range (or NaN) cannot become an int without undefined behaviour.
        if (!(number > std::numeric_limits<int>::min() - 1.0 && number < std::numeric_limits<int>::max() + 1.0))
            return defaultValue;
        return static_cast<int>(std::trunc(number));
    }
    return defaultValue;
}

bool DictionaryObject::getBoolValue(const char* key, bool defaultValue) const
{
    eng::Ref* value = lookUp(key);
    if (auto* text = dynamic_cast<eng::String*>(value)) return text->boolValue();
    if (auto* truth = dynamic_cast<eng::Bool*>(value)) return truth->getValue();
    if (auto* integer = dynamic_cast<eng::Integer*>(value)) return integer->getValue() != 0;
    // Compared without truncation, so 0.5 is true here although getIntValue gives 0 for it.
    if (auto* real = dynamic_cast<eng::Real*>(value)) return real->getValue() != 0;
    return defaultValue;
}
