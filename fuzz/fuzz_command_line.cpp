// The game binary's command line: the input is the arguments, split at NUL
// bytes. Either options or an error, never both, never a crash.
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "runner/CommandLine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    swfuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> args;
    std::string current;
    for (char c : swfuzz::asText(data, size)) {
        if (c == '\0') {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) args.push_back(current);
    std::string error;
    const auto options = sw::runner::parseCommandLine(args, error);
    if (options && !error.empty()) swfuzz::fail("options and an error at once");
    if (!options && error.empty()) swfuzz::fail("refused without an error");
    if (options && (options->frameWidth <= 0 || options->frameHeight <= 0)) swfuzz::fail("a frame without size");
    return 0;
}
