// The game binary's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runner/DefaultPaths.h"

namespace sw::runner {

struct Options {
    bool help = false;
    bool headless = false;
    std::string scriptPath;
    std::string assetsDir;  // "" for the default (DefaultPaths.h), as are the next two
    std::string writableDir;
    std::string resourceUrl;
    int frameWidth = 640;
    int frameHeight = 960;
    std::optional<int> weekday;
    std::optional<uint64_t> seed;
    std::string logPath;
    std::vector<std::string> logTags;  // only lines of these tags are written; empty for all
    std::string recordPath;
    // Race exploration: a failing command is logged and play goes on; the
    // invariants are checked after every frame and touch-down, each one's
    // first break logged, and a run with a break ends with kExitInvariant.
    bool explore = false;
};

// Parses the arguments after the program name; on a bad flag fills
// `error` with a one-line message.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error);

// What --help prints, naming the defaults as resolved here.
std::string usage(const DefaultPaths& defaults);

}  // namespace sw::runner
