// The property-list reader on arbitrary bytes: every input either gives an
// object tree or null, never a crash, a hang or a sanitizer report.
#include <string>

#include "engine/objects/PlistReader.h"
#include "fuzz/FuzzSupport.h"

namespace {
// A container nesting far beyond kMaxDepth: refused with an error, without
// walking it to the bottom (which would overflow the stack).
std::string deeplyNested(int levels)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
    for (int i = 0; i < levels; ++i) xml += (i % 2) ? "<dict><key>k</key>" : "<array>";
    xml += "<string>leaf</string>";
    for (int i = levels - 1; i >= 0; --i) xml += (i % 2) ? "</dict>" : "</array>";
    return xml + "</plist>";
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    swfuzz::quietLog();
    if (eng::PlistReader::fromString(deeplyNested(200000)) != nullptr) swfuzz::fail("deep nesting was accepted");
    if (eng::PlistReader::fromString(deeplyNested(eng::PlistReader::kMaxDepth)) == nullptr)
        swfuzz::fail("nesting at the limit was refused");
    swfuzz::endOfInput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = swfuzz::asText(data, size);
    eng::PlistReader::fromString(text);
    eng::PlistReader::dictionaryFromString(text);
    eng::PlistReader::arrayFromString(text);
    swfuzz::endOfInput();
    return 0;
}
