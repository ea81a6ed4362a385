// The web page's entry: the desktop launcher's run on the page's canvas.
// The page turns its settings into the launcher's flags (web/page.js); the
// browser's main loop runs the frames, except while a script plays: the
// script driver runs its own frames, each wait handing the tab back to the
// browser (Asyncify, see web/Web.cmake), and the game plays on after it
// the same way.
#include <SDL.h>
#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "desktop/GameApplicationFactory.h"
#include "desktop/GameInvariants.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/host/FrameLoop.h"
#include "engine/host/Host.h"
#include "runner/Launcher.h"

namespace {

constexpr const char* kTag = "Web";
// The CJK font the build subsets to the game's texts (tools/webpack/).
constexpr const char* kDefaultFont = "/assets/fonts/sablewick-cjk.ttf";

class PageRun : public sw::runner::RunListener {
public:
    explicit PageRun(bool scripted) : scripted_(scripted) {}

    void frameEnded() override
    {
        if (firstFrameSaid_ || eng::Director::instance().getShownFrameCount() == 0) return;
        firstFrameSaid_ = true;
        ENG_LOGI(kTag, "first frame");
    }

    // Scripts count frames as a headless run does (each frame 1/60 s of
    // game time, `wait` a number of frames), so that the walkthroughs
    // written for those play alike here whatever the page's frame rate.
    void scriptStarts(eng::FrameLoop& loop) override
    {
        loop.setFixedStep(true);
        loop.setCountsFrames(true);
    }

    bool scriptEnded(bool passed, const std::string& failure) override
    {
        if (passed)
            ENG_LOGI(kTag, "script passed");
        else
            ENG_LOGE(kTag, "script failed: %s", failure.c_str());
        return true;
    }

    bool runFrames(eng::Host& host) override
    {
        // After a script the frames go on from its loop: a main loop set
        // from inside a resumed Asyncify stack would leave that stack.
        if (scripted_) return false;
        // Does not return: the page runs the frames from here on, and what
        // the run holds stays where it is.
        emscripten_set_main_loop_arg([](void* target) { static_cast<eng::Host*>(target)->iteration(); }, &host, 0, 1);
        return true;
    }

private:
    bool scripted_;
    bool firstFrameSaid_ = false;
};

}  // namespace

// The page's history back gesture: the back key, as Escape is.
extern "C" EMSCRIPTEN_KEEPALIVE void sablewick_back()
{
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = SDLK_ESCAPE;
        event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        SDL_PushEvent(&event);
    }
}

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    ::setenv("SW_DEFAULT_FONT", kDefaultFont, 0);
    GameApplication::nameDataFolder();
    registerGameInvariants();
    std::string error;
    const std::optional<sw::runner::Options> options = sw::runner::parseCommandLine(args, error);
    if (!options) {
        ENG_LOGE(kTag, "bad page settings: %s", error.c_str());
        return sw::runner::kExitUsage;
    }
    // Lives as long as the page: the main loop may outlast this function.
    static PageRun run(!options->scriptPath.empty());
    return sw::runner::runGame(*options, createGameApplication, std::cout, std::cerr, &run);
}
