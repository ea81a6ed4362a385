#include "engine/base/NumberText.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace eng {

namespace detail {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isWordChar(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Case-insensitive match of a lower-case word at text[at].
bool wordAt(std::string_view text, std::size_t at, std::string_view word)
{
    if (text.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = text[at + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// strtod follows the process's locale (a decimal comma in some); ours never does.
locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

template <class T>
T convert(const std::string& text);

template <>
double convert<double>(const std::string& text)
{
    return strtod_l(text.c_str(), nullptr, cLocale());
}

template <>
float convert<float>(const std::string& text)
{
    return strtof_l(text.c_str(), nullptr, cLocale());
}

// The scan decides what the number's text is, so that strtod never sees what
// from_chars would refuse (a plus, spaces, "0x").
template <class T>
NumberRead readWith(std::string_view text, T& value)
{
    using Limits = std::numeric_limits<T>;
    std::size_t pos = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) pos = 1;
    if (wordAt(text, pos, "inf")) {
        pos += wordAt(text, pos + 3, "inity") ? 8 : 3;
        value = negative ? -Limits::infinity() : Limits::infinity();
        return {pos, {}};
    }
    if (wordAt(text, pos, "nan")) {
        pos += 3;
        if (pos < text.size() && text[pos] == '(') {
            std::size_t close = pos + 1;
            while (close < text.size() && isWordChar(text[close])) ++close;
            if (close < text.size() && text[close] == ')') pos = close + 1;
        }
        value = std::copysign(Limits::quiet_NaN(), negative ? T(-1) : T(1));
        return {pos, {}};
    }
    std::size_t digits = 0;
    bool nonZero = false;
    auto takeDigits = [&] {
        while (pos < text.size() && isDigit(text[pos])) {
            nonZero = nonZero || text[pos] != '0';
            ++digits;
            ++pos;
        }
    };
    takeDigits();
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        takeDigits();
    }
    if (digits == 0) return {0, std::errc::invalid_argument};
    // An exponent counts only when it has digits: "1e" is the number 1 and an "e".
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t end = pos + 1;
        if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
        if (end < text.size() && isDigit(text[end])) {
            while (end < text.size() && isDigit(text[end])) ++end;
            pos = end;
        }
    }
    const T result = convert<T>(std::string(text.substr(0, pos)));
    // Denormals are in range; what overflows or rounds to zero is not.
    if (std::isinf(result) || (result == 0 && nonZero)) return {pos, std::errc::result_out_of_range};
    value = result;
    return {pos, {}};
}

// digits[0].digits[1..] x 10^exponent
struct Decimal {
    std::string digits;
    int exponent = 0;

    std::string text() const { return digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent); }
};

// The precision-digit decimal nearest to value (> 0).
Decimal nearest(double value, int precision)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, value);
    Decimal decimal;
    const char* p = buffer;
    // Digits only: the point is the locale's.
    for (; *p != 'e'; ++p) {
        if (isDigit(*p)) decimal.digits += *p;
    }
    decimal.exponent = std::atoi(p + 1);
    return decimal;
}

// The next decimal of as many digits above or below.
Decimal stepped(Decimal decimal, bool up)
{
    std::string& d = decimal.digits;
    if (up) {
        std::size_t i = d.size();
        while (i > 0 && d[i - 1] == '9') d[--i] = '0';
        if (i == 0) {
            d.insert(d.begin(), '1');
            d.pop_back();
            ++decimal.exponent;
        } else {
            ++d[i - 1];
        }
    } else if (d.find_first_not_of('0', 1) == std::string::npos && d[0] == '1') {
        // Below a power of ten the steps are ten times finer.
        d.assign(d.size(), '9');
        --decimal.exponent;
    } else {
        std::size_t i = d.size();
        while (d[i - 1] == '0') d[--i] = '9';
        --d[i - 1];
    }
    return decimal;
}

