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

// A failed script command's report: its line, then where the frame and the
// scene of that moment were kept. The first line, with its newline.
inline std::string failureLine(const std::string& err)
{
    const std::size_t end = err.find('\n');
    return end == std::string::npos ? err : err.substr(0, end + 1);
}

// Whether the report's "kept:" line names a frame and a scene that exist.
inline bool keptTheFailedFrame(const std::string& err)
{
    const std::size_t frame = err.find("\n  kept: the frame ");
    const std::size_t scene = err.find(", the scene ");
    if (frame == std::string::npos || scene == std::string::npos) return false;
    const std::size_t frameAt = frame + std::string("\n  kept: the frame ").size();
    const std::string framePath = err.substr(frameAt, scene - frameAt);
    const std::size_t sceneAt = scene + std::string(", the scene ").size();
    const std::string scenePath = err.substr(sceneAt, err.find('\n', sceneAt) - sceneAt);
    return !readText(framePath).empty() && readText(scenePath).find("\"children\"") != std::string::npos;
}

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
