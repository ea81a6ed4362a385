// Writes what the player does as a script: every touch, key and
// lifecycle change in the order delivered, with waits that count the
// frames in between (frames / 60 s, which the script reads back to the
// same frame count), so that --script replays the session frame for frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/host/InputRouter.h"

namespace sw::runner {

class Recorder : public eng::PlayerEventListener {
public:
    // `frame` tells how many frames have run so far.
    explicit Recorder(std::function<uint64_t()> frame);

    // A touch beside the first is written with "finger N".
    void touched(Touch phase, int id, eng::Vec2 point) override;
    void keyBack() override { add("key back"); }
    void keyMenu() override { add("key menu"); }
    void background() override { add("background"); }
    void foreground() override { add("foreground"); }

    // The script so far, with a final wait up to the current frame.
    std::string script() const;
    bool save(const std::string& path) const;

    // The wait command for a number of frames.
    static std::string waitFor(uint64_t frames);

private:
    void add(const std::string& command);

    // The finger number of each touch down: the smallest one free.
    int fingerOf(Touch phase, int id);

    std::function<uint64_t()> frame_;
    std::map<int, int> fingers_;  // touch id -> finger number
    uint64_t lastFrame_ = 0;
    std::string text_;
};

}  // namespace sw::runner
