// The window on a real display: it opens at a scale of the frame that fits
// the display's usable area, the player may resize it, and a click lands
// on the frame pixel drawn under it, letter-boxed or not.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <SDL_syswm.h>

#include <cstdio>

#include "backends/sdl/SdlWindowPlatform.h"
#include "runner/WindowIcon.h"
#include "support/IgnoringInput.h"

namespace {

using sw::backends::SdlWindowPlatform;

// The touches that reach the engine, in frame pixels.
class TouchLog : public swtest::IgnoringInput {
public:
    void touchDown(int, eng::Vec2 p) override { downs.push_back(p); }

    std::vector<eng::Vec2> downs;
};

class WindowSize : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::getenv("DISPLAY")) << "run under a display: tests/window/run-with-display.sh";
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    // Resizes the window and lets the renderer hear of it.
    static bool resize(SdlWindowPlatform& platform, int width, int height)
    {
        SDL_SetWindowSize(platform.window(), width, height);
        TouchLog ignored;
        for (int i = 0; i < 200; ++i) {
            platform.pollEvents(ignored);
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(SDL_GetRenderer(platform.window()), &w, &h);
            if (w == width && h == height) return true;
            SDL_Delay(10);
        }
        return false;
    }

    // A left click at window pixel (x, y), through SDL's own event path.
    static eng::Vec2 clickAt(SdlWindowPlatform& platform, int x, int y)
    {
        SDL_Event down{};
        down.type = SDL_MOUSEBUTTONDOWN;
        down.button.windowID = SDL_GetWindowID(platform.window());
        down.button.button = SDL_BUTTON_LEFT;
        down.button.state = SDL_PRESSED;
        down.button.x = x;
        down.button.y = y;
        SDL_Event up = down;
        up.type = SDL_MOUSEBUTTONUP;
        up.button.state = SDL_RELEASED;
        SDL_PushEvent(&down);
        SDL_PushEvent(&up);
        TouchLog log;
        platform.pollEvents(log);
        return log.downs.empty() ? eng::Vec2{-1000, -1000} : log.downs.back();
    }
};

TEST_F(WindowSize, OpensAtAScaleOfTheFrameThatFitsTheDisplay)
{
    SDL_Rect usable{};
    struct Row {
        int frameWidth, frameHeight;
    };
    for (const Row row : {Row{640, 960}, Row{640, 1136}, Row{320, 480}}) {
        std::unique_ptr<SdlWindowPlatform> platform = SdlWindowPlatform::create(row.frameWidth, row.frameHeight);
        ASSERT_TRUE(platform);
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
        int width = 0, height = 0;
        SDL_GetWindowSize(platform->window(), &width, &height);
        SCOPED_TRACE(std::to_string(row.frameWidth) + "x" + std::to_string(row.frameHeight) + " in " +
                     std::to_string(usable.w) + "x" + std::to_string(usable.h));
        EXPECT_LE(width, usable.w);
        EXPECT_LE(height, usable.h);
        // The scale the display's usable area gives (whole or half, else twentieths).
        const double scale = static_cast<double>(width) / row.frameWidth;
        EXPECT_NEAR(scale, sw::backends::fittingWindowScale(row.frameWidth, row.frameHeight, usable.w - 48, usable.h - 48),
                    0.01);
        EXPECT_NEAR(height, row.frameHeight * scale, 1);
        // The frame stays the game's pixel size.
        EXPECT_EQ(platform->renderDevice().frameWidth(), row.frameWidth);
        EXPECT_EQ(platform->renderDevice().frameHeight(), row.frameHeight);
        EXPECT_TRUE(SDL_GetWindowFlags(platform->window()) & SDL_WINDOW_RESIZABLE);
    }
}

// What the window manager reads off the window, through xprop.
std::string windowProperty(SDL_Window* window, const char* property)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return "";
    SDL_PumpEvents();
    const std::string command =
        "xprop -id " + std::to_string(static_cast<unsigned long>(info.info.x11.window)) + " " + property + " 2>&1";
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

TEST_F(WindowSize, HasAnIconAndALeastSize)
{
    std::unique_ptr<SdlWindowPlatform> platform = SdlWindowPlatform::create(640, 960);
    ASSERT_TRUE(platform);
    platform->setIcon(sw::runner::windowIcon(64));
    const std::string icon = windowProperty(platform->window(), "_NET_WM_ICON");
    EXPECT_NE(icon.find("Icon (64 x 64):"), std::string::npos) << icon.substr(0, 200);
    const std::string hints = windowProperty(platform->window(), "WM_NORMAL_HINTS");
    EXPECT_NE(hints.find("minimum size: 160 by 240"), std::string::npos) << hints;
}

TEST_F(WindowSize, ClicksLandOnTheFramePixelUnderThemAfterAResize)
{
    std::unique_ptr<SdlWindowPlatform> platform = SdlWindowPlatform::create(320, 480);
    ASSERT_TRUE(platform);
    struct Row {
        int windowWidth, windowHeight;  // the frame shown at scale 1 or 2, with bars left and right or above and below
        int clickX, clickY;
        eng::Vec2 frame;
    };
    const Row rows[] = {
        {.windowWidth = 640, .windowHeight = 480, .clickX = 160, .clickY = 0, .frame = {0, 0}},
        {.windowWidth = 640, .windowHeight = 480, .clickX = 320, .clickY = 240, .frame = {160, 240}},
        {.windowWidth = 640, .windowHeight = 480, .clickX = 479, .clickY = 479, .frame = {319, 479}},
        {.windowWidth = 640, .windowHeight = 1000, .clickX = 0, .clickY = 20, .frame = {0, 0}},
        {.windowWidth = 640, .windowHeight = 1000, .clickX = 320, .clickY = 500, .frame = {160, 240}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.windowWidth) + "x" + std::to_string(row.windowHeight) + " at " +
                     std::to_string(row.clickX) + "," + std::to_string(row.clickY));
        ASSERT_TRUE(resize(*platform, row.windowWidth, row.windowHeight));
        const eng::Vec2 frame = clickAt(*platform, row.clickX, row.clickY);
        EXPECT_NEAR(frame.x, row.frame.x, 1);
        EXPECT_NEAR(frame.y, row.frame.y, 1);
    }
}

}  // namespace
