// The window platform. Without a display (no DISPLAY or WAYLAND_DISPLAY)
// it runs on SDL's dummy video driver, asked for by name; where SDL has
// neither, every test here skips. On a real display under Xvfb:
//   xvfb-run -s "-screen 0 1280x1024x24" ./test_backends --gtest_filter='Display*'
#include "backends/sdl/SdlWindowPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Label.h"

namespace {

using sw::backends::SdlWindowPlatform;

class DisplayWindowPlatform : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        platform = SdlWindowPlatform::create(320, 480, "test");
        if (!platform) GTEST_SKIP() << "no display";
        eng::Director& director = eng::Director::instance();
        director.setPlatform(platform.get());
        director.setFrameSize({320, 480});
        director.setDesignResolutionSize(320, 480, eng::ResolutionPolicy::FixedWidth);
    }
    void TearDown() override
    {
        if (!platform) return;
        eng::Director::instance().end();
        eng::Director::instance().setPlatform(nullptr);
        platform.reset();
    }

    std::unique_ptr<SdlWindowPlatform> platform;
};

TEST_F(DisplayWindowPlatform, PresentsFramesThatCanStillBeRead)
{
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create({200, 40, 10, 255}));
    eng::Label* label = eng::Label::create("侦探", "", 24);
    label->setPosition(160, 240);
    scene->addChild(label);
    eng::Director::instance().runWithScene(scene);
    EXPECT_TRUE(platform->drawsEveryFrame());
    eng::Director::instance().mainLoop(1 / 60.0f);  // draws and presents

    eng::Image frame;
    ASSERT_TRUE(platform->renderDevice().readFrame(frame));
    ASSERT_EQ(frame.width, 320);
    const uint8_t* corner = frame.pixels.data();
    EXPECT_EQ(corner[0], 200);
    EXPECT_EQ(corner[1], 40);
    EXPECT_EQ(corner[2], 10);
    EXPECT_GT(label->getContentSize().width, 0);
}

TEST_F(DisplayWindowPlatform, WindowlessDriverIsNoDisplayUnlessAskedFor)
{
    if (std::string(SDL_GetCurrentVideoDriver()) != "dummy") GTEST_SKIP() << "on a real display";
    platform.reset();
    eng::Director::instance().setPlatform(nullptr);
    ::unsetenv("SDL_VIDEODRIVER");
    // SDL now falls back to a windowless driver, which must not pass for a display.
    std::unique_ptr<SdlWindowPlatform> fallback = SdlWindowPlatform::create(320, 480, "test");
    if (fallback) {
        const std::string driver = SDL_GetCurrentVideoDriver();
        EXPECT_NE(driver, "offscreen");
        EXPECT_NE(driver, "dummy");
    }
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
}

TEST_F(DisplayWindowPlatform, ClockRunsAndWaitsForTheFrame)
{
    // A frame that ran late starts the count afresh, so on a loaded machine
    // (or under qemu) two waits from any moment take one whole frame at
    // least, and only that is certain.
    const double start = platform->now();
    platform->waitForFrame(0.05);
    platform->waitForFrame(0.05);
    EXPECT_GE(platform->now() - start, 0.05);
    EXPECT_FALSE(platform->isHeadless());
}

}  // namespace

namespace {

TEST(WindowScale, LargestWholeOrHalfScaleThatFitsElseTheLargestTwentieth)
{
    struct Row {
        int frameWidth, frameHeight, areaWidth, areaHeight;
        double scale;
    };
    const Row rows[] = {
        {.frameWidth = 640, .frameHeight = 960, .areaWidth = 1232, .areaHeight = 976, .scale = 1.0},
        {.frameWidth = 640, .frameHeight = 1136, .areaWidth = 1232, .areaHeight = 976, .scale = 0.85},
        {.frameWidth = 640, .frameHeight = 960, .areaWidth = 2000, .areaHeight = 1440, .scale = 1.5},
        {.frameWidth = 640, .frameHeight = 960, .areaWidth = 2000, .areaHeight = 1439, .scale = 1.0},
        {.frameWidth = 320, .frameHeight = 480, .areaWidth = 3840, .areaHeight = 2112, .scale = 4.0},
        // A 1366 x 768 laptop less its panel and the title bar: most of its height, not a quarter of the screen.
        {.frameWidth = 640, .frameHeight = 960, .areaWidth = 1318, .areaHeight = 692, .scale = 0.7},
        {.frameWidth = 640, .frameHeight = 960, .areaWidth = 1318, .areaHeight = 672, .scale = 0.7},
        {.frameWidth = 640, .frameHeight = 960, .areaWidth = 1318, .areaHeight = 671, .scale = 0.65},
        {.frameWidth = 960, .frameHeight = 640, .areaWidth = 1318, .areaHeight = 692, .scale = 1.0},
        {.frameWidth = 640, .frameHeight = 960, .areaWidth = 200, .areaHeight = 200, .scale = 0.25},  // the least
    };
    for (const Row& row : rows)
        EXPECT_EQ(sw::backends::fittingWindowScale(row.frameWidth, row.frameHeight, row.areaWidth, row.areaHeight),
                  row.scale)
            << row.frameWidth << "x" << row.frameHeight << " in " << row.areaWidth << "x" << row.areaHeight;
}

}  // namespace
