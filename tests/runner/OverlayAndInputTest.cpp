// The runner's pieces on the test game's scene, without the launcher.
#include <gtest/gtest.h>

#include "RunnerTestSupport.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/storage/FileUtils.h"
#include "runner/DebugOverlay.h"
#include "runner/FrameCapture.h"
#include "engine/host/InputRouter.h"
#include "support/HeadlessFixture.h"

namespace runnertest {
namespace {

// Checks the conversion from window pixels to points, the list of touchable nodes, the debug
// overlay and the numbered screenshots against the test game's running scene. Input goes in
// through an InputRouter and comes back as the event strings of TestGame. Drawing goes through an
// OverlayPlatform wrapped round the fixture's platform and is judged by the pixels read back. The
// pictures must be written and the asset root set before the game launches.
class SceneTest : public swtest::HeadlessFixture {
protected:
    void SetUp() override
    {
        HeadlessFixture::SetUp();
        ASSERT_TRUE(writeTestPictures(dir_.path()));
        eng::FileUtils::instance().setAssetRoot(dir_.path());
        ASSERT_TRUE(game_.applicationDidFinishLaunching());
    }

    // Declared before the game and so destroyed after it: the picture folder outlives its user.
    TempDir dir_;
    TestGame game_;
};

TEST_F(SceneTest, WindowPixelsBecomePointsFromTheBottomLeft)
{
    using eng::InputRouter;
    // The frame is 640x960 pixels for 320x480 points, and y runs down in pixels but up in points:
    // (200, 760) gives x 200 / 2 = 100 and y 480 - 760 / 2 = 100.
    EXPECT_EQ(InputRouter::pixelToPoint({0, 0}), eng::Vec2(0, 480));
    EXPECT_EQ(InputRouter::pixelToPoint({640, 960}), eng::Vec2(320, 0));
    EXPECT_EQ(InputRouter::pixelToPoint({200, 760}), eng::Vec2(100, 100));

    // A click at frame pixel (200, 760) is a tap at point (100, 100): item 31.
    InputRouter input;
    input.touchDown(3, {200, 760});
    input.touchUp(3, {200, 760});
    EXPECT_EQ(TestGame::events(), std::vector<std::string>{"item31"});
    // Pixel (40, 360) is point (20, 300), which only the drag layer claims. Moving two pixels
    // right and down is one point each way, hence (21, 299). The events pile up, so item31 is
    // still in front.
    input.touchDown(3, {40, 360});
    input.touchMove(3, {42, 362});
    input.touchUp(3, {42, 362});
    EXPECT_EQ(TestGame::events(),
              (std::vector<std::string>{"item31", "drag down 20 300", "drag move 21 299", "drag up 21 299"}));
}

TEST_F(SceneTest, TouchTargetsAreWhatCanTakeATouchNow)
{
    // Keeps the order of the targets, so the comparison below checks their order too.
    auto tagsOf = [](const std::vector<sw::runner::TouchTarget>& targets) {
        std::vector<int> tags;
        for (const auto& target : targets) tags.push_back(target.tag);
        return tags;
    };
    // Item 63's menu is registered but under a hidden node; 85 takes keys
    // only. Swallowing handlers asked first take the touch at the centres of
    // 21 (item 31's menu), 23 (layer 10) and 41 (item 51's menu, registered later).
    auto targets = sw::runner::touchTargets(eng::Director::instance().getRunningScene());
    EXPECT_EQ(tagsOf(targets), (std::vector<int>{80, 10, 22, 24, 31, 51}));
    // Stops the test before the indexes below could run past a shorter list.
    ASSERT_EQ(targets.size(), 6u);
    EXPECT_EQ(targets[2].box, eng::Rect(180, 280, 40, 40));
    EXPECT_TRUE(targets[2].menuItem);
    EXPECT_EQ(targets[1].box, eng::Rect(0, 400, 320, 80));
    EXPECT_FALSE(targets[1].menuItem);

    // While touches are off (a scene change) nothing takes one.
    eng::TouchDispatcher& dispatcher = eng::Director::instance().getTouchDispatcher();
    // The dispatcher is reached through the Director singleton, so the switch is put back
    // afterwards.
    dispatcher.setDispatchEvents(false);
    EXPECT_TRUE(sw::runner::touchTargets(eng::Director::instance().getRunningScene()).empty());
    dispatcher.setDispatchEvents(true);
}

TEST_F(SceneTest, OverlaysDrawOverTheFrameButStayOutOfItsStatistics)
{
    sw::runner::DebugOverlay overlay;
    sw::runner::OverlayPlatform window(platform(), overlay);
    eng::Director& director = eng::Director::instance();
    // Returns the statistics and the pixels of one and the same frame.
    auto draw = [&] {
        eng::FrameStats stats = director.drawFrame(&window.renderDevice());
        eng::Image frame;
        EXPECT_TRUE(window.renderDevice().readFrame(frame));
        return std::make_pair(stats, frame);
    };
    // Item 22's box, (180, 280) to (220, 320) in points, has its left edge at x 360 px.
    auto [plain, plainFrame] = draw();
    // Pixel y 380 is point y 290, between the box's 280 and 320, so the sample lies on the left
    // edge and clear of the corners.
    EXPECT_EQ(pixelAt(plainFrame, 360, 380), (eng::Color4B{255, 0, 0, 255}));

    overlay.toggleTouchTargets();
    overlay.toggleFrameStats();
    auto [marked, markedFrame] = draw();
    EXPECT_EQ(pixelAt(markedFrame, 360, 380), (eng::Color4B{40, 255, 40, 255}));
    EXPECT_EQ(pixelAt(markedFrame, 380, 380), (eng::Color4B{255, 0, 0, 255}));  // inside stays the picture
    int white = 0;                                                              // the statistics text, bottom left
    for (int y = 900; y < 960; ++y)
        for (int x = 0; x < 200; ++x) white += pixelAt(markedFrame, x, y) == eng::Color4B{255, 255, 255, 255};
    EXPECT_GT(white, 50);
    // The scene is the same in both frames, so equal counts show that the outlines and the text
    // were not counted.
    EXPECT_EQ(marked.drawCalls, plain.drawCalls);
    EXPECT_EQ(marked.quads, plain.quads);
    EXPECT_EQ(marked.nodesVisited, plain.nodesVisited);

    overlay.toggleFrameStats();
    EXPECT_FALSE(director.isDisplayStats());
}

TEST_F(SceneTest, ANoteShowsAlongTheTopForAFewSeconds)
{
    sw::runner::DebugOverlay overlay;
    sw::runner::OverlayPlatform window(platform(), overlay);
    // Counts the pixels of the note's colour in the top 40 rows; each true comparison adds 1.
    auto noteInk = [&] {
        eng::Director::instance().drawFrame(&window.renderDevice());
        eng::Image frame;
        EXPECT_TRUE(window.renderDevice().readFrame(frame));
        int ink = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 640; ++x) ink += pixelAt(frame, x, y) == eng::Color4B{255, 230, 80, 255};
        return ink;
    };
    // A zero here shows that the scene has no pixel of this colour, so later ink is the note's.
    EXPECT_EQ(noteInk(), 0);
    overlay.showNote("SAVED /TMP/SCREENSHOTS/SABLEWICK_1.PNG", platform().now());
    EXPECT_GT(noteInk(), 100);
    // One frame more than the note lasts at 60 frames a second: a length of 3 s would give 181.
    advanceFrames(static_cast<int>(sw::runner::DebugOverlay::kNoteSeconds * 60) + 1);
    EXPECT_EQ(noteInk(), 0);
}

TEST_F(SceneTest, ANoteShowsItsTextAsWrittenNotInCapitals)
{
    sw::runner::DebugOverlay overlay;
    sw::runner::OverlayPlatform window(platform(), overlay);
    // Returns the top 40 rows as one string, so two notes compare as whole pictures.
    auto noteRows = [&](const std::string& text) {
        overlay.showNote(text, platform().now());
        eng::Director::instance().drawFrame(&window.renderDevice());
        eng::Image frame;
        EXPECT_TRUE(window.renderDevice().readFrame(frame));
        std::string ink;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 640; ++x) ink += pixelAt(frame, x, y) == eng::Color4B{255, 230, 80, 255} ? '#' : '.';
        return ink;
    };
    const std::string lower = noteRows("Saved /tmp/shots/sablewick-1.png");
    EXPECT_NE(lower, noteRows("SAVED /TMP/SHOTS/SABLEWICK-1.PNG"));
    // Every letter has a glyph of its own: none draws as a blank.
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    // The blank is a note of one space and not a frame without a note, so both sides differ by the
    // letter alone.
    for (char c : letters) EXPECT_NE(noteRows(std::string(1, c)), noteRows(" ")) << c;
}

TEST_F(SceneTest, NumberedScreenshotsNeverOverwrite)
{
    std::string error;
    // The folders are tried in order: the missing one is passed over for the next.
    const std::string first = sw::runner::saveNumberedScreenshot(platform(), {"/nonexistent-dir", dir_.path()}, error);
    const std::string second = sw::runner::saveNumberedScreenshot(platform(), {dir_.path()}, error);
    ASSERT_FALSE(first.empty()) << error;
    ASSERT_FALSE(second.empty()) << error;
    EXPECT_NE(first, second);
    EXPECT_EQ(std::filesystem::path(first).parent_path(), dir_.path());
    EXPECT_EQ(std::filesystem::path(first).filename().string().rfind("sablewick-", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_regular_file(first));
    EXPECT_TRUE(std::filesystem::is_regular_file(second));
    // With no folder left to try, the result is empty and the error names the path that failed.
    EXPECT_EQ(sw::runner::saveNumberedScreenshot(platform(), {"/nonexistent-dir"}, error), "");
    EXPECT_NE(error.find("/nonexistent-dir/sablewick-"), std::string::npos) << error;
}

}  // namespace
}  // namespace runnertest
