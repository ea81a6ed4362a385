// The game binary's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sw::runner {

struct Options {
    bool help = false;
    bool headless = false;
    std::string scriptPath;
    std::string assetsDir = "build/assets/app";
    std::string writableDir;
    std::string resourceUrl;
    int frameWidth = 640;
    int frameHeight = 960;
    std::optional<int> weekday;
    std::optional<uint64_t> seed;
    std::string logPath;
    std::string recordPath;
};

// Parses the arguments after the program name; on a bad flag fills
// `error` with a one-line message.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error);

// What --help prints.
std::string usage();

}  // namespace sw::runner
