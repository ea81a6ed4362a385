// The real binary (the runner with the test game) as a process: exit
// codes, messages, the log file, and the headless demo; the game binary
// itself for its default data folder.
#include <fcntl.h>
#include <stdlib.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "RunnerTestSupport.h"

namespace runnertest {
namespace {

// Starts the test game binary in `cwd` with no display, its output into
// cwd/.stdout and cwd/.stderr; the child's id.
pid_t start(const std::vector<std::string>& args, const std::string& cwd, const std::string& binary = SW_TEST_GAME_BINARY)
{
    // Both files lie in the child's working directory, so two processes running at once need a
    // folder each.
    const std::string outPath = cwd + "/.stdout", errPath = cwd + "/.stderr";
    std::vector<std::string> argv = {binary};
    argv.insert(argv.end(), args.begin(), args.end());
    // execv wants char pointers closed by a null. They point into the strings of argv, so argv has
    // to be complete before the first is taken: growing it later could leave them dangling.
    std::vector<char*> raw;
    for (std::string& arg : argv) raw.push_back(arg.data());
    raw.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        // Opened before the chdir, so a relative cwd still resolves from the parent's directory.
        // O_TRUNC drops the output of an earlier run in the same folder.
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit ends the child without running the exit handlers or flushing the buffers it copied
        // from the test process.
        if (out < 0 || err < 0 || chdir(cwd.c_str()) != 0) _exit(127);
        dup2(out, 1);
        dup2(err, 2);
        // Unset after the fork, so the test process keeps its own display variables.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        execv(raw[0], raw.data());
        // Reached only when execv failed, since a successful call does not return.
        _exit(127);
    }
    // Only the parent gets here, with the child's id or -1 when the fork failed. The caller has to
    // wait for the child.
    return child;
}

// Runs the test game binary (or a copy) in `cwd` with no display in its environment.
RunResult spawn(const std::vector<std::string>& args, const std::string& cwd,
                const std::string& binary = SW_TEST_GAME_BINARY)
{
    const pid_t child = start(args, cwd, binary);
    RunResult result;
    int status = 0;
    // The code is set only after a normal exit. A failed fork or a death by signal leaves the
    // value RunResult starts with.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) result.code = WEXITSTATUS(status);
    // Read after the wait, when the child has written all it will.
    result.out = readText(cwd + "/.stdout");
    result.err = readText(cwd + "/.stderr");
    return result;
}

// Runs the binary as a child process on a GameFolder. flags() points the assets, the saves and the
// log into that folder, so what a run leaves behind can be read there and stays apart from the
// user's own files.
class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game_.ok()); }

    // The extra arguments come last, so a test can replace a default by giving the same flag
    // again.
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
        // A failed command also reports the frame it kept, so only the failure line of the error
        // output is compared.
        RunResult result = spawn(flags(c.args), game_.dir().path());
        EXPECT_EQ(result.code, c.code) << c.args.back();
        EXPECT_EQ(failureLine(result.err), c.err) << c.args.back();
    }
    // The log file has what the game said, and the failing script stopped at its line.
    const std::string log = readText(game_.dir().file("game.log"));
    EXPECT_NE(log.find("I/TestGame: item31\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("I/TestGame: item22\n"), std::string::npos) << log;
    // This line is expected from the second case, the one with a good script and no --headless. It
    // has to outlast the later runs, so the log must not start afresh with each process.
    EXPECT_NE(log.find("I/Runner: running headless: no display"), std::string::npos) << log;
}

TEST_F(ProcessTest, WithoutDisplayOrScriptPlaysTheDemoAndSaysWhereItsScreenshotsWent)
{
    // A missing demo is no failure: the message goes to standard output and the exit code is 0.
    RunResult missing = spawn(flags({}), game_.dir().path());
    EXPECT_EQ(missing.code, 0);
    EXPECT_NE(missing.out.find("the built-in demo (runner/demo.script) is missing"), std::string::npos) << missing.out;

    std::filesystem::create_directories(game_.dir().file("runner"));
    // The screenshot names are relative, so they land in the demo folder under the writable
    // directory. The output must list each by its full path.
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

TEST_F(ProcessTest, WithoutAFolderOfItsOwnTheDemoPlaysInAFreshOneAndSaysWhere)
{
    std::filesystem::create_directories(game_.dir().file("runner"));
    game_.dir().write("runner/demo.script", "tap 22\nscreenshot title.png\n");
    // The player's data directory, which the demo must leave alone.
    const std::string data = game_.dir().file("data");
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    // flags() is not used here because it would pass --writable-dir, and going without that flag
    // is the case under test.
    RunResult demo = spawn({"--assets", game_.dir().path(), "--log", game_.dir().file("game.log")}, game_.dir().path());
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(demo.code, 0) << demo.err;
    const std::string intro = "The demo plays in a fresh folder of its own: ";
    const std::size_t at = demo.out.find(intro);
    ASSERT_NE(at, std::string::npos) << demo.out;
    // The path runs from the end of the intro to the next space. The intro has 45 characters:
    // found at 0, with the next space at 80, it gives 35 characters from position 45.
    const std::string folder = demo.out.substr(at + intro.size(), demo.out.find(' ', at + intro.size()) - at - intro.size());
    EXPECT_NE(folder.find("sablewick-demo-"), std::string::npos) << folder;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/demo/title.png")) << demo.out;
    EXPECT_NE(demo.out.find("The demo saved 1 screenshot(s) in " + folder + "/demo\n"), std::string::npos) << demo.out;
    EXPECT_FALSE(std::filesystem::exists(data + "/sablewick"));
    std::error_code ignored;
    // The EXPECT on the name does not stop the test, so the name is checked again before a
    // recursive delete: a path cut wrongly out of the output must not be removed. The error code
    // keeps a failed clean-up from throwing.
    if (folder.find("sablewick-demo-") != std::string::npos) std::filesystem::remove_all(folder, ignored);
}

TEST_F(ProcessTest, TheGameKeepsItsSavesInItsOwnFolderOfTheUsersDataDirectory)
{
    const std::string data = game_.dir().file("data"), home = game_.dir().file("home");
    const char* savedHome = std::getenv("HOME");
    // Copied because the setenv calls below may invalidate the pointer getenv returned. The
    // pointer itself is used later only to tell whether HOME was set.
    const std::string oldHome = savedHome ? savedHome : "";
    // HOME is set in both cases, so the first shows that XDG_DATA_HOME goes before it and the
    // second that .local/share under HOME is the fallback.
    const struct {
        const char* dataHome;
        std::string expected;
    } cases[] = {
        {data.c_str(), data + "/sablewick/"},
        {nullptr, home + "/.local/share/sablewick/"},
    };
    for (const auto& c : cases) {
        if (c.dataHome) ::setenv("XDG_DATA_HOME", c.dataHome, 1);
        else ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", home.c_str(), 1);
        // The help text names the default folder, so it can be checked without playing a game.
        RunResult help = spawn({"--help"}, game_.dir().path(), SW_GAME_BINARY);
        EXPECT_EQ(help.code, 0) << help.err;
        EXPECT_NE(help.out.find("(default " + c.expected + ")"), std::string::npos) << help.out;
    }
    ::unsetenv("XDG_DATA_HOME");
    if (savedHome) ::setenv("HOME", oldHome.c_str(), 1);

    // The test game names no folder: without --writable-dir it has none.
    const std::string script = game_.dir().write("s.script", "tap 31\n");
    // The arguments are spelled out because flags() would name a writable directory.
    RunResult run = spawn({"--headless", "--assets", game_.dir().path(), "--script", script}, game_.dir().path());
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err,
              "sablewick: no writable directory: the program names no folder of its own; pass --writable-dir DIR\n");
}

TEST_F(ProcessTest, StartedFromAnotherFolderFindsThePackBesideTheBinaryAndHelpNamesIt)
{
    // The binary with its pack beside it, as the build lays them out.
    const std::string bin = game_.dir().file("bin");
    std::filesystem::create_directories(bin + "/assets/app");
    ASSERT_TRUE(writeTestPictures(bin + "/assets/app"));
    const std::string binary = bin + "/sablewick";
    // A copy in a folder of its own makes "beside the binary" a place the test controls, apart
    // from the build's own pack.
    std::filesystem::copy_file(SW_TEST_GAME_BINARY, binary);
    // The copy must be executable for execv; owner_all gives its owner read, write and execute.
    std::filesystem::permissions(binary, std::filesystem::perms::owner_all);
    // Holds neither binary nor pack, so a search from the working directory would find nothing
    // here.
    const std::string elsewhere = game_.dir().file("elsewhere");
    std::filesystem::create_directories(elsewhere);

    const std::string script = game_.dir().write("good.script", "tap 31\n");
    const std::string log = game_.dir().file("beside.log");
    // No --assets is passed, so the pack has to be found from the binary's own path.
    RunResult run = spawn({"--headless", "--script", script, "--writable-dir", game_.dir().file("w"), "--log", log},
                          elsewhere, binary);
    EXPECT_EQ(run.code, 0) << run.err;
    const std::string text = readText(log);
    EXPECT_NE(text.find("I/TestGame: item31\n"), std::string::npos) << text;
    // A tap can be heard even if a picture failed to load, so the log is searched for that as
    // well.
    EXPECT_EQ(text.find("missing picture"), std::string::npos) << text;

    RunResult help = spawn({"--help"}, elsewhere, binary);
    EXPECT_EQ(help.code, 0);
    // Both defaults follow from the binary's folder and must name bin, not the working directory.
    EXPECT_NE(help.out.find("(default " + bin + "/assets/app)"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("(default file://" + bin + "/assets/server/zipgames/)"), std::string::npos) << help.out;
}

TEST_F(ProcessTest, F12SavesIntoTheScreenshotsFolderAndTheLogKeepsOnlyTheTagsAsked)
{
    // The tap is there to give the game something to log, which the tag filter then has to hold
    // back.
    const std::string script = game_.dir().write("keys.script", "key f12\ntap 31\n");
    RunResult run = spawn(flags({"--headless", "--script", script, "--log-tags", "Runner,Platform"}), game_.dir().path());
    EXPECT_EQ(run.code, 0) << run.err;
    const std::string folder = game_.dir().file("w") + "/screenshots";
    std::vector<std::string> saved;
    std::error_code ec;
    // With an error code a missing folder gives an empty loop instead of an exception, and the
    // size check below then reports it.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) saved.push_back(entry.path().string());
    ASSERT_EQ(saved.size(), 1u) << folder;
    EXPECT_EQ(std::filesystem::path(saved[0]).filename().string().rfind("sablewick-", 0), 0u);
    const std::string log = readText(game_.dir().file("game.log"));
    EXPECT_NE(log.find("I/Runner: screenshot saved to " + saved[0] + "\n"), std::string::npos) << log;
    // Filtered out: the game's own lines.
    EXPECT_EQ(log.find("TestGame"), std::string::npos) << log;
}

TEST_F(ProcessTest, BadSetUpsAreOneLineAtStartUpBeforeAnythingPlays)
{
    // An empty plain file: a folder cannot be created below it, which gives the "Not a directory"
    // case.
    const std::string aFile = game_.dir().write("a-file", "");
    const std::string ran = game_.dir().file("ran.json");
    // The dump is the first command, so a missing ran.json shows that the script never began.
    const std::string script = game_.dir().write("s.script", "dump " + ran + "\ntap 31\n");
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--assets", game_.dir().file("missing")},
         "sablewick: --assets names no folder: " + game_.dir().file("missing") +
             " (scripts/generate-assets.sh DIR makes a pack in DIR/app)"},
        {{"--writable-dir", aFile + "/saves"},
         "sablewick: cannot create the writable directory " + aFile + "/saves: Not a directory"},
        {{"--record", game_.dir().file("missing/play.script")},
         "sablewick: cannot write the recording to " + game_.dir().file("missing/play.script") + ": no folder " +
             game_.dir().file("missing")},
        {{"--log-tags", "Runner,Runer"}, "sablewick: --log-tags: unknown tag 'Runer' (known: "},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = flags({"--headless", "--script", script});
        args.insert(args.end(), c.args.begin(), c.args.end());  // the later flag wins
        RunResult result = spawn(args, game_.dir().path());
        EXPECT_EQ(result.code, 2) << c.err;
        // Only the start is compared, because the list of known tags after "known: " changes with
        // the table. The line count covers the rest.
        EXPECT_EQ(result.err.rfind(c.err, 0), 0u) << result.err;
        EXPECT_EQ(lines(result.err).size(), 1u) << result.err;
        EXPECT_FALSE(std::filesystem::exists(ran)) << c.err;
    }
    EXPECT_EQ(readText(game_.dir().file("game.log")).find("TestGame"), std::string::npos);
}

