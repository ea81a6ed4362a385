// The real binary (the runner with the test game) as a process: exit
// codes, messages, the log file, and the headless demo.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "RunnerTestSupport.h"

namespace runnertest {
namespace {

// Runs the test game binary in `cwd` with no display in its environment.
RunResult spawn(const std::vector<std::string>& args, const std::string& cwd)
{
    const std::string outPath = cwd + "/.stdout", errPath = cwd + "/.stderr";
    std::vector<std::string> argv = {SW_TEST_GAME_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& arg : argv) raw.push_back(arg.data());
    raw.push_back(nullptr);

    pid_t child = fork();
    if (child == 0) {
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || chdir(cwd.c_str()) != 0) _exit(127);
        dup2(out, 1);
        dup2(err, 2);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        execv(raw[0], raw.data());
        _exit(127);
    }
    RunResult result;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) result.code = WEXITSTATUS(status);
    result.out = readText(outPath);
    result.err = readText(errPath);
    return result;
}

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game_.ok()); }

    std::vector<std::string> flags(std::vector<std::string> extra) const
    {
        std::vector<std::string> args = {"--assets",       game_.dir().path(),
                                         "--writable-dir", game_.dir().file("w"),
                                         "--log",          game_.dir().file("game.log")};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    GameFolder game_;
};

TEST_F(ProcessTest, ExitCodesAndMessages)
{
    const std::string good = game_.dir().write("good.script", "tap 31\nexpect 95 hidden\n");
    const std::string failing = game_.dir().write("failing.script", "tap 31\n\nexpect 95 visible\ntap 22\n");
    const std::string bad = game_.dir().write("bad.script", "tap 31\nexpect 95 maybe\n");
    const struct {
        std::vector<std::string> args;
        int code;
        std::string err;
    } cases[] = {
        {{"--headless", "--script", good}, 0, ""},
        // No display: headless without being asked.
        {{"--script", good}, 0, ""},
        {{"--headless", "--script", failing}, 1, "line 3: expect 95 visible: 1 match(es), none visible\n"},
        {{"--headless", "--script", bad},
         2,
         bad + ": line 2: expect 95 maybe: wants visible, hidden or absent, got 'maybe'\n"},
        {{"--headless", "--frame", "big"}, 2, "sablewick: --frame wants WIDTHxHEIGHT in pixels, got 'big'\n"},
    };
    for (const auto& c : cases) {
        RunResult result = spawn(flags(c.args), game_.dir().path());
        EXPECT_EQ(result.code, c.code) << c.args.back();
        EXPECT_EQ(result.err, c.err) << c.args.back();
    }
    // The log file has what the game said, and the failing script stopped at its line.
    const std::string log = readText(game_.dir().file("game.log"));
    EXPECT_NE(log.find("I/TestGame: item31\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("I/TestGame: item22\n"), std::string::npos) << log;
    EXPECT_NE(log.find("I/Runner: running headless: no display"), std::string::npos) << log;
}

TEST_F(ProcessTest, WithoutDisplayOrScriptPlaysTheDemoAndSaysWhereItsScreenshotsWent)
{
    RunResult missing = spawn(flags({}), game_.dir().path());
    EXPECT_EQ(missing.code, 0);
    EXPECT_NE(missing.out.find("the built-in demo (runner/demo.script) is missing"), std::string::npos) << missing.out;

    std::filesystem::create_directories(game_.dir().file("runner"));
    game_.dir().write("runner/demo.script", "tap 22\nscreenshot title.png\nwait 1\nscreenshot later.png\n");
    RunResult demo = spawn(flags({}), game_.dir().path());
    EXPECT_EQ(demo.code, 0) << demo.err;
    const std::string folder = game_.dir().file("w") + "/demo";
    EXPECT_NE(demo.out.find("The demo saved 2 screenshot(s) in " + folder + "\n"), std::string::npos) << demo.out;
    for (const char* name : {"title.png", "later.png"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/" + name)) << name;
        EXPECT_NE(demo.out.find("  " + folder + "/" + name + "\n"), std::string::npos) << demo.out;
    }
}

}  // namespace
}  // namespace runnertest
