// The runner in this process with the test game (TestGame.h has its map).
#include <algorithm>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "RunnerTestSupport.h"
#include "runner/DefaultPaths.h"
#include "runner/Invariants.h"
#include "app/LaunchSettings.h"
#include "engine/storage/FileUtils.h"

namespace runnertest {
namespace {

using Events = std::vector<std::string>;

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game_.ok()); }
    GameFolder game_;
};

TEST_F(RunnerTest, TapsReachTheHandlersThePrioritiesSay)
{
    const struct {
        const char* script;
        Events heard;
    } cases[] = {
        // menu -140 is asked before menu -128 and swallows
        {"tap 100 100", {"item31"}},
        // of two menus at -130 the later registered is asked first
        {"tap 250 100", {"item51"}},
        {"tap 200 300", {"item22"}},
        // the layer at -141 swallows inside its band, over item 23
        {"tap 160 440", {"layer10 down 160 440", "layer10 up 160 440"}},
        // what no one above claims reaches the layer at 0
        {"tap 20 300", {"drag down 20 300", "drag up 20 300"}},
        // an item under a hidden node takes nothing
        {"tap 50 200", {"drag down 50 200", "drag up 50 200"}},
        // a TAGPATH aims at the node's centre, then the touch goes as a finger's
        {"tap 22", {"item22"}},
        {"tap 20/21", {"item31"}},
        {"tap 41", {"item51"}},
        {"tap 23", {"layer10 down 160 440", "layer10 up 160 440"}},
        // the topmost of the nodes showing blue.png is sprite 81 (z 1)
        {"tap @blue.png", {"drag down 20 20", "drag up 20 20"}},
        {"down 10 10\nmove 100 200\nup 100.5 200", {"drag down 10 10", "drag move 100 200", "drag up 100.5 200"}},
        {"down 24\nup 24", {"item24"}},
        {"tapwhile 24", {"item24", "item24", "item24"}},
        {"key back\nkey menu", {"back", "menu"}},
        {"background\nforeground", {"background", "foreground"}},
        {"tap 22\nquit\ntap 31", {"item22"}},
    };
    for (const auto& c : cases) {
        RunResult result = game_.script(c.script);
        EXPECT_EQ(result.code, 0) << c.script << "\n" << result.err;
        EXPECT_EQ(TestGame::events(), c.heard) << c.script;
    }
}

TEST_F(RunnerTest, FailingCommandsNameTheirLine)
{
    const struct {
        const char* script;
        int code;
        const char* err;
    } cases[] = {
        {"expect 21 visible\nexpect 63 hidden\nexpect 999 absent\nexpect 95 hidden\n"
         "wait 0.9\nexpect 95 hidden\nwait 0.2\nexpect 95 visible",
         0, ""},
        {"waitfor 95 1.2\nexpect 95 visible", 0, ""},
        {"waitfor 95 0.5", 1, "line 1: waitfor 95 0.5: not visible after 0.5 s\n"},
        {"# first\n\nexpect 21 hidden", 1, "line 3: expect 21 hidden: visible: MenuItemImage tag 21\n"},
        {"expect 63 visible", 1, "line 1: expect 63 visible: 1 match(es), none visible\n"},
        {"expect 63 absent", 1, "line 1: expect 63 absent: 1 node(s) match, the first MenuItemImage tag 63\n"},
        {"expect 999 visible", 1, "line 1: expect 999 visible: no node matches\n"},
        {"tap 63", 1, "line 1: tap 63: no visible node matches 63 (1 hidden)\n"},
        {"tap 21\ntapwhile 21 3", 1, "line 2: tapwhile 21 3: still visible after 3 taps\n"},
        {"dump /nonexistent-dir/d.json", 1,
         "line 1: dump /nonexistent-dir/d.json: cannot write /nonexistent-dir/d.json\n"},
    };
    for (const auto& c : cases) {
        RunResult result = game_.script(c.script);
        EXPECT_EQ(result.code, c.code) << c.script;
        EXPECT_EQ(failureLine(result.err), c.err) << c.script;
        // The moment a command failed is kept to look at.
        EXPECT_EQ(keptTheFailedFrame(result.err), c.code == 1) << result.err;
    }
}

