// Per-frame, interval and one-shot call-backs, advanced only by the frame's
// dt so the same inputs give the same frames. Entries belong to a target
// node: they pause while the node is off stage and die with its clean-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Callback.h"

namespace eng {

class Node;

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    // Calls target->update(dt) every frame.
    void scheduleUpdate(Node* target, int priority, bool paused);
    void unscheduleUpdate(Node* target);

    // Fires every `interval` seconds (every frame for 0) after `delay`,
    // `repeat` + 1 times in all, or forever. A key already scheduled for the
    // target has its interval updated instead.
    void schedule(Node* target, const std::string& key, ScheduleHandler handler, float interval,
                  unsigned repeat, float delay, bool paused);
    void scheduleOnce(Node* target, const std::string& key, ScheduleHandler handler, float delay, bool paused)
    {
        schedule(target, key, std::move(handler), 0, 0, delay, paused);
    }
    void unschedule(Node* target, const std::string& key);
    void unscheduleAllForTarget(Node* target);
    bool isScheduled(Node* target, const std::string& key) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Marks the start of a frame: whatever is scheduled from here until the
    // end of this frame's update (by action call-backs, say) starts with the
    // next frame, as if it had been scheduled after this one.
    void beginFrame() { frameOpen_ = true; }
    void update(float dt);

    std::size_t entryCount() const;

private:
    struct UpdateEntry {
        Node* target;
        int priority;
        uint64_t order;
        bool paused;
        bool removed;
        bool fresh;  // scheduled during the current frame
    };
    struct TimerEntry {
        Node* target;
        std::string key;
        ScheduleHandler handler;
        double interval;
        double delay;
        double elapsed;
        unsigned repeat;
        unsigned fired;
        bool delayDone;
        bool paused;
        bool removed;
        bool fresh;
    };

    void purgeRemoved();
    bool isFrameRunning() const { return frameOpen_ || updating_ > 0; }

    std::vector<UpdateEntry> updates_;
    std::vector<TimerEntry*> timers_;
    uint64_t nextOrder_ = 0;
    int updating_ = 0;
    bool frameOpen_ = false;
};

}  // namespace eng
