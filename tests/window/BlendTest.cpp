// Colour layers and fades in a real window, on every renderer SDL offers
// here, against the headless (software, offscreen) frames of the same
// scenes: a picture dimmed by a half-transparent black layer, and the
// middle of a fade's first half.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "backends/headless/HeadlessPlatform.h"
#include "backends/sdl/SdlWindowPlatform.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "support/CaseName.h"
#include "window/RendererWindow.h"
#include "window/FrameComparison.h"

namespace {

constexpr int kWidth = 320, kHeight = 480;
constexpr float kFrame = 1 / 60.0f;

using SceneMaker = std::function<eng::Scene*()>;

// Stripes of four colours under everything, so that a blend shows in each channel.
eng::Scene* stripedScene()
{
    eng::Scene* scene = eng::Scene::create();
    const eng::Color4B colours[] = {{230, 40, 20, 255}, {30, 200, 60, 255}, {40, 60, 220, 255}, {250, 250, 250, 255}};
    const float stripe = kWidth / 4.0f;
    for (int i = 0; i < 4; ++i) {
        eng::LayerColor* layer = eng::LayerColor::create(colours[i], stripe, kHeight);
        layer->setPosition(i * stripe, 0);
        scene->addChild(layer);
    }
    return scene;
}

eng::Scene* dimmedScene()
{
    eng::Scene* scene = stripedScene();
    scene->addChild(eng::LayerColor::create({0, 0, 0, 128}, kWidth, kHeight / 2.0f));
    return scene;
}

eng::Scene* fadingScene()
{
    return eng::TransitionFade::create(1.0f, eng::Scene::create());
}

struct Case {
    const char* name;
    SceneMaker makeScene;
    SceneMaker makeBefore;  // when set, runs one frame first, and makeScene replaces it
    int frames;
    int probeX, probeY;  // a frame pixel (origin top left) whose colour is known
    eng::Color4B probe;
};

// Plays `frames` frames of the case on `platform` and reads the last one.
eng::Image playAndRead(eng::Platform& platform, const Case& c)
{
    eng::Director& director = eng::Director::instance();
    director.setPlatform(&platform);
    director.setFrameSize({kWidth, kHeight});
    director.setDesignResolutionSize(kWidth, kHeight, eng::ResolutionPolicy::FixedWidth);
    director.resume();
    director.startAnimation();
    if (c.makeBefore) {
        director.runWithScene(c.makeBefore());
        director.mainLoop(kFrame);
        director.replaceScene(c.makeScene());
    } else {
        director.runWithScene(c.makeScene());
    }
    for (int i = 0; i < c.frames; ++i) director.mainLoop(kFrame);
    director.drawFrame(&platform.renderDevice());
    eng::Image frame;
    EXPECT_TRUE(platform.renderDevice().readFrame(frame));
    director.end();
    director.setPlatform(nullptr);
    return frame;
}

class WindowBlend : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        swtest::openOnRenderer(GetParam(), kWidth, kHeight, "blend test", window);
        if (HasFatalFailure()) return;
        headless = sw::backends::HeadlessPlatform::create(kWidth, kHeight);
        ASSERT_TRUE(headless);
    }
    void TearDown() override
    {
        window.reset();
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    }

    std::unique_ptr<sw::backends::SdlWindowPlatform> window;
    std::unique_ptr<sw::backends::HeadlessPlatform> headless;
};

TEST_P(WindowBlend, MatchesTheHeadlessFrame)
{
    const Case cases[] = {
        // The lower half under the dim: the red stripe at half brightness.
        {.name = "dimmed scene", .makeScene = dimmedScene, .makeBefore = nullptr, .frames = 2,
         .probeX = 10, .probeY = kHeight - 10, .probe = {115, 20, 10, 255}},
        // 15 frames into a 1 s fade: half way to black.
        {.name = "fade", .makeScene = fadingScene, .makeBefore = stripedScene, .frames = 15,
         .probeX = 10, .probeY = 10, .probe = {115, 20, 10, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const eng::Image expected = playAndRead(*headless, c);
        const eng::Image actual = playAndRead(*window, c);
        EXPECT_TRUE(swtest::nearColour(expected, c.probeX, c.probeY, c.probe, 4)) << "the headless frame";
        const swtest::FrameDifference difference = swtest::compareFrames(expected, actual);
        EXPECT_LE(difference.largest, 3) << difference.describe();
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, WindowBlend, ::testing::Values("opengl", "opengles2", "software"),
                         sw::test::CaseName());

}  // namespace
