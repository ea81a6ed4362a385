/*
 * Feeds script text to parseScript and checks what comes back: a list of commands, or a false
 * result with a message in `error`. The accepted scripts pin down the fields that each kind of
 * command fills and the defaults for arguments left out. The rejected ones pin down the message,
 * which names the line of the script and the reason. Nothing is run here, so picture names and tag
 * paths are checked only as parsed text.
 */
#include <gtest/gtest.h>

#include "runner/Script.h"

namespace {

using sw::runner::parseScript;
using Kind = sw::runner::ScriptCommand::Kind;

TEST(ScriptParse, ReadsEveryCommand)
{
    std::string error;
    auto script = parseScript(
        "# a comment line\n"
        "\n"
        "tap 10.5 20\n"
        "tap 305/316   # trailing comment\n"
        "down @door.png\n"
        "move 1 2\n"
        "up 3 4\n"
        "tapwhile 5/6/*\n"
        "tapwhile 7 3\n"
        "wait 0.25\n"
        "waitfor 9\n"
        "waitfor 9 2.5\n"
        "expect 1 visible\n"
        "expect 1 hidden\n"
        "expect 1 absent\n"
        "key back\n"
        "key menu\n"
        "background\n"
        "foreground\n"
        "screenshot shots/a b.png\n"
        "dump out.json\n"
        "monkey 0\n"
        "quit\n",
        error);
    ASSERT_TRUE(script) << error;
    const auto& c = script->commands;
    ASSERT_EQ(c.size(), 21u);
    EXPECT_EQ(c[0].kind, Kind::Tap);
    EXPECT_EQ(c[0].line, 3);
    // A target is either a point or a tag path. The point is asserted before it is dereferenced
    // below.
    ASSERT_TRUE(c[0].target.point);
    EXPECT_EQ(*c[0].target.point, eng::Vec2(10.5f, 20));
    EXPECT_EQ(c[1].target.path->text(), "305/316");
    // The kept text ends before the trailing comment, and the blanks in front of the "#" are gone
    // too.
    EXPECT_EQ(c[1].text, "tap 305/316");
    EXPECT_EQ(c[2].kind, Kind::Down);
    EXPECT_EQ(c[2].target.path->text(), "@door.png");
    EXPECT_EQ(c[3].kind, Kind::Move);
    EXPECT_EQ(c[4].kind, Kind::Up);
    EXPECT_EQ(c[5].count, sw::runner::kDefaultTapWhileLimit);
    EXPECT_EQ(c[6].count, 3);
    EXPECT_EQ(c[7].seconds, 0.25);
    EXPECT_EQ(c[8].seconds, sw::runner::kDefaultWaitForSeconds);
    EXPECT_EQ(c[9].seconds, 2.5);
    EXPECT_EQ(c[10].expectation, sw::runner::Expectation::Visible);
    EXPECT_EQ(c[11].expectation, sw::runner::Expectation::Hidden);
    EXPECT_EQ(c[12].expectation, sw::runner::Expectation::Absent);
    EXPECT_EQ(c[13].kind, Kind::KeyBack);
    EXPECT_EQ(c[14].kind, Kind::KeyMenu);
    EXPECT_EQ(c[15].kind, Kind::Background);
    EXPECT_EQ(c[16].kind, Kind::Foreground);
    EXPECT_EQ(c[17].kind, Kind::Screenshot);
    // The file name is the rest of the line, so the blank in "shots/a b.png" does not split it
    // into two arguments.
    EXPECT_EQ(c[17].file, "shots/a b.png");
    EXPECT_EQ(c[18].file, "out.json");
    EXPECT_EQ(c[19].kind, Kind::Monkey);
    EXPECT_EQ(c[20].kind, Kind::Quit);
}

TEST(ScriptParse, DebugKeysAreTheWindowsKeys)
{
    std::string error;
    auto script = parseScript("key f1\nkey f2\nkey f12\n", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->commands.size(), 3u);
    // In the order of the script's lines: f1, f2, f12.
    const eng::DebugKey keys[] = {eng::DebugKey::FrameStats, eng::DebugKey::TouchTargets, eng::DebugKey::Screenshot};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(script->commands[i].kind, Kind::DebugKey);
        EXPECT_EQ(script->commands[i].debugKey, keys[i]);
    }
}

TEST(ScriptParse, LinesOfOnlyBlanksOfAnyKindAreSkipped)
{
    std::string error;
    auto script = parseScript("\v\n \f \n\t\r\nquit\n", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->commands.size(), 1u);
    EXPECT_EQ(script->commands[0].line, 4);
}

TEST(ScriptParse, DownMoveAndUpTakeAFinger)
{
    std::string error;
    // The words "finger N" come off the end before the target is read, so both a point and a path
    // keep their meaning. Without them the finger is 0, as `up` shows.
    auto script = parseScript("down 1 2 finger 1\nmove @a.png finger 9\nup 3 4\n", error);
    ASSERT_TRUE(script) << error;
    const auto& c = script->commands;
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].finger, 1);
    EXPECT_EQ(*c[0].target.point, eng::Vec2(1, 2));
    EXPECT_EQ(c[1].finger, 9);
    EXPECT_EQ(c[1].target.path->text(), "@a.png");
    EXPECT_EQ(c[2].finger, 0);
}

TEST(ScriptParse, NamesTheFirstBadLine)
{
    // `why` is only a fragment of the message. `tap` has no finger, so "tap 1 2 finger 1" fails as
    // a bad target, while `tapany 1 finger 12` gets as far as the finger's range.
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"jump 1 2", "unknown command"},
        {"tap", "wants X Y in points or a TAGPATH"},
        {"tap 1 2 3", "wants X Y in points or a TAGPATH"},
        {"tap 1 y", "wants X Y in points or a TAGPATH"},
        {"tap 1//2", "empty element"},
        {"down", "wants X Y"},
        {"down 1 2 finger 10", "finger wants 0 to 9, got '10'"},
        {"up 1 2 finger x", "finger wants 0 to 9, got 'x'"},
        {"tap 1 2 finger 1", "wants X Y in points or a TAGPATH"},
        {"tapwhile", "wants 1 to 2 arguments, got 0"},
        {"tapwhile 5 0", "'0' is not a positive whole number"},
        {"wait", "wants 1 argument, got 0"},
        {"wait -1", "not a number of seconds"},
        {"wait soon", "not a number of seconds"},
        {"waitfor 5 x", "not a number of seconds"},
        {"expect 5", "wants 2 arguments, got 1"},
        {"expect 5 shown", "wants visible, hidden or absent, got 'shown'"},
        {"key home", "wants back, menu, f1, f2 or f12, got 'home'"},
        {"background now", "wants 0 arguments, got 1"},
        {"screenshot", "wants a FILE"},
        {"monkey -2", "not a non-negative whole number"},
        {"tapany", "wants 1 argument, got 0"},
        {"tapany -1", "not a non-negative whole number"},
        {"tapany 1 finger 12", "finger wants 0 to 9, got '12'"},
        {"quit 1", "wants 0 arguments"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseScript(std::string("tap 1 2\n# fine\n") + c.line + "\nbogus\n", error)) << c.line;
        // rfind with position 0 matches only at the start, so the message has to begin with the
        // line number and the command as written.
        EXPECT_EQ(error.rfind(std::string("line 3: ") + c.line + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
