// Reads XML property lists into engine objects: <dict> to Dictionary,
// <array> to Array, <string> to String, <integer> to Integer (32-bit),
// <real> to Real, <true/>/<false/> to Bool. Results are autoreleased.
//
// A key given twice keeps its first place and takes its last value.
//
// Input is untrusted: anything that is not a well-formed plist, nests
// deeper than kMaxDepth containers, or holds an element we do not read
// (<data>, <date>, unknown names) gives null and one E/Plist line naming
// the source and the problem.
#pragma once

#include <string>
#include <string_view>

#include "engine/objects/Array.h"
#include "engine/objects/Dictionary.h"

namespace eng {

class PlistReader {
public:
    // Containers inside containers, the root counting as level 1.
    static constexpr int kMaxDepth = 256;

    // A relative name is looked up through FileUtils' search paths.
    static Ref* fromFile(const std::string& name);
    static Dictionary* dictionaryFromFile(const std::string& name);
    static Array* arrayFromFile(const std::string& name);

    static Ref* fromString(std::string_view xml);
    static Dictionary* dictionaryFromString(std::string_view xml);
    static Array* arrayFromString(std::string_view xml);

private:
    static Ref* parse(std::string_view xml, const std::string& source);
    static bool readFile(const std::string& name, std::string& contents);
    template <class T>
    static T* rootAs(Ref* root, const std::string& source, const char* expected);
};

}  // namespace eng
