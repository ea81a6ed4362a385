// Work of the game that runs at the speed of the real world, not of the
// frames: a download on its worker thread, an unpack of what it fetched.
// Whoever starts such work holds a RealTimeWork for as long as it runs; a
// runner whose clock is faster than the real one (the headless one) asks
// isAnyRunning() and slows down to real time meanwhile, so that seconds of
// game time stay seconds a player would wait.
#pragma once

namespace eng {

class RealTimeWork {
public:
    RealTimeWork();
    ~RealTimeWork();
    RealTimeWork(const RealTimeWork&) = delete;
    RealTimeWork& operator=(const RealTimeWork&) = delete;

    static bool isAnyRunning();
};

}  // namespace eng
