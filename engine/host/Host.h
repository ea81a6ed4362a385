// One run of the engine on one platform, the same for every way the game
// runs (the desktop launcher, the app's entry, the benchmarks, the tests):
// made, it installs the platform and its audio in the director; `launch`
// starts the application; every platform's loop calls `iteration()` once a
// frame (a loop of our own, or a browser's main-loop call-back); destroyed,
// it tears down in the reverse order and leaves the director as a fresh run
// finds it.
//
// A host made without a platform sets up the director alone, for the
// engine's own tests, which drive its frames themselves.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/base/Geometry.h"
#include "engine/host/FrameLoop.h"
#include "engine/host/InputRouter.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"

namespace eng {

class Host {
public:
    // `advanceClock` moves a headless platform's virtual clock after each
    // frame; empty when the platform keeps its own time.
    Host(Platform* platform, Size frameSize, std::function<void(double)> advanceClock = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    enum class Launch { Launched, NoApplication, NotFinished };
    // Takes the application and finishes its launch; input reaches it from then on.
    Launch launch(std::unique_ptr<Application> application);

    // One frame: input, the director's frame, the wait for the next.
    void iteration() { loop().tick(); }
    // Frames until the platform asks to quit (a closed window, a finished activity).
    void runUntilQuit();

    bool hasPlatform() const { return loop_.has_value(); }
    FrameLoop& loop() { return *loop_; }
    const FrameLoop& loop() const { return *loop_; }
    InputRouter& input() { return input_; }
    Application* application() { return application_.get(); }

private:
    InputRouter input_;
    std::optional<FrameLoop> loop_;
    std::unique_ptr<Application> application_;
};

}  // namespace eng
