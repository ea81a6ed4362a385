// A window that shows a frame only when it changed, on a real display:
// nothing reaches the screen while nothing moves, yet the picture comes
// back at once when another client's window uncovers ours (running or
// stopped in the background) or the window is resized, and what moves
// (a fade, a blink, a line typed letter by letter, a meter) is shown
// in every frame it changes. The screen is read back through X itself.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "backends/sdl/SdlWindowPlatform.h"
#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Label.h"
#include "support/IgnoringInput.h"
#include "window/RendererWindow.h"
#include "window/OtherClient.h"

namespace {

constexpr int kWidth = 320, kHeight = 480;
constexpr float kFrame = 1 / 60.0f;
const eng::Color4B kSceneColour{40, 160, 220, 255};

using Rgb = swtest::ScreenPixel;

bool near(Rgb a, eng::Color4B b)
{
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

class WindowRepaint : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        swtest::openOnRenderer(GetParam(), kWidth, kHeight, "repaint test", window_);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(other().connected()) << "no second connection to the display";
        xWindow_ = swtest::x11WindowOf(window_->window());
        ASSERT_NE(xWindow_, 0u) << "not an X11 window";
        eng::Director& director = eng::Director::instance();
        director.setPlatform(window_.get());
        director.setFrameSize({kWidth, kHeight});
        director.setDesignResolutionSize(kWidth, kHeight, eng::ResolutionPolicy::FixedWidth);
        director.resume();
        director.startAnimation();
        scene_ = eng::Scene::create();
        scene_->addChild(eng::LayerColor::create(kSceneColour, kWidth, kHeight));
        director.runWithScene(scene_);
        // Until the window is on screen and showing the scene.
        for (int i = 0; i < 200 && !near(onScreen(), kSceneColour); ++i) frames(1, 5);
        ASSERT_TRUE(near(onScreen(), kSceneColour)) << "the scene never reached the screen";
    }
    void TearDown() override
    {
        eng::Director& director = eng::Director::instance();
        director.startAnimation();
        director.end();
        director.setPlatform(nullptr);
        window_.reset();
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    }

    // `count` frames as the runner plays them: events, then the director;
    // frames shown meanwhile.
    uint64_t frames(int count, int pauseMs = 0)
    {
        eng::Director& director = eng::Director::instance();
        const uint64_t before = director.getShownFrameCount();
        swtest::IgnoringInput input;
        for (int i = 0; i < count; ++i) {
            if (pauseMs) SDL_Delay(static_cast<Uint32>(pauseMs));
            window_->pollEvents(input);
            director.mainLoop(kFrame);
        }
        return director.getShownFrameCount() - before;
    }
    // The window's centre pixel as the X server has it.
    Rgb onScreen()
    {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_->window(), &w, &h);
        return other().pixelOf(xWindow_, w / 2, h / 2);
    }
    // Covers the window with another client's, then uncovers it.
    void coverAndUncover()
    {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window_->window(), &x, &y);
        SDL_GetWindowSize(window_->window(), &w, &h);
        other().cover(x, y, w, h);
        ASSERT_FALSE(near(onScreen(), kSceneColour)) << "the cover did not cover the window";
        frames(5, 10);
        other().uncover();
    }

    std::unique_ptr<sw::backends::SdlWindowPlatform> window_;
    unsigned long xWindow_ = 0;
    // One connection for the whole run: opening one per test fails now and
    // then once the GL windows have come and gone.
    static swtest::OtherClient& other()
    {
        static swtest::OtherClient client;
        return client;
    }
    eng::Scene* scene_ = nullptr;
};

TEST_P(WindowRepaint, NothingIsShownWhileNothingMoves)
{
    frames(5, 5);
    EXPECT_EQ(frames(60), 0u);
    // The frame on screen is still the one screenshots read.
    eng::Image frame;
    ASSERT_TRUE(window_->renderDevice().readFrame(frame));
    const uint8_t* centre = &frame.pixels[(static_cast<std::size_t>(kHeight / 2) * kWidth + kWidth / 2) * 4];
    EXPECT_TRUE(near({centre[0], centre[1], centre[2]}, kSceneColour));
}

TEST_P(WindowRepaint, AnUncoveredWindowGetsItsPictureBackAtOnce)
{
    ASSERT_TRUE(other().connected());
    coverAndUncover();
    // A few frames for the server's expose to reach SDL; no focus change needed.
    for (int i = 0; i < 50 && !near(onScreen(), kSceneColour); ++i) frames(1, 5);
    EXPECT_TRUE(near(onScreen(), kSceneColour));
}

