// Shared by the runner tests: a temporary folder holding the test game's
// pictures, and a run of the runner in this process with the test game.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestGame.h"
#include "runner/Launcher.h"
#include "support/ScratchDirectory.h"

namespace runnertest {

// A scratch folder that also writes files into itself.
class TempDir : public swtest::ScratchDirectory {
public:
    TempDir() : ScratchDirectory("sw-runner-") {}

    // Writes `text` to file(name) and returns that path.
    std::string write(const std::string& name, const std::string& text) const
    {
        std::ofstream(file(name), std::ios::binary) << text;
        return file(name);
    }
};

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

struct RunResult {
    int code = -1;
    std::string out;
    std::string err;
};

// A game folder: the pictures as assets and a writable directory.
class GameFolder {
public:
    GameFolder() { ok_ = !dir_.path().empty() && writeTestPictures(dir_.path()); }
    bool ok() const { return ok_; }
    const TempDir& dir() const { return dir_; }

    // The runner in this process: headless, the folder's assets and
    // writable directory, the log in the folder, then `extra`.
    RunResult run(std::vector<std::string> extra) const
    {
        std::vector<std::string> args = {"--headless",          "--assets", dir_.path(),          "--writable-dir",
                                         dir_.file("writable"), "--log",    dir_.file("game.log")};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out, err;
        RunResult result;
        result.code = sw::runner::runCommandLine(args, makeTestGame, out, err);
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    // Runs a script of these lines.
    RunResult script(const std::string& text, std::vector<std::string> extra = {}) const
    {
        const std::string path = dir_.write("test.script", text);
        extra.insert(extra.begin(), {"--script", path});
        return run(extra);
    }

private:
    TempDir dir_;
    bool ok_ = false;
};

}  // namespace runnertest
