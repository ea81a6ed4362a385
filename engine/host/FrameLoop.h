// The host's frame: deliver pending input, run one director frame,
// wait for the next. Headless every frame is 1/60 s of a virtual clock,
// run as fast as it goes, except while the game does work that takes real
// time (eng::RealTimeWork: a download, an unpack): then no headless frame
// starts less than 1/60 s of wall-clock time after the one before, so
// the virtual clock runs no faster than the wall clock;
// in a window dt is the real time since the last frame, capped so that a
// stall does not leap the game ahead, unless the window is recording: then
// every frame is 1/60 s too, so that the recording replays headless to the
// same scene graph. The loop keeps ticking while the director is stopped
// (in the background).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/host/InputRouter.h"

namespace eng {

constexpr double kHeadlessFrameSeconds = 1.0 / 60;
constexpr double kLongestWindowFrameSeconds = 0.1;

// Frames of the headless clock in `seconds`, rounded to the nearest.
uint64_t framesIn(double seconds);

struct FrameTiming {
    double framesPerSecond = 0;
    double lastFrameWorkSeconds = 0;  // input and director frame, without the wait
};

class FrameLoop {
public:
    // `advanceClock` moves the headless backend's virtual clock; empty in a window.
    FrameLoop(Platform& platform, InputRouter& input, std::function<void(double)> advanceClock);

    void tick();
    // Frames of the game clock: exact frames headless, real time in a
    // window. Stops early when `done` says so (asked before each frame) or
    // the window closes; true when `done` held.
    bool runFor(double seconds, const std::function<bool()>& done = {});

    uint64_t frames() const { return frames_; }
    bool isHeadless() const { return headless_; }
    // Every frame 1/60 s of game time, whatever the clock says.
    void setFixedStep(bool fixed) { fixedStep_ = fixed; }
    // runFor counts frames as headless, in a window too (a page playing a
    // script), the frames still paced by the platform's wait.
    void setCountsFrames(bool counts) { countsFrames_ = counts; }
    // Called after every frame with the frame's seconds of game time.
    void setAfterFrame(std::function<void(double)> afterFrame) { afterFrame_ = std::move(afterFrame); }
    bool quitRequested() const { return input_.quitRequested(); }
    const FrameTiming& timing() const { return timing_; }
    Platform& platform() { return platform_; }

private:
    // Input, the director's frame, the clock; not the wait.
    void runFrame();
    // Headless, while real-time work runs: sleeps out the rest of a frame's
    // wall-clock time since the last paced frame.
    void paceToWallClock();

    Platform& platform_;
    InputRouter& input_;
    std::function<void(double)> advanceClock_;
    std::function<void(double)> afterFrame_;
    bool headless_;
    bool fixedStep_;
    bool countsFrames_ = false;
    uint64_t frames_ = 0;
    std::optional<std::chrono::steady_clock::time_point> lastPacedFrame_;
    double lastStart_ = -1;
    double fpsWindowStart_ = -1;
    int fpsFrames_ = 0;
    FrameTiming timing_;
};

}  // namespace eng