// A decimal of precision digits that reads back to value, if one does: the
// nearest, or else its neighbour on the other side of value (the gap below
// a power of two is half the gap above, so the nearest can miss where the
// neighbour reads back); none further away can.
template <class T>
std::optional<Decimal> readingBack(T value, int precision)
{
    Decimal candidate = nearest(value, precision);
    const T back = convert<T>(candidate.text());
    if (back == value) return candidate;
    Decimal other = stepped(candidate, back < value);
    if (convert<T>(other.text()) == value) return other;
    return std::nullopt;
}

// The fewest digits that read back to value (finite, > 0); among those, the
// nearest. Some decimal of n digits reading back means one of n + 1 does, so
// the count is searched by halves: the browser's printf is slow.
template <class T>
Decimal shortest(T value)
{
    int fewest = 1;
    int most = std::numeric_limits<T>::max_digits10;  // always reads back
    Decimal best = *readingBack(value, most);
    while (fewest < most) {
        const int middle = (fewest + most) / 2;
        if (auto decimal = readingBack(value, middle)) {
            best = *decimal;
            most = middle;
        } else {
            fewest = middle + 1;
        }
    }
    return best;
}

template <class T>
std::string formatWith(T value)
{
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0) return sign + "0";
    const T magnitude = std::fabs(value);
    Decimal decimal = shortest(magnitude);
    std::string& digits = decimal.digits;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int count = static_cast<int>(digits.size());
    const int exponent = decimal.exponent;

    const int power = exponent < 0 ? -exponent : exponent;
    std::string exponential = digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") + "e" +
                              (exponent < 0 ? "-" : "+") + (power < 10 ? "0" : "") + std::to_string(power);
    // Plain notation has one character per integer digit, or "0." and zeros before the digits.
    const int plainLength = exponent >= count - 1 ? exponent + 1
                            : exponent >= 0      ? count + 1
                                                 : count + 1 - exponent;
    if (plainLength > static_cast<int>(exponential.size())) return sign + exponential;
    if (exponent >= count - 1) {
        // A whole number past its shortest digits: the library writes its exact digits.
        char buffer[64];  // plain only when no longer than the exponent form
        std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(magnitude));
        return sign + buffer;
    }
    if (exponent >= 0) return sign + digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    return sign + "0." + std::string(-exponent - 1, '0') + digits;
}
}  // namespace

NumberRead readNumberFallback(std::string_view text, double& value) { return readWith(text, value); }
NumberRead readNumberFallback(std::string_view text, float& value) { return readWith(text, value); }
std::string numberTextFallback(double value) { return formatWith(value); }
std::string numberTextFallback(float value) { return formatWith(value); }

}  // namespace detail

namespace {
// Defined only where the floating-point forms are there too; the browser
// build's libc++ has the integer forms alone and leaves it undefined.
#if defined(__cpp_lib_to_chars)
template <class T>
NumberRead readAny(std::string_view text, T& value)
{
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return {static_cast<std::size_t>(result.ptr - text.data()), result.ec};
}

template <class T>
std::string textOfAny(T value)
{
    char buffer[64];  // the longest shortest form, "-2.2250738585072014e-308", has 24
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
#else
template <class T>
NumberRead readAny(std::string_view text, T& value)
{
    return detail::readNumberFallback(text, value);
}

template <class T>
std::string textOfAny(T value)
{
    return detail::numberTextFallback(value);
}
#endif

template <class T>
bool readWhole(std::string_view text, T& value)
{
    T read = 0;
    NumberRead result = readAny(text, read);
    if (result.error != std::errc() || result.length != text.size()) return false;
    value = read;
    return true;
}
}  // namespace

NumberRead readNumber(std::string_view text, double& value) { return readAny(text, value); }
NumberRead readNumber(std::string_view text, float& value) { return readAny(text, value); }
bool readWholeNumber(std::string_view text, double& value) { return readWhole(text, value); }
bool readWholeNumber(std::string_view text, float& value) { return readWhole(text, value); }
std::string numberText(double value) { return textOfAny(value); }
std::string numberText(float value) { return textOfAny(value); }

}  // namespace eng
