// Floating-point numbers to and from text, the same on every C++ library:
// std::from_chars' reading and std::to_chars' shortest text that reads back
// to the same value, also where the library lacks their floating-point forms
// (the browser build's). Saves, scene dumps, recordings and logs are written
// through it, so their text does not depend on the machine.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

namespace eng {

struct NumberRead {
    std::size_t length = 0;  // characters the number took
    std::errc error{};       // invalid_argument: no number; result_out_of_range: too large or too small
};

// The number at the start of text, as std::from_chars (general format) reads
// it: an optional minus (no plus, no spaces), decimal digits with an optional
// point and exponent, "inf", "infinity", "nan", "nan(...)" in any case; no
// hexadecimal. value changes only when error is empty.
NumberRead readNumber(std::string_view text, double& value);
NumberRead readNumber(std::string_view text, float& value);

// True when the whole of text is one number.
bool readWholeNumber(std::string_view text, double& value);
bool readWholeNumber(std::string_view text, float& value);

// The shortest text that reads back to the same value, as std::to_chars
// writes it: plain or exponent notation, whichever is shorter ("0.001",
// "1e-04", "1e+21"); "inf", "-nan" and the like for the rest.
std::string numberText(double value);
std::string numberText(float value);

// The versions written without std::from_chars/to_chars, used where the
// library has no floating-point forms; exposed so tests hold them to the
// library's results.
namespace detail {
NumberRead readNumberFallback(std::string_view text, double& value);
NumberRead readNumberFallback(std::string_view text, float& value);
std::string numberTextFallback(double value);
std::string numberTextFallback(float value);
}  // namespace detail

}  // namespace eng
