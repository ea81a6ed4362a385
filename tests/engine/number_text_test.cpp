// Numbers as text: the library's path and the one written for libraries
// without floating-point from_chars/to_chars give the same text and read the
// same numbers, so saves and dumps do not change with the build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/base/NumberText.h"

namespace {

using eng::NumberRead;
namespace detail = eng::detail;

// memcpy rather than std::bit_cast, which the browser build's libc++ lacks.
template <class To, class From>
To bitsAs(From from)
{
    // The copy below takes sizeof(To) bytes, so a smaller source would be read past its end and a
    // larger one cut short.
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// Plain == is not enough for these tests: it takes 0.0 and -0.0 as equal and a NaN as different
// from itself.
template <class T>
bool sameBits(T a, T b)
{
    using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
    // NaNs need to agree in sign alone, since their text keeps the sign but not the remaining
    // bits. A NaN against a number falls through to the bit comparison and differs.
    if (std::isnan(a) && std::isnan(b)) return std::signbit(a) == std::signbit(b);
    return bitsAs<Bits>(a) == bitsAs<Bits>(b);
}

TEST(NumberText, WritesTheShortestTextInTheLibrarysNotation)
{
    using D = std::numeric_limits<double>;
    using F = std::numeric_limits<float>;
    struct Case {
        double value;
        const char* text;
    };
    // The shorter notation wins and a tie goes to plain: 10000 and 1e+04 both take five
    // characters, so plain; 100000 takes six against five for 1e+05, so exponent. The exponent has
    // at least two digits. 9007199254740993 lies halfway between two doubles and is already
    // rounded to the even one, ...992, before any text is made.
    const Case doubles[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1e-7, "1e-07"},
        {0.001, "0.001"},  // plain and exponent notation equally long: plain
        {0.0001, "1e-04"},
        {10000.0, "10000"},
        {100000.0, "1e+05"},
        {1e21, "1e+21"},
        {123456.789, "123456.789"},
        {123456789012345683968.0, "123456789012345683968"},  // plain, with its exact digits
        {1.0 / 3.0, "0.3333333333333333"},
        {5e-324, "5e-324"},
        {D::denorm_min() * 12345, "6.099e-320"},  // a denormal has fewer digits to keep
        {D::min(), "2.2250738585072014e-308"},
        {D::max(), "1.7976931348623157e+308"},
        {-D::max(), "-1.7976931348623157e+308"},
        {9007199254740993.0, "9007199254740992"},
        {D::infinity(), "inf"},
        {-D::infinity(), "-inf"},
        {D::quiet_NaN(), "nan"},
        {-D::quiet_NaN(), "-nan"},
    };
    for (const Case& c : doubles) {
        // Both writers are held to the same literal text, so an error they share is caught too,
        // which comparing them with each other would miss.
        EXPECT_EQ(eng::numberText(c.value), c.text);
        EXPECT_EQ(detail::numberTextFallback(c.value), c.text);
    }
    struct FloatCase {
        float value;
        const char* text;
    };
    // Floats need their own table because the shortest text depends on the type: 0.1f is "0.1" as
    // a float, while the same value widened to double needs many more digits.
    const FloatCase floats[] = {
        {0.1f, "0.1"},
        {-0.0f, "-0"},
        {16777216.0f, "16777216"},
        {1e7f, "1e+07"},
        {123456.789f, "123456.79"},
        {F::denorm_min(), "1e-45"},
        {F::min(), "1.1754944e-38"},
        {F::max(), "3.4028235e+38"},
        {1.0f / 3.0f, "0.33333334"},
        {8.589973e9f, "8589973504"},  // plain: the float exactly, past its shortest digits
        {std::ldexp(1.0f, -96), "1.2621775e-29"},  // the nearest 8 digits read back as another float
        {F::infinity(), "inf"},
    };
    for (const FloatCase& c : floats) {
        EXPECT_EQ(eng::numberText(c.value), c.text);
        EXPECT_EQ(detail::numberTextFallback(c.value), c.text);
    }
}

TEST(NumberText, ReadsWhatFromCharsReadsAndRefusesTheRest)
{
    constexpr auto invalid = std::errc::invalid_argument;
    constexpr auto range = std::errc::result_out_of_range;
    // No case reads as -42, so finding it afterwards shows that a refused read left its argument
    // alone. In the float column it also marks texts that only a double can hold.
    const double unchanged = -42;
    struct Case {
        const char* text;
        std::size_t length;
        std::errc error;
        double value;  // as a double; unchanged where refused
        float floatValue;
    };
    // The length covers the longest prefix that is a number: "1e" stops after 1 because its
    // exponent has no digits, and "nan(1" after nan because the bracket is not closed. Out of
    // range texts still report their full length; invalid ones report 0. Near the limits rounding
    // decides: 3.4028235e38 rounds to the largest float, while 3.4028236e38 lies past the halfway
    // point above it and is refused.
    const Case cases[] = {
        {"1", 1, {}, 1, 1},
        {"-1.5", 4, {}, -1.5, -1.5f},
        {".5", 2, {}, 0.5, 0.5f},
        {"5.", 2, {}, 5, 5},
        {"00012", 5, {}, 12, 12},
        {"1E5", 3, {}, 1e5, 1e5f},
        {"2.5e-3xyz", 6, {}, 2.5e-3, 2.5e-3f},  // trailing junk left unread
        {"1e", 1, {}, 1, 1},
        {"1e+", 1, {}, 1, 1},
        {"1,5", 1, {}, 1, 1},
        {"0x10", 1, {}, 0, 0},
        {"-0", 2, {}, -0.0, -0.0f},
        {"0e99999999", 10, {}, 0, 0},
        {"1e-310", 6, {}, 1e-310, unchanged},  // a double's denormal, a float's underflow
        {"3e-324", 6, {}, 5e-324, unchanged},
        {"1.5e-45", 7, {}, 1.5e-45, 1.4e-45f},
        {"3.4028235e38", 12, {}, 3.4028235e38, 3.4028235e38f},
        {"3.4028236e38", 12, {}, 3.4028236e38, unchanged},
        {"1e400", 5, range, unchanged, unchanged},
        {"-1e400", 6, range, unchanged, unchanged},
        {"1e-400", 6, range, unchanged, unchanged},
        {"1e99999999999999999999", 22, range, unchanged, unchanged},
        {"", 0, invalid, unchanged, unchanged},
        {"+1", 0, invalid, unchanged, unchanged},
        {" 1", 0, invalid, unchanged, unchanged},
        {"-", 0, invalid, unchanged, unchanged},
        {".", 0, invalid, unchanged, unchanged},
        {"e5", 0, invalid, unchanged, unchanged},
        {"--1", 0, invalid, unchanged, unchanged},
        {"inf", 3, {}, INFINITY, INFINITY},
        {"-Infinity!", 9, {}, -INFINITY, -INFINITY},
        {"infinit", 3, {}, INFINITY, INFINITY},
        {"nan", 3, {}, NAN, NAN},
        {"-NaN", 4, {}, -NAN, -NAN},
        {"nan(abc_1)x", 10, {}, NAN, NAN},
        {"nan(1", 3, {}, NAN, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The unary plus turns each lambda into a plain function pointer. Without it the two would
        // have different types and could not share one braced list.
        for (auto read : {+[](std::string_view t, double& v) { return eng::readNumber(t, v); },
                          +[](std::string_view t, double& v) { return detail::readNumberFallback(t, v); }}) {
            // Reset for each reader, so a value stored by the first cannot hide a missing store in
            // the second.
            double value = unchanged;
            NumberRead result = read(c.text, value);
            EXPECT_EQ(result.length, c.length);
            EXPECT_EQ(result.error, c.error);
            EXPECT_TRUE(sameBits(value, c.value)) << value;
        }
        // The table's error is the double's. A float is refused in those cases too, and also where
        // its column is marked, as with 1e-310.
        const bool floatRefused = c.error != std::errc() || c.floatValue == unchanged;
        for (auto read : {+[](std::string_view t, float& v) { return eng::readNumber(t, v); },
                          +[](std::string_view t, float& v) { return detail::readNumberFallback(t, v); }}) {
            float value = unchanged;
            NumberRead result = read(c.text, value);
            EXPECT_EQ(result.length, c.length);
            // Compares success alone, because the table has no separate error code for texts that
            // just the float refuses.
            EXPECT_EQ(result.error == std::errc(), !floatRefused);
            EXPECT_TRUE(sameBits(value, c.floatValue)) << value;
        }
    }
}

TEST(NumberText, ReadsOnlyAWholeNumberWhole)
{
    // Starts at something other than 2.25, so the check below proves that the accepted read stored
    // its result.
    double value = 7;
    EXPECT_TRUE(eng::readWholeNumber("2.25", value));
    EXPECT_EQ(value, 2.25);
    // These fail for different reasons: "1e" and "2.25 " begin with a number but leave characters
    // over, "1e400" is read to its end but out of range, and the others hold no number at their
    // start. The value must stay 2.25 throughout.
    for (const char* text : {"", "2.25 ", "1e", "+1", "1e400", "x"}) {
        EXPECT_FALSE(eng::readWholeNumber(text, value)) << text;
        EXPECT_EQ(value, 2.25) << text;
    }
}

// Random bit patterns reach every exponent; short decimals and their
// neighbours sit where the notation switches; powers of two have a narrower
// gap below than above, where the nearest shorter decimal may not read back.
template <class T, class Bits>
std::vector<T> sweepValues(std::mt19937_64& random, int count)
{
    std::vector<T> values;
    // Doubling is exact, so this visits each power of two from the smallest denormal up and stops
    // when the value overflows to infinity: 2098 doubles or 277 floats.
    for (T power = std::numeric_limits<T>::denorm_min(); std::isfinite(power); power *= 2) values.push_back(power);
    std::uniform_int_distribution<int> digits(1, std::numeric_limits<T>::max_digits10);
    std::uniform_int_distribution<int> power(-12, 25);
    for (int i = 0; i < count; ++i) {
        // The cast keeps the low 32 bits for a float. The pattern may be an infinity or a NaN,
        // which the comparisons have to cope with.
        values.push_back(bitsAs<T>(static_cast<Bits>(random())));
        // A fraction below 1 scaled by two powers of ten: with digits 3, fraction 0.25 and power 0
        // it is 1000 * 0.25 * 1e-6 = 0.00025. At most 17 digits and power 25 keep it under 1e36,
        // within a float's range too.
        const T decimal = static_cast<T>(std::pow(10.0, digits(random)) * std::generate_canonical<double, 53>(random) *
                                         std::pow(10.0, power(random) - 6));
        values.push_back(decimal);
        values.push_back(std::nextafter(decimal, std::numeric_limits<T>::infinity()));
    }
    return values;
}

// Collects the texts that went wrong instead of failing at each value, so a broken path gives one
// message per type. An empty result means full agreement.
template <class T>
std::vector<std::string> sweepDisagreements(const std::vector<T>& values)
{
    std::vector<std::string> wrong;
    int precision = 0;
    for (T value : values) {
        const std::string library = eng::numberText(value);
        const std::string fallback = detail::numberTextFallback(value);
        T back = 0;
        NumberRead read = detail::readNumberFallback(fallback, back);
        // The length matters as well as the value: a reader that stopped early could still arrive
        // at the right bits.
        const bool readsBack = read.length == fallback.size() && sameBits(back, value);
        if (library != fallback || !readsBack) wrong.push_back(library + " / " + fallback);
        // Texts with more or fewer digits than the shortest, read both ways.
        char text[64];
        // The precision cycles through 1 to 20 from one value to the next. Few digits round to a
        // neighbouring number, sometimes past the largest double, which both readers must then
        // refuse alike; 18 to 20 digits exceed what a double needs.
        std::snprintf(text, sizeof text, "%.*g", precision++ % 20 + 1, static_cast<double>(value));
        // Equal starting values, so when both readers refuse a text and store nothing, the bit
        // comparison still passes.
        T mine = 1, theirs = 1;
        NumberRead a = eng::readNumber(text, theirs);
        NumberRead b = detail::readNumberFallback(text, mine);
        if (a.length != b.length || a.error != b.error || !sameBits(mine, theirs)) wrong.push_back(text);
    }
    return wrong;
}

TEST(NumberText, BothPathsAgreeOnThousandsOfRandomValues)
{
    // A fixed seed makes a failure repeatable. The floats continue the same generator after the
    // doubles, so changing the doubles' count also changes which floats are tried.
    std::mt19937_64 random(20270104);
    const auto doubles = sweepDisagreements(sweepValues<double, uint64_t>(random, 4000));
    const auto floats = sweepDisagreements(sweepValues<float, uint32_t>(random, 4000));
    // front() on an empty vector would be undefined, but the streamed message is evaluated only
    // when the expectation fails, and then there is at least one entry.
    EXPECT_TRUE(doubles.empty()) << doubles.size() << " doubles, first " << doubles.front();
    EXPECT_TRUE(floats.empty()) << floats.size() << " floats, first " << floats.front();
}

}  // namespace
