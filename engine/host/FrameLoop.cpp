#include "engine/host/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/base/RealTimeWork.h"
#include "engine/director/Director.h"
#include "engine/storage/StorageSync.h"

namespace eng {

uint64_t framesIn(double seconds)
{
    return seconds > 0 ? static_cast<uint64_t>(std::llround(seconds / kHeadlessFrameSeconds)) : 0;
}

FrameLoop::FrameLoop(Platform& platform, InputRouter& input, std::function<void(double)> advanceClock)
    : platform_(platform),
      input_(input),
      advanceClock_(std::move(advanceClock)),
      headless_(platform.isHeadless()),
      fixedStep_(headless_)
{
}

void FrameLoop::paceToWallClock()
{
    using Clock = std::chrono::steady_clock;
    if (!headless_ || !RealTimeWork::isAnyRunning()) {
        lastPacedFrame_.reset();
        return;
    }
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kHeadlessFrameSeconds));
    if (lastPacedFrame_) std::this_thread::sleep_until(*lastPacedFrame_ + frame);
    lastPacedFrame_ = Clock::now();
}

void FrameLoop::tick()
{
    // In a browser, what the game saved is being written back: the game,
    // its input included, goes on once it is kept.
    if (!StorageSync::poll()) runFrame();
    // In a page playing a script this wait is where the browser gets its
    // turn: a tick that leaves out its frame still ends with it.
    platform_.waitForFrame(Director::instance().getAnimationInterval());
}

void FrameLoop::runFrame()
{
    using Clock = std::chrono::steady_clock;
    paceToWallClock();
    const auto workStart = Clock::now();
    const double start = platform_.now();
    platform_.pollEvents(input_);

    double dt = kHeadlessFrameSeconds;
    if (!fixedStep_ && lastStart_ >= 0) dt = std::clamp(start - lastStart_, 0.0, kLongestWindowFrameSeconds);
    lastStart_ = start;
    Director& director = Director::instance();
    director.mainLoop(static_cast<float>(dt));
    ++frames_;
    if (afterFrame_) afterFrame_(dt);

    timing_.lastFrameWorkSeconds = std::chrono::duration<double>(Clock::now() - workStart).count();
    if (fpsWindowStart_ < 0) fpsWindowStart_ = start;
    ++fpsFrames_;
    if (start - fpsWindowStart_ >= 1.0) {
        timing_.framesPerSecond = fpsFrames_ / (start - fpsWindowStart_);
        fpsWindowStart_ = start;
        fpsFrames_ = 0;
    }

    if (advanceClock_) advanceClock_(kHeadlessFrameSeconds);
}

bool FrameLoop::runFor(double seconds, const std::function<bool()>& done)
{
    if (headless_ || countsFrames_) {
        // Frames the director ran, not ticks: a tick may hold its frame.
        const uint64_t end = frames_ + framesIn(seconds);
        while (frames_ < end && !(countsFrames_ && quitRequested())) {
            if (done && done()) return true;
            tick();
        }
        return done && done();
    }
    const double end = platform_.now() + seconds;
    while (!quitRequested()) {
        if (done && done()) return true;
        if (platform_.now() >= end) break;
        tick();
    }
    return done && done();
}

}  // namespace eng
