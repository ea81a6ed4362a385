// A text value as an engine object, with the number and truth readings
// that plist and dialogue data rely on.
#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Ref.h"

namespace eng {

class String : public Ref {
public:
    static String* create(std::string text);
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    bool init(std::string text);

    const char* getCString() const { return text_.c_str(); }
    const std::string& getString() const { return text_; }
    // Bytes, not characters.
    std::size_t length() const { return text_.size(); }

    // Leading integer as atoi reads it (spaces, sign, digits); 0 without
    // one, clamped to the int range.
    int intValue() const;
    // Leading decimal number, independent of the C locale; 0 without one.
    float floatValue() const;
    double doubleValue() const;
    // "", "0" and "false" are false, any other text is true.
    bool boolValue() const;

    // strcmp order: negative, 0 or positive.
    int compare(const char* other) const;
    int compare(const std::string& other) const { return text_.compare(other); }
    // Same text; false for null and for objects that are not strings.
    bool isEqual(const Ref* other) const;

private:
    std::string text_;
};

}  // namespace eng