TEST_F(RunnerTest, BadFlagsAndBadScriptLinesExitTwoWithOneLine)
{
    const std::string bad =
        game_.dir().write("bad.script", "dump " + game_.dir().file("early.json") + "\ntap 1 2\nwiggle 3\n");
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--bogus"}, "sablewick: unknown flag '--bogus'"},
        {{"stray"}, "sablewick: unexpected argument 'stray'"},
        {{"--script"}, "sablewick: flag --script needs a value"},
        {{"--frame", "640"}, "sablewick: --frame wants WIDTHxHEIGHT in pixels, got '640'"},
        {{"--frame", "0x960"}, "sablewick: --frame wants WIDTHxHEIGHT in pixels, got '0x960'"},
        {{"--weekday", "7"}, "sablewick: --weekday wants 0 (Monday) to 6 (Sunday), got '7'"},
        {{"--seed", "-1"}, "sablewick: --seed wants a non-negative integer, got '-1'"},
        {{"--resource-url", "http://127.0.0.1/files/"},
         "sablewick: --resource-url wants an address ending in zipgames/, got 'http://127.0.0.1/files/'"},
        {{"--script", game_.dir().file("missing.script")},
         "sablewick: cannot read script " + game_.dir().file("missing.script")},
        {{"--script", bad}, bad + ": line 3: wiggle 3: unknown command"},
    };
    for (const auto& c : cases) {
        RunResult result = game_.run(c.args);
        EXPECT_EQ(result.code, 2) << c.err;
        EXPECT_EQ(result.err, c.err + "\n");
        EXPECT_EQ(result.out, "");
    }
    RunResult help = game_.run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind("usage: sablewick [flags]\n", 0), 0u);
    EXPECT_NE(help.out.find("\n  --help, -h "), std::string::npos) << help.out;
    // The bad script was refused before its first line ran.
    EXPECT_FALSE(std::filesystem::exists(game_.dir().file("early.json")));
}

