/*
 * Parses script text into a list of commands, without touching the game. parseScript() takes the
 * text line by line, removes comments and outer blanks, and passes what is left to parseCommand(),
 * which splits it into words, takes off a finger suffix and chooses the command by its first word.
 * LineParser then checks the number of arguments and converts them. A step that fails returns
 * false and leaves its reason in one shared string, to which parseScript() adds the line number
 * and text.
 */
#include "runner/Script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/base/NumberText.h"

namespace sw::runner {

namespace {

using Kind = ScriptCommand::Kind;

// Text up to a '#' that starts the line or follows a blank.
std::string stripComment(const std::string& line)
{
    // A '#' inside a word is kept, so "dump a#b.json" names the file a#b.json, while "dump a #b"
    // is cut before the '#'.
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    return line;
}

// The blanks words() splits at (isspace), so a trimmed line has a word.
std::string trim(const std::string& text)
{
    const char* blanks = " \t\n\v\f\r";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

template <class T>
bool parseReal(const std::string& text, T& value)
{
    // The finite test refuses NaN and infinity, so the range checks that follow and the frame loop
    // get ordinary numbers only.
    return eng::readWholeNumber(text, value) && std::isfinite(value);
}

bool parseDouble(const std::string& text, double& value) { return parseReal(text, value); }

bool parseFloat(const std::string& text, float& value) { return parseReal(text, value); }

bool parseInt(const std::string& text, int& value)
{
    // from_chars skips no blanks and takes no plus sign, and reports a number too large for int as
    // an error. Comparing the end refuses leftovers such as the x in "3x".
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Checks and converts the words of one command. Word 0 is the command's name, so argument indexes
// start at 1. The methods that take an index do not check it, so arity() has to pass first. The
// reason is written through a reference to the caller's string, which must outlive the parser.
class LineParser {
public:
    LineParser(std::vector<std::string> args, std::string& why) : args_(std::move(args)), why_(why) {}

    bool arity(std::size_t min, std::size_t max)
    {
        // The name is not counted: a bare "tapwhile" reports "wants 1 to 2 arguments, got 0".
        std::size_t n = args_.size() - 1;
        if (n >= min && n <= max) return true;
        if (min == max)
            why_ = "wants " + std::to_string(min) + " argument" + (min == 1 ? "" : "s");
        else
            why_ = "wants " + std::to_string(min) + " to " + std::to_string(max) + " arguments";
        why_ += ", got " + std::to_string(n);
        return false;
    }

    // Tells the two forms apart by the word count: three words are a point, two are a path. On
    // success exactly one of the two fields is set, and ScriptDriver::locate() relies on that when
    // it reads the path without a test.
    bool target(ScriptTarget& out)
    {
        if (args_.size() == 3) {
            // Floats as written, so recorded points replay bit for bit.
            float x = 0, y = 0;
            if (!parseFloat(args_[1], x) || !parseFloat(args_[2], y)) {
                why_ = "wants X Y in points or a TAGPATH";
                return false;
            }
            out.point = eng::Vec2(x, y);
            return true;
        }
        if (args_.size() != 2) {
            why_ = "wants X Y in points or a TAGPATH";
            return false;
        }
        return path(1, out.path);
    }

    bool path(std::size_t index, std::optional<TagPath>& out)
    {
        std::string error;
        // The result is empty after a failed parse, and only then is the reason overwritten.
        out = TagPath::parse(args_[index], error);
        if (!out) why_ = error;
        return out.has_value();
    }

    bool seconds(std::size_t index, double& out)
    {
        // Zero is accepted.
        if (parseDouble(args_[index], out) && out >= 0) return true;
        why_ = "'" + args_[index] + "' is not a number of seconds";
        return false;
    }

    bool positive(std::size_t index, int& out, bool allowZero)
    {
        if (parseInt(args_[index], out) && (out > 0 || (allowZero && out == 0))) return true;
        why_ = "'" + args_[index] + "' is not a " + (allowZero ? "non-negative" : "positive") + " whole number";
        return false;
    }

    const std::string& arg(std::size_t index) const { return args_[index]; }

private:
    std::vector<std::string> args_;
    std::string& why_;
};

// "down|move|up TARGET finger N": N taken off the words into `finger`.
bool takeFinger(std::vector<std::string>& args, int& finger, std::string& why)
{
    // Only these commands carry a finger; "tap" does not, so there the suffix stays and fails as
    // surplus words. Four words are the least that can hold one, as in "down PATH finger 2".
    const bool fingered = args[0] == "down" || args[0] == "move" || args[0] == "up" || args[0] == "tapany";
    if (!fingered || args.size() < 4 || args[args.size() - 2] != "finger") return true;
    if (!parseInt(args.back(), finger) || finger < 0 || finger > kMaxFinger) {
        why = "finger wants 0 to " + std::to_string(kMaxFinger) + ", got '" + args.back() + "'";
        return false;
    }
    // Dropping both words leaves "down 10 20" from "down 10 20 finger 2", so the argument checks
    // need not know about fingers.
    args.resize(args.size() - 2);
    return true;
}

bool parseCommand(const std::string& text, ScriptCommand& command, std::string& why)
{
    // The caller passes trimmed text that is not empty, so there is a first word.
    std::vector<std::string> args = words(text);
    const std::string name = args[0];
    if (!takeFinger(args, command.finger, why)) return false;
    // The parser copies the words, so it must be made after the finger suffix is gone.
    LineParser p(args, why);
    struct Simple {
        const char* name;
        Kind kind;
    };
    static const Simple kPointed[] = {{"tap", Kind::Tap}, {"down", Kind::Down}, {"move", Kind::Move}, {"up", Kind::Up}};
    for (const Simple& s : kPointed) {
        if (name != s.name) continue;
        command.kind = s.kind;
        return p.target(command.target);
    }
    static const Simple kBare[] = {
        {"background", Kind::Background}, {"foreground", Kind::Foreground}, {"quit", Kind::Quit}};
    for (const Simple& s : kBare) {
        if (name != s.name) continue;
        command.kind = s.kind;
        return p.arity(0, 0);
    }
    if (name == "tapwhile") {
        command.kind = Kind::TapWhile;
        // The default is set before parsing and stays when the second argument is left out.
        command.count = kDefaultTapWhileLimit;
        // The order of the tests matters: arity() guards the indexes used by path() and
        // positive().
        return p.arity(1, 2) && p.path(1, command.path) && (args.size() < 3 || p.positive(2, command.count, false));
    }
    if (name == "wait") {
        command.kind = Kind::Wait;
        return p.arity(1, 1) && p.seconds(1, command.seconds);
    }
    if (name == "clock") {
        command.kind = Kind::Clock;
        if (!p.arity(1, 1)) return false;
        int forward = 0;
        // The sign is cut off because parseInt() refuses a plus. The test for a negative number is
        // still needed, since "+-5" passes the first two tests and reads as -5.
        if (args[1].size() < 2 || args[1][0] != '+' || !parseInt(args[1].substr(1), forward) || forward < 0) {
            why = "wants +SECONDS, a whole number of seconds forward, got '" + args[1] + "'";
            return false;
        }
        // An int fits a double exactly, so the driver's cast back to whole seconds loses nothing.
        command.seconds = forward;
        return true;
    }
    if (name == "waitfor") {
        command.kind = Kind::WaitFor;
        command.seconds = kDefaultWaitForSeconds;
        return p.arity(1, 2) && p.path(1, command.path) && (args.size() < 3 || p.seconds(2, command.seconds));
    }
    if (name == "expect") {
        command.kind = Kind::Expect;
        // Both arguments are required, so the third word can be read below without a further
        // check.
        if (!p.arity(2, 2) || !p.path(1, command.path)) return false;
        const std::string& what = args[2];
        if (what == "visible")
            command.expectation = Expectation::Visible;
        else if (what == "hidden")
            command.expectation = Expectation::Hidden;
        else if (what == "absent")
            command.expectation = Expectation::Absent;
        else {
            why = "wants visible, hidden or absent, got '" + what + "'";
            return false;
        }
        return true;
    }
    if (name == "key") {
        if (!p.arity(1, 1)) return false;
        static const struct {
            const char* name;
            Kind kind;
            eng::DebugKey debugKey;
        } kKeys[] = {
            {.name = "back", .kind = Kind::KeyBack, .debugKey = {}},
            {.name = "menu", .kind = Kind::KeyMenu, .debugKey = {}},
            {.name = "f1", .kind = Kind::DebugKey, .debugKey = eng::DebugKey::FrameStats},
            {.name = "f2", .kind = Kind::DebugKey, .debugKey = eng::DebugKey::TouchTargets},
            {.name = "f12", .kind = Kind::DebugKey, .debugKey = eng::DebugKey::Screenshot},
        };
        for (const auto& key : kKeys) {
            // A key that has no debug key of its own carries a value-initialised one, which the
            // driver does not read for that kind.
            if (args[1] != key.name) continue;
            command.kind = key.kind;
            command.debugKey = key.debugKey;
            return true;
        }
        why = "wants back, menu, f1, f2 or f12, got '" + args[1] + "'";
        return false;
    }
    if (name == "screenshot" || name == "dump") {
        command.kind = name == "dump" ? Kind::Dump : Kind::Screenshot;
        // The file is the rest of the line, so it may hold blanks.
        command.file = trim(text.substr(name.size()));
        // Reached with an empty name when the command stands alone, because the line was trimmed
        // beforehand.
        if (command.file.empty()) {
            why = "wants a FILE";
            return false;
        }
        return true;
    }
    if (name == "monkey") {
        command.kind = Kind::Monkey;
        // Zero is allowed here and makes a run of no events.
        return p.arity(1, 1) && p.positive(1, command.count, true);
    }
    if (name == "tapany") {
        command.kind = Kind::TapAny;
        // Zero is allowed because it is the number of the first target.
        return p.arity(1, 1) && p.positive(1, command.count, true);
    }
    why = "unknown command";
    return false;
}

}  // namespace

std::optional<Script> parseScript(const std::string& text, std::string& error)
{
    Script script;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before empty lines are skipped, so the number matches the line in the file.
        ++number;
        // Trimming also removes the carriage return that getline leaves on files with Windows line
        // ends.
        std::string body = trim(stripComment(line));
        if (body.empty()) continue;
        ScriptCommand command;
        command.line = number;
        command.text = body;
        std::string why;
        if (!parseCommand(body, command, why)) {
            error = "line " + std::to_string(number) + ": " + body + ": " + why;
            return std::nullopt;
        }
        script.commands.push_back(std::move(command));
    }
    return script;
}

}  // namespace sw::runner
