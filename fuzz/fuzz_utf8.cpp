// The UTF-8 helpers of the typing effect on arbitrary bytes: the
// characters getSubStr hands out, one by one, put the text back together,
// and there are exactly getStringCount of them.
#include <string>

#include "common/CommonFunction.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    swfuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // getSubStr walks from the start each time: keep the rebuild linear-ish.
    if (size > 2048) return 0;
    const std::string text(swfuzz::asText(data, size));
    const int count = CommonFunction::getStringCount(text);
    if (count < 0 || static_cast<size_t>(count) > text.size()) swfuzz::fail("count out of range");
    std::string rebuilt;
    for (int n = 1; n <= count; ++n) {
        const std::string character = CommonFunction::getSubStr(text, n);
        if (character.empty() || character.size() > 4) swfuzz::fail("a character of no or more than four bytes");
        rebuilt += character;
    }
    if (rebuilt != text) swfuzz::fail("the characters do not make up the text");
    if (!CommonFunction::getSubStr(text, 0).empty() || !CommonFunction::getSubStr(text, count + 1).empty() ||
        !CommonFunction::getSubStr(text, -7).empty())
        swfuzz::fail("a character outside the text");
    return 0;
}
