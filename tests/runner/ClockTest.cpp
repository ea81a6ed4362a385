// The runner's two clocks: `clock +SECONDS` moves the game's wall clock
// and nothing else; the frame clock runs no faster than the wall clock
// while real-time work (a download) is under way.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "RunnerTestSupport.h"
#include "app/LaunchSettings.h"
#include "engine/base/RealTimeWork.h"
#include "runner/Script.h"

namespace runnertest {
namespace {

using sw::runner::parseScript;

TEST(ClockCommand, TakesWholeSecondsForward)
{
    const struct {
        const char* line;
        double seconds;
        const char* error;  // null: parses
    } cases[] = {
        {"clock +61", 61, nullptr},
        {"clock +0", 0, nullptr},
        {"clock 61", 0, "line 1: clock 61: wants +SECONDS, a whole number of seconds forward, got '61'"},
        {"clock -5", 0, "line 1: clock -5: wants +SECONDS, a whole number of seconds forward, got '-5'"},
        {"clock +1.5", 0, "line 1: clock +1.5: wants +SECONDS, a whole number of seconds forward, got '+1.5'"},
        {"clock +", 0, "line 1: clock +: wants +SECONDS, a whole number of seconds forward, got '+'"},
        {"clock", 0, "line 1: clock: wants 1 argument, got 0"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto script = parseScript(c.line, error);
        if (!c.error) {
            ASSERT_TRUE(script) << c.line << ": " << error;
            ASSERT_EQ(script->commands.size(), 1u);
            EXPECT_EQ(script->commands[0].kind, sw::runner::ScriptCommand::Kind::Clock);
            EXPECT_EQ(script->commands[0].seconds, c.seconds);
        } else {
            EXPECT_FALSE(script) << c.line;
            EXPECT_EQ(error, c.error);
        }
    }
}

class RunnerClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game_.ok());
        saved_ = LaunchSettings::current();
        LaunchSettings::current().wallClockSeconds.reset();
    }
    void TearDown() override { LaunchSettings::current() = saved_; }

    GameFolder game_;
    LaunchSettings saved_;
};

TEST_F(RunnerClockTest, HeadlessWallClockStandsStillBetweenClockCommands)
{
    const long long before = std::time(nullptr);
    // A minute of frames moves the frame clock only; the two commands move
    // the wall clock by exactly their sum.
    RunResult result = game_.script("wait 60\nclock +61\nclock +2\n");
    const long long after = std::time(nullptr);
    ASSERT_EQ(result.code, 0) << result.err;
    ASSERT_TRUE(LaunchSettings::current().wallClockSeconds);
    const long long wall = *LaunchSettings::current().wallClockSeconds;
    EXPECT_GE(wall, before + 63);
    EXPECT_LE(wall, after + 63);
    EXPECT_EQ(LaunchSettings::current().wallClockOffsetSeconds, 0);
}

TEST_F(RunnerClockTest, FramesKeepToTheWallClockWhileRealTimeWorkRuns)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    RunResult result;
    {
        eng::RealTimeWork download;
        result = game_.script("wait 0.5\n");
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_EQ(result.code, 0) << result.err;
    // 30 frames of 1/60 s: none may start sooner than 1/60 s after the one before.
    EXPECT_GE(seconds, 29.0 / 60);
    EXPECT_FALSE(eng::RealTimeWork::isAnyRunning());
}

}  // namespace
}  // namespace runnertest
