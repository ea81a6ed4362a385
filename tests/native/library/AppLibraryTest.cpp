// libsablewick.so as the app loads it: Java's System.loadLibrary from the
// activity class the build names, the three natives called from Java, and
// the game started through the library's SDL_main as SDL's Java glue starts
// it (looked up in the loaded library, run on a thread of its own) on SDL's
// offscreen video driver, calling Java back: the window size, the title's
// banner, and the exit ad on the back key.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "native/NativeTestSupport.h"
#include "support/ScratchDirectory.h"

namespace {

using Clock = std::chrono::steady_clock;

// Java's record of the calls, gathered until `done` holds or 60 s passed;
// `poke` runs between two looks.
template <typename Done, typename Poke>
void gatherCalls(std::string& calls, Done done, Poke poke)
{
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!done(calls) && Clock::now() < deadline) {
        poke();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string more = ActivityDouble::takeCalls();
        if (!more.empty()) calls += more + "\n";
    }
}

bool has(const std::string& calls, const std::string& call) { return calls.find(call + "\n") != std::string::npos; }

void pushKey(SDL_Keycode sym)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = sym;
    SDL_PushEvent(&event);
}

TEST(AppLibraryTest, JavaLoadsTheLibraryAndTheGameInItCallsJavaBack)
{
    ASSERT_TRUE(ActivityDouble::loadLibrary("sablewick"));
    EXPECT_TRUE(ActivityDouble::continueToGame());
    void* library = dlopen(SW_TEST_APP_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "System.loadLibrary did not load " << SW_TEST_APP_LIBRARY;
    using Entry = int (*)(int, char**);
    auto sdlMain = reinterpret_cast<Entry>(dlsym(library, "SDL_main"));
    ASSERT_NE(sdlMain, nullptr);

    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    swtest::ScratchDirectory writable{"sw-app-library-"};
    std::vector<std::string> args = {"sablewick", "--package", std::string(SW_TEST_APP_PACKAGE) + "/",
                                     "--writable-dir", writable.path() + "/"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    // Android may start the game twice in one process (the activity made anew).
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int exitCode = -1;
        std::thread game([&] { exitCode = sdlMain(static_cast<int>(args.size()), argv.data()); });

        std::string calls;
        gatherCalls(
            calls, [](const std::string& c) { return has(c, "showAd()") && c.find("setWindowSize(") != c.npos; },
            [] {});
        // The launch told Java the window size; Java asking gets the same.
        const auto at = calls.find("setWindowSize(");
        float width = 0, height = 0;
        if (at == std::string::npos || std::sscanf(calls.c_str() + at, "setWindowSize(%f, %f)", &width, &height) != 2)
            ADD_FAILURE() << "no window size in " << calls;
        char asked[64];
        std::snprintf(asked, sizeof asked, "%.1f x %.1f", width, height);
        EXPECT_EQ(ActivityDouble::askWindowSize(), asked);
        EXPECT_TRUE(has(calls, "showAd()")) << calls;

        // The title answers Android's back key with the exit ad; it listens
        // once its scene has entered, so the key is pressed until it answers.
        gatherCalls(calls, [](const std::string& c) { return has(c, "showExitAd()"); }, [] { pushKey(SDLK_AC_BACK); });
        EXPECT_TRUE(has(calls, "showExitAd()")) << calls;

        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        game.join();
        EXPECT_EQ(exitCode, 0);
    }
    // The packaged assets were copied out of the package and the game saved its settings beside them.
    EXPECT_TRUE(std::filesystem::exists(writable.path() + "/app/plist/INFO.plist"));
    EXPECT_TRUE(std::filesystem::exists(writable.path() + "/UserDefault.sqlite"));
}

}  // namespace
