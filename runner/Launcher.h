// The desktop launcher: turns the command line into a configured engine
// (log, seed, launch settings, asset and writable directories, backend,
// director, audio), starts the game's application and runs it: the
// script, the headless demo, or a window until it closes.
#pragma once

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "runner/CommandLine.h"

namespace eng {
class FrameLoop;
class Host;
}

namespace sw::runner {

using ApplicationMaker = std::function<std::unique_ptr<eng::Application>()>;

// What an entry that embeds the launcher (the web page) hears of a run and
// may take over; the desktop binary passes none.
class RunListener {
public:
    virtual ~RunListener() = default;
    // After every frame of the run, the script's included.
    virtual void frameEnded() {}
    // A script is about to play on `loop`.
    virtual void scriptStarts(eng::FrameLoop&) {}
    // A script ended: passed, or failed with the driver's `failure`. True
    // to play on in the window after a failure as after a pass.
    virtual bool scriptEnded(bool passed, const std::string& failure) = 0;
    // Runs the window's frames until the game quits, in place of the
    // launcher's own loop (a browser's main-loop call-back); false to
    // leave them to the launcher.
    virtual bool runFrames(eng::Host& host) = 0;
};

// Exit codes: 0 done, 1 a script command failed (or the game did not
// start), 2 a bad flag or a bad script line, 3 an invariant broke under
// --explore.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInvariant = 3;

// Runs the game once; leaves the engine's singletons ready for another run.
// Errors go to `err` as one line; the demo reports to `out`.
int runGame(const Options& options, const ApplicationMaker& makeApplication, std::ostream& out = std::cout,
            std::ostream& err = std::cerr, RunListener* listener = nullptr);

// Parses the arguments after the program name, then runs the game.
int runCommandLine(const std::vector<std::string>& args, const ApplicationMaker& makeApplication,
                   std::ostream& out = std::cout, std::ostream& err = std::cerr);

}  // namespace sw::runner
