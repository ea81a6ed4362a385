// The runner's script parser on any text: a script, or an error that names
// its line; the commands of a script keep their lines in order.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "runner/Script.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    swfuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    const auto script = sw::runner::parseScript(std::string(swfuzz::asText(data, size)), error);
    if (!script) {
        if (error.rfind("line ", 0) != 0) swfuzz::fail("an error that names no line");
        return 0;
    }
    int line = 0;
    for (const sw::runner::ScriptCommand& command : script->commands) {
        if (command.line <= line) swfuzz::fail("commands out of line order");
        if (command.text.empty()) swfuzz::fail("a command without its text");
        if (command.finger < 0 || command.finger > sw::runner::kMaxFinger) swfuzz::fail("a finger out of range");
        line = command.line;
    }
    return 0;
}