TEST_P(WindowRepaint, StoppedInTheBackgroundAnUncoveredWindowStillGetsItsPictureBack)
{
    ASSERT_TRUE(other().connected());
    eng::Director::instance().stopAnimation();
    coverAndUncover();
    for (int i = 0; i < 50 && !near(onScreen(), kSceneColour); ++i) frames(1, 5);
    EXPECT_TRUE(near(onScreen(), kSceneColour));
}

TEST_P(WindowRepaint, AResizedWindowIsDrawnAgain)
{
    SDL_SetWindowSize(window_->window(), kWidth + 100, kHeight + 60);
    uint64_t shown = 0;
    for (int i = 0; i < 100 && !shown; ++i) shown += frames(1, 5);
    EXPECT_GT(shown, 0u);
    EXPECT_TRUE(near(onScreen(), kSceneColour));
}

TEST_P(WindowRepaint, WhatMovesIsShownInEveryFrameItChanges)
{
    struct Case {
        const char* name;
        std::function<void(eng::Node* on)> start;
        int frames;
        uint64_t least, most;  // frames shown
    };
    const Case cases[] = {
        {"a fade over 0.5 s", [](eng::Node* on) { on->runAction(eng::FadeTo::create(0.5f, 0)); }, 40, 30, 31},
        // On for 0.25 s, off for 0.25 s: a change every 15 frames.
        {"a blinking light",
         [](eng::Node* on) {
             on->runAction(eng::RepeatForever::create(eng::Sequence::create(
                 {eng::DelayTime::create(0.25f), eng::Hide::create(), eng::DelayTime::create(0.25f),
                  eng::Show::create()})));
         },
         60, 4, 4},
        // A letter every 3 frames, as a typed line of dialogue shows it.
        {"a typed line",
         [](eng::Node* on) {
             auto* label = eng::Label::create("", "", 20);
             on->addChild(label);
             auto text = std::make_shared<std::string>();
             label->runAction(eng::Repeat::create(eng::Sequence::create({eng::DelayTime::create(0.05f),
                                                                         eng::CallFunc::create([label, text] {
                                                                             *text += "w";
                                                                             label->setString(*text);
                                                                         })}),
                                                  10));
         },
         40, 10, 11},
        // A download meter moving on every 6 frames, as bytes arrive: the
        // empty bar appears, then grows five times.
        {"a meter",
         [](eng::Node* on) {
             auto* bar = eng::LayerColor::create({255, 255, 255, 255}, 0, 10);
             on->addChild(bar);
             bar->runAction(eng::Repeat::create(
                 eng::Sequence::create({eng::DelayTime::create(0.1f),
                                        eng::CallFunc::create([bar] { bar->setContentSize({bar->getContentSize().width + 20, 10}); })}),
                 5));
         },
         40, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Node* on = eng::LayerColor::create({250, 200, 30, 255}, 60, 60);
        scene_->addChild(on);
        frames(2);
        c.start(on);
        const uint64_t shown = frames(c.frames);
        EXPECT_GE(shown, c.least);
        EXPECT_LE(shown, c.most);
        on->stopAllActions();
        on->removeFromParent();
        frames(2);
        EXPECT_EQ(frames(20), 0u) << "nothing moves once it is gone";
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, WindowRepaint, ::testing::Values("software", "opengl"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace

namespace {

// What renderer_libraries prints for a renderer: its name, then the GL libraries it mapped.
std::string librariesFor(const std::string& renderer)
{
    // Under ASan the leak check is off for the probe: Mesa and D-Bus keep
    // their allocations for the process's life.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(SW_RENDERER_LIBRARIES) + " " + renderer;
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

TEST(WindowRenderer, TheSoftwareRendererAskedForLoadsNoGlDriver)
{
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under a display: tests/window/run-with-display.sh";
    EXPECT_EQ(librariesFor("software"), "renderer software\n");
    // The probe sees a GL driver where there is one.
    const std::string opengl = librariesFor("opengl");
    EXPECT_EQ(opengl.rfind("renderer opengl\n", 0), 0u) << opengl;
    EXPECT_NE(opengl.find("libGL"), std::string::npos) << opengl;
}

}  // namespace
