// Plays a parsed script against the running game, through the same
// input path a finger takes. Frames advance only where a command says so:
// `tap` is a touch down, one frame, the touch up, one frame; `down`,
// `move`, `up`, `key`, `background` and `foreground` deliver their event
// and run no frame; `clock` moves the game's wall clock and runs none;
// `wait`, `waitfor`, `tapwhile` and `monkey` run frames.
#pragma once

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/host/FrameLoop.h"
#include "runner/Script.h"

namespace sw::runner {

class ScriptDriver {
public:
    // Relative screenshot and dump files are written under `outputDir`
    // ("" for the working directory). `random` drives `monkey`.
    ScriptDriver(eng::FrameLoop& loop, eng::InputRouter& input, std::mt19937_64& random, std::string outputDir = "");

    // False on the first failing command, with `failure` as
    // "line N: COMMAND: why".
    bool run(const Script& script, std::string& failure);

    // Exploring: a failing command is logged and play goes on.
    void explore() { exploring_ = true; }

    bool quitCommanded() const { return quitCommanded_; }
    const std::vector<std::string>& screenshots() const { return screenshots_; }

    // Touches from scripts use this id (finger N: this + N).
    static constexpr int kTouchId = 0;
    // Seconds between the taps of `tapwhile`.
    static constexpr double kTapWhileInterval = 0.1;

private:
    bool execute(const ScriptCommand& command, std::string& why);
    // Saves the frame and the scene of a failed command into the writable
    // directory; the line to add to the failure, "" when nothing was saved.
    std::string keepFailedFrame(int line);
    bool locate(const ScriptTarget& target, eng::Vec2& point, std::string& why) const;
    bool visibleNode(const TagPath& path, eng::Vec2& centre, std::string& why) const;
    bool expect(const ScriptCommand& command, std::string& why) const;
    bool tapWhile(const ScriptCommand& command, std::string& why);
    void tap(eng::Vec2 point, int finger = 0);
    bool tapAny(const ScriptCommand& command, std::string& why);
    // False when an invariant breaks after an event (`why` names it).
    bool monkey(int count, std::string& why);
    std::string outputPath(const std::string& file) const;

    eng::FrameLoop& loop_;
    eng::InputRouter& input_;
    std::mt19937_64& random_;
    std::string outputDir_;
    bool quitCommanded_ = false;
    bool exploring_ = false;
    std::vector<std::string> screenshots_;
};

// The wall clock the game reads (UtilClock), moved on by `seconds`; the
// script command `clock`. Nothing else moves with it.
void advanceWallClock(long long seconds);
// From now on the game's wall clock stands still at the current second
// except where advanceWallClock moves it (headless runs: repeatable).
void standStillWallClock();

// The centre of a node's box in window points.
eng::Vec2 worldCentre(const eng::Node& node);

}  // namespace sw::runner
