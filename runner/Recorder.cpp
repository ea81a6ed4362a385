/*
 * Turns the player's input into script text, one command a line, as it arrives. The event
 * call-backs all go through add(), which compares the frame count with that of the previous
 * command and writes a wait line first if frames have passed. Commands delivered within one frame
 * therefore stand together without a wait. Touches get a small finger number from fingerOf()
 * first, so the text does not depend on the platform's touch ids.
 */
#include "runner/Recorder.h"

#include <algorithm>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"

namespace sw::runner {

namespace {
// Shortest text that reads back to the same float.
std::string exact(float value) { return eng::numberText(value); }
}  // namespace

// The member frame_ is declared before lastFrame_, so it is already filled when it is called here.
// Frames run before this point are not written as a wait.
Recorder::Recorder(std::function<uint64_t()> frame) : frame_(std::move(frame)), lastFrame_(frame_())
{
    text_ = "# Recorded by sablewick --record; replays frame for frame with --script.\n";
}

// For example, 90 frames give "wait 1.5".
std::string Recorder::waitFor(uint64_t frames)
{
    // Enough digits that seconds x 60, rounded, gives the frames back.
    return "wait " + eng::numberText(static_cast<double>(frames) / 60.0);
}

void Recorder::touched(Touch phase, int id, eng::Vec2 point)
{
    const char* name = phase == Touch::Down ? "down" : phase == Touch::Move ? "move" : "up";
    const int finger = fingerOf(phase, id);
    add(std::string(name) + " " + exact(point.x) + " " + exact(point.y) +
        (finger == 0 ? "" : " finger " + std::to_string(finger)));
}

// With ids 7 and 9 down the numbers are 0 and 1; once 7 is up, the next new id gets 0 again. An up
// for an unknown id gets a free number but is not stored.
int Recorder::fingerOf(Touch phase, int id)
{
    auto known = fingers_.find(id);
    int finger = 0;
    if (known != fingers_.end()) {
        finger = known->second;
    } else {
        auto taken = [this](int number) {
            return std::any_of(fingers_.begin(), fingers_.end(), [number](const auto& e) { return e.second == number; });
        };
        while (taken(finger)) ++finger;
        if (phase != Touch::Up) fingers_[id] = finger;
    }
    if (phase == Touch::Up) fingers_.erase(id);
    return finger;
}

void Recorder::add(const std::string& command)
{
    const uint64_t now = frame_();
    if (now > lastFrame_) text_ += waitFor(now - lastFrame_) + "\n";
    lastFrame_ = now;
    text_ += command + "\n";
}

std::string Recorder::script() const
{
    // The closing wait goes into the returned copy only, so recording can continue after a call.
    const uint64_t now = frame_();
    return now > lastFrame_ ? text_ + waitFor(now - lastFrame_) + "\n" : text_;
}

bool Recorder::save(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << script();
    // Closing flushes the buffer, so the test below also catches a write that fails late.
    out.close();
    if (!out) {
        ENG_LOGE("Runner", "cannot write the recording to %s", path.c_str());
        return false;
    }
    ENG_LOGI("Runner", "recording saved to %s", path.c_str());
    return true;
}

}  // namespace sw::runner