TEST_F(RunnerTest, HandsTheOptionsToTheGame)
{
    RunResult result = game_.run({"--script", game_.dir().write("s", "wait 0\n"), "--weekday", "3", "--resource-url",
                                  "http://127.0.0.1:9/zipgames/"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(LaunchSettings::current().weekday, 3);
    EXPECT_EQ(LaunchSettings::current().resourceUrl, "http://127.0.0.1:9/zipgames/");
    EXPECT_EQ(eng::FileUtils::instance().assetRoot(), game_.dir().path() + "/");
    EXPECT_EQ(eng::FileUtils::instance().getWritablePath(), game_.dir().file("writable") + "/");

    // Without the flags: the real weekday and the server folder of the pack
    // beside the binary (there is none under the working directory either).
    result = game_.run({"--script", game_.dir().file("s")});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_FALSE(LaunchSettings::current().weekday);
    ASSERT_FALSE(std::filesystem::exists("build/assets/app"));
    EXPECT_EQ(LaunchSettings::current().resourceUrl,
              "file://" + sw::runner::binaryFolder() + "/assets/server/zipgames/");
    // The log went to the file the flag named.
    EXPECT_NE(readText(game_.dir().file("game.log")).find("I/Runner: "), std::string::npos);
}

eng::Color4B pixel(SDL_Surface* surface, int x, int y)
{
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    const uint8_t* p = row + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST_F(RunnerTest, ScreenshotIsThePngOfTheFrame)
{
    const std::string shot = game_.dir().file("shot.png");
    RunResult result = game_.script("screenshot " + shot + "\n");
    ASSERT_EQ(result.code, 0) << result.err;
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_TRUE(loaded) << IMG_GetError();
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->w, 640);
    EXPECT_EQ(image->h, 960);
    // Points to pixels: x 2x, y 2 x (480 - y).
    EXPECT_EQ(pixel(image, 400, 360), (eng::Color4B{255, 0, 0, 255}));  // item 22 at (200, 300)
    EXPECT_EQ(pixel(image, 200, 760), (eng::Color4B{0, 0, 255, 255}));  // item 31 over item 21
    EXPECT_EQ(pixel(image, 500, 760), (eng::Color4B{0, 255, 0, 255}));  // item 51 at (250, 100)
    EXPECT_NE(pixel(image, 100, 560), (eng::Color4B{255, 0, 0, 255}));  // sprite 61 is hidden
    SDL_FreeSurface(image);
}

TEST_F(RunnerTest, DumpIsTheSceneGraphAsJson)
{
    const std::string dump = game_.dir().file("d.json");
    RunResult result = game_.script("tap 20 300\nwait 0.25\ndump " + dump + "\n");
    ASSERT_EQ(result.code, 0) << result.err;
    const std::string json = readText(dump);
    // Nine pictures are visible, in four runs of one texture each.
    EXPECT_NE(json.find("\"frame\": {\"drawCalls\": 4, \"quads\": 9, \"nodes\": "), std::string::npos) << json;
    for (const char* node : {
             "{\"tag\": 31, \"z\": 0, \"class\": \"MenuItemImage\", \"position\": [100, 100], \"size\": [40, 40], "
             "\"visible\": true, \"opacity\": 255, \"picture\": \"blue.png\", \"children\": [",
             "{\"tag\": 60, \"z\": 0, \"class\": \"Node\", \"position\": [0, 0], \"size\": [0, 0], "
             "\"visible\": false, \"opacity\": 255, \"picture\": \"\", \"children\": [",
             "{\"tag\": 10, \"z\": 0, \"class\": \"TouchLayer\", \"position\": [0, 400], \"size\": [320, 80], ",
             "{\"tag\": 95, \"z\": 0, \"class\": \"Sprite\", \"position\": [290, 460], \"size\": [40, 40], "
             "\"visible\": false, ",
         })
        EXPECT_NE(json.find(node), std::string::npos) << node;
    // Sprite 81 moves from (20, 20) to (20, 300) in 30 frames; 16 have run:
    // the tap's frame after the touch's end, then the 15 of the wait.
    const std::size_t mover = json.find("{\"tag\": 81,");
    ASSERT_NE(mover, std::string::npos);
    EXPECT_EQ(json.substr(mover, 70),
              "{\"tag\": 81, \"z\": 1, \"class\": \"Sprite\", \"position\": [20, 169.33334], \"s");
    // The scene is the root, the drag layer (z -5) its first child.
    EXPECT_EQ(json.find("\"scene\":\n  {\"tag\": -1, \"z\": 0, \"class\": \"Scene\""), json.find("\"scene\":"));
    EXPECT_LT(json.find("\"tag\": 80,"), json.find("\"tag\": 90,"));
}

TEST_F(RunnerTest, RecordedSessionReplaysToTheSameSceneGraph)
{
    const std::string recording = game_.dir().file("recorded.script");
    const std::string before = game_.dir().file("before.json");
    RunResult recorded = game_.script(
        "tap 22\nwait 0.1\ntap 22\n"
        "down 30 30\nmove 60 90\nwait 0.05\nmove 120 200\nup 120 200\n"
        "wait 0.2\nkey back\nbackground\nwait 0.3\nforeground\n"
        "monkey 25\ntap 22\ntap 20 300\nwait 0.25\n"
        "dump " +
            before + "\n",
        {"--record", recording, "--seed", "7"});
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    const Events heard = TestGame::events();
    const std::string script = readText(recording);
    // Only what the player did, with the frames between as waits.
    EXPECT_EQ(script.find("tap"), std::string::npos);
    EXPECT_EQ(script.find("dump"), std::string::npos);
    EXPECT_NE(script.find("down 30 30\nmove 60 90\nwait 0.05\nmove 120 200\nup 120 200\nwait 0.2\n"
                          "key back\nbackground\nwait 0.3\nforeground\n"),
              std::string::npos)
        << script;

    const std::string after = game_.dir().file("after.json");
    game_.dir().write("replay.script", script + "dump " + after + "\n");
    RunResult replayed = game_.run({"--script", game_.dir().file("replay.script"), "--seed", "7"});
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_EQ(TestGame::events(), heard);
    const std::string json = readText(before);
    EXPECT_NE(json.find("\"tag\": 902,"), std::string::npos);  // item 22 added three sprites
    EXPECT_EQ(readText(after), json);

    // One frame short, sprite 81 is elsewhere: the comparison sees frames.
    // The recording ends with the 16 frames of the tap's last and the wait.
    const std::string lastWait = "wait 0.26666666666666666\n";
    ASSERT_EQ(script.rfind(lastWait), script.size() - lastWait.size()) << script;
    const std::string early = game_.dir().file("early.json");
    game_.dir().write("early.script",
                      script.substr(0, script.size() - lastWait.size()) + "wait 0.25\ndump " + early + "\n");
    ASSERT_EQ(game_.run({"--script", game_.dir().file("early.script"), "--seed", "7"}).code, 0);
    EXPECT_NE(readText(early), json);
}

TEST_F(RunnerTest, MonkeyFollowsTheSeed)
{
    auto run = [&](const char* seed) {
        RunResult result = game_.script("monkey 40\n", {"--seed", seed});
        EXPECT_EQ(result.code, 0) << result.err;
        return TestGame::events();
    };
    const Events first = run("11");
    EXPECT_GE(first.size(), 40u);  // every tap and drag reaches someone: the drag layer takes the rest
    EXPECT_EQ(run("11"), first);
    EXPECT_NE(run("12"), first);
    // Seeds as wide as the ones the runner logs, on 32-bit machines too.
    const Events wide = run("18446744073709551615");
    EXPECT_EQ(run("18446744073709551615"), wide);
}

TEST_F(RunnerTest, ExploringPlaysOnPastFailuresAndBrokenInvariantsAndEndsWithExitThree)
{
    // A failing command is logged and play goes on.
    RunResult result = game_.script("waitfor 95 0.5\ntap 22\n", {"--explore"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(TestGame::events(), Events{"item22"});

    // A touch check hears the touch before the game; play goes on, and the
    // run ends with exit 3 naming the first break.
    sw::runner::registerTouchCheck("no tap at 100 100", [](eng::Vec2 at) {
        return at.x == 100 && at.y == 100 ? std::string("tapped") : std::string();
    });
    result = game_.script("tap 22\ntap 100 100\ntap 22\n", {"--explore"});
    EXPECT_EQ(result.code, sw::runner::kExitInvariant);
    EXPECT_EQ(result.err, "1 invariant(s) broken, the first: no tap at 100 100: tapped\n");
    EXPECT_EQ(TestGame::events(), (Events{"item22", "item31", "item22"}));
    // Without --explore nothing is checked.
    EXPECT_EQ(game_.script("tap 100 100\n").code, 0);

    // A frame check counts game time: 30 frames of 1/60 s. Each broken
    // invariant is logged once, however long it stays broken.
    sw::runner::clearInvariants();
    sw::runner::registerFrameCheck("half a second", [total = 0.0](double seconds) mutable {
        total += seconds;
        return total > 0.49 ? std::string("over") : std::string();
    });
    result = game_.script("wait 0.4\nwait 0.2\ntap 22\n", {"--explore"});
    EXPECT_EQ(result.code, sw::runner::kExitInvariant);
    EXPECT_EQ(result.err, "1 invariant(s) broken, the first: half a second: over\n");
    EXPECT_EQ(TestGame::events(), Events{"item22"});
    sw::runner::clearInvariants();
}

TEST_F(RunnerTest, TapAnyTapsTheLiveTargetOfItsNumber)
{
    // Numbers past the count wrap round, and each number is one target.
    Events heard;
    for (int n = 0; n < 12; ++n) {
        RunResult result = game_.script("tapany " + std::to_string(n) + "\n");
        ASSERT_EQ(result.code, 0) << result.err;
        ASSERT_FALSE(TestGame::events().empty()) << n;
        heard.push_back(TestGame::events().front());
    }
    std::vector<std::string> distinct(heard);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    ASSERT_GT(distinct.size(), 2u);
    ASSERT_LT(distinct.size(), heard.size());
    const std::size_t count = distinct.size();
    for (std::size_t n = 0; n + count < heard.size(); ++n) EXPECT_EQ(heard[n], heard[n + count]) << n;
    EXPECT_EQ(game_.script("tapany 3 finger 1\n").code, 0);
    EXPECT_EQ(TestGame::events().front(), heard[3]);
}

}  // namespace
}  // namespace runnertest