TEST_F(ProcessTest, ASecondGameOnTheSameSaveFolderSaysSoAndStopsUntilTheFirstIsGone)
{
    const std::string log = game_.dir().file("game.log");
    // The wait is 60 million frames of 1/60 s, which keeps the first game running until it is
    // killed.
    const std::string longPlay = game_.dir().write("long.script", "tap 31\nwait 1000000\n");
    // The first game gets a working directory of its own, or the second run would truncate its
    // output files. The save folder and the log are still shared through flags().
    const std::string first = game_.dir().file("first");
    std::filesystem::create_directories(first);
    const pid_t running = start(flags({"--headless", "--script", longPlay}), first);
    ASSERT_GT(running, 0);
    // The first game is playing once its tap reached the log.
    for (int i = 0; i < 500 && readText(log).find("I/TestGame: item31") == std::string::npos; ++i) ::usleep(10000);
    // The loop looks up to 500 times, 10 ms apart, so it gives up after about 5 seconds. This
    // tells a tap that arrived from a wait that ran out.
    ASSERT_NE(readText(log).find("I/TestGame: item31"), std::string::npos);

    const std::string quick = game_.dir().write("quick.script", "tap 22\n");
    RunResult second = spawn(flags({"--headless", "--script", quick}), game_.dir().path());
    EXPECT_EQ(second.code, 1);
    EXPECT_EQ(second.err, "sablewick: the game is already running on " + game_.dir().file("w") + " (" +
                              game_.dir().file("w") + "/sablewick.lock is held); it stops here\n");
    // The second game would have logged its tap to the same file, so it stopped before playing.
    EXPECT_EQ(readText(log).find("I/TestGame: item22"), std::string::npos);

    // Killed, the first leaves its lock file behind, and the next game starts.
    ::kill(running, SIGKILL);
    int status = 0;
    // kill returns at once. The wait makes sure the process is gone, and its hold on the lock with
    // it, before the third game starts.
    ASSERT_EQ(waitpid(running, &status, 0), running);
    // The file still being there must not count as a running game: what matters is whether a
    // process holds the lock.
    EXPECT_TRUE(std::filesystem::exists(game_.dir().file("w") + "/sablewick.lock"));
    RunResult third = spawn(flags({"--headless", "--script", quick}), game_.dir().path());
    EXPECT_EQ(third.code, 0) << third.err;
    EXPECT_NE(readText(log).find("I/TestGame: item22"), std::string::npos);
}

}  // namespace
}  // namespace runnertest
