// The script language of the game binary: one command a line, '#' starts
// a comment. A script is parsed whole before it runs, so a bad line stops
// it before anything happened.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/platform/Platform.h"
#include "runner/TagPath.h"

namespace sw::runner {

// A place on the screen: window points, or a node to aim at.
struct ScriptTarget {
    std::optional<eng::Vec2> point;
    std::optional<TagPath> path;
};

enum class Expectation { Visible, Hidden, Absent };

struct ScriptCommand {
    enum class Kind {
        Tap,
        Down,
        Move,
        Up,
        TapWhile,
        Wait,
        Clock,
        WaitFor,
        Expect,
        KeyBack,
        KeyMenu,
        DebugKey,  // key f1 / f2 / f12: what the window's keys do
        Background,
        Foreground,
        Screenshot,
        Dump,
        Monkey,
        TapAny,  // a tap on the live touch target number N (mod their count)
        Quit,
    };
    Kind kind = Kind::Quit;
    int line = 0;
    std::string text;  // the line as written, without its comment
    ScriptTarget target;
    std::optional<TagPath> path;  // tapwhile, waitfor, expect
    double seconds = 0;           // wait, waitfor, clock
    int count = 0;                // tapwhile's limit, monkey's events, tapany's target
    int finger = 0;               // down, move, up, tapany: which finger (0 .. kMaxFinger)
    Expectation expectation = Expectation::Visible;
    eng::DebugKey debugKey = eng::DebugKey::FrameStats;
    std::string file;  // screenshot, dump
};

struct Script {
    std::vector<ScriptCommand> commands;
};

constexpr int kDefaultTapWhileLimit = 100;
constexpr int kMaxFinger = 9;
constexpr double kDefaultWaitForSeconds = 30;

// Parses script text; on the first bad line fills `error` with
// "line N: TEXT: why" and returns null.
std::optional<Script> parseScript(const std::string& text, std::string& error);

}  // namespace sw::runner
