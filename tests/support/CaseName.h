#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <type_traits>

namespace sw::test {

// Names a parameterised case after what it is, so that test names stay the
// same from one listing to the next: the case's `name` (or `what`) field
// where its struct has one, the value itself for numbers and strings, and
// the case's position otherwise. gtest's default appends the parameter's
// printed bytes, which for structs holding pointers differ between runs.
struct CaseName {
    template <class Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const
    {
        const Param& p = info.param;
        if constexpr (hasName<Param>(0)) {
            return identifier(p.name);
        } else if constexpr (hasWhat<Param>(0)) {
            return identifier(p.what);
        } else if constexpr (std::is_integral_v<Param>) {
            return (p < 0 ? "minus" : "") + std::to_string(p < 0 ? -static_cast<long long>(p) : p);
        } else if constexpr (std::is_convertible_v<Param, std::string>) {
            return identifier(std::string(p));
        } else {
            return "case" + std::to_string(info.index);
        }
    }

private:
    template <class P>
    static constexpr auto hasName(int) -> decltype(std::declval<P>().name, bool()) { return true; }
    template <class P>
    static constexpr bool hasName(...) { return false; }
    template <class P>
    static constexpr auto hasWhat(int) -> decltype(std::declval<P>().what, bool()) { return true; }
    template <class P>
    static constexpr bool hasWhat(...) { return false; }

    // gtest takes letters, digits and underscores only.
    static std::string identifier(const std::string& text)
    {
        std::string out;
        for (unsigned char c : text) out += std::isalnum(c) ? static_cast<char>(c) : '_';
        return out.empty() ? "empty" : out;
    }
};

}  // namespace sw::test
