/*
 * Keeps two lists, per-frame update entries sorted by priority and keyed timers, and runs both
 * from update(dt), the update entries first. Call-backs may schedule and unschedule freely
 * meanwhile: new entries are appended and marked fresh so they wait for the next frame, and
 * removed ones are only flagged. When the outermost update ends, it clears the fresh marks, sorts
 * the update entries and purges the flagged ones.
 */
#include "engine/director/Scheduler.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace eng {

namespace {
// Summed frame times can fall a hair short of a delay or interval; without this slack the
// call-back would come a frame late.
constexpr double kTimeEpsilon = 1e-6;
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused)
{
    for (UpdateEntry& entry : updates_) {
        // An entry flagged as removed doesn't count, so a target unscheduled and scheduled again
        // within one update gets a new entry.
        if (entry.target == target && !entry.removed) {
            entry.priority = priority;
            return;
        }
    }
    UpdateEntry entry{target, priority, nextOrder_++, paused, false, isFrameRunning()};
    auto at = std::upper_bound(updates_.begin(), updates_.end(), entry, [](const UpdateEntry& a, const UpdateEntry& b) {
        return a.priority < b.priority;
    });
    if (updating_) {
        // Inserting would invalidate the running loop; append and sort after it.
        updates_.push_back(entry);
    } else {
        updates_.insert(at, entry);
    }
}

void Scheduler::unscheduleUpdate(Node* target)
{
    for (UpdateEntry& entry : updates_)
        if (entry.target == target) entry.removed = true;
    if (!updating_) purgeRemoved();
}

void Scheduler::schedule(Node* target, const std::string& key, ScheduleHandler handler, float interval,
                         unsigned repeat, float delay, bool paused)
{
    for (TimerEntry* entry : timers_) {
        if (entry->target == target && entry->key == key && !entry->removed) {
            // Only the interval changes; the new handler, repeat, delay and paused state are
            // ignored, and the elapsed time runs on.
            entry->interval = interval;
            return;
        }
    }
    timers_.push_back(new TimerEntry{target, key, std::move(handler), interval, delay, 0.0, repeat, 0,
                                     delay <= 0, paused, false, isFrameRunning()});
}

void Scheduler::unschedule(Node* target, const std::string& key)
{
    for (TimerEntry* entry : timers_)
        if (entry->target == target && entry->key == key) entry->removed = true;
    // During an update the entry stays in place, flagged, because the loops there go by index and
    // still use the entry after its handler returns.
    if (!updating_) purgeRemoved();
}

void Scheduler::unscheduleAllForTarget(Node* target)
{
    for (TimerEntry* entry : timers_)
        if (entry->target == target) entry->removed = true;
    // Also purges the timers flagged above, when no update is running.
    unscheduleUpdate(target);
}

bool Scheduler::isScheduled(Node* target, const std::string& key) const
{
    return std::any_of(timers_.begin(), timers_.end(), [&](const TimerEntry* entry) {
        return entry->target == target && entry->key == key && !entry->removed;
    });
}

void Scheduler::pauseTarget(Node* target)
{
    for (UpdateEntry& entry : updates_)
        if (entry.target == target) entry.paused = true;
    for (TimerEntry* entry : timers_)
        if (entry->target == target) entry->paused = true;
}

void Scheduler::resumeTarget(Node* target)
{
    for (UpdateEntry& entry : updates_)
        if (entry.target == target) entry.paused = false;
    for (TimerEntry* entry : timers_)
        if (entry->target == target) entry->paused = false;
}

void Scheduler::update(float dt)
{
    // A count rather than a flag, so an update called from within a call-back leaves the clean-up
    // to the outer one.
    ++updating_;
    // Entries added during this frame start on the next one.
    const std::size_t updateCount = updates_.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        // Copied, since the target's update may schedule another and make the vector reallocate.
        UpdateEntry entry = updates_[i];
        if (!entry.removed && !entry.paused && !entry.fresh) entry.target->update(dt);
    }

    const std::size_t timerCount = timers_.size();
    for (std::size_t i = 0; i < timerCount; ++i) {
        TimerEntry* entry = timers_[i];
        // Skipped before time is added, so a paused timer resumes with the elapsed time it had.
        if (entry->removed || entry->paused || entry->fresh) continue;
        entry->elapsed += dt;
        if (!entry->delayDone) {
            if (entry->elapsed + kTimeEpsilon < entry->delay) continue;
            // The excess counts towards the first interval: a delay of 0.5 reached at 0.52 leaves
            // 0.02.
            entry->elapsed -= entry->delay;
            entry->delayDone = true;
            entry->handler(static_cast<float>(entry->delay > 0 ? entry->delay : dt));
            ++entry->fired;
        } else if (entry->interval <= 0) {
            entry->handler(dt);
            ++entry->fired;
            entry->elapsed = 0;
        } else {
            // At most one firing per frame keeps call-backs frame-aligned.
            if (entry->elapsed + kTimeEpsilon < entry->interval) continue;
            // The remainder is kept, so the average rate holds. With an interval of 0.1, a frame
            // of 0.35 fires once and leaves 0.25, which fires again on the next frames.
            entry->elapsed -= entry->interval;
            entry->handler(static_cast<float>(entry->interval));
            ++entry->fired;
        }
        // The firing that ends the delay counts too: repeat 0 is done after one firing, repeat 2
        // after three.
        if (entry->repeat != kRepeatForever && entry->fired > entry->repeat) entry->removed = true;
    }
    --updating_;

    if (!updating_) {
        frameOpen_ = false;
        for (UpdateEntry& entry : updates_) entry.fresh = false;
        for (TimerEntry* entry : timers_) entry->fresh = false;
        // Puts entries appended during the update into priority order; being stable, it keeps
        // equal priorities in the order they were scheduled.
        std::stable_sort(updates_.begin(), updates_.end(), [](const UpdateEntry& a, const UpdateEntry& b) {
            return a.priority < b.priority;
        });
        purgeRemoved();
    }
}

void Scheduler::purgeRemoved()
{
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const UpdateEntry& e) { return e.removed; }),
                   updates_.end());
    std::vector<TimerEntry*> dead;
    auto keep = std::stable_partition(timers_.begin(), timers_.end(), [](TimerEntry* e) { return !e->removed; });
    dead.assign(keep, timers_.end());
    timers_.erase(keep, timers_.end());
    // Deleted once the list is consistent: a handler may hold the last
    // reference to a node, whose death unschedules and purges again.
    for (TimerEntry* entry : dead) delete entry;
}

std::size_t Scheduler::entryCount() const
{
    std::size_t count = 0;
    for (const UpdateEntry& entry : updates_) count += entry.removed ? 0 : 1;
    for (const TimerEntry* entry : timers_) count += entry->removed ? 0 : 1;
    return count;
}

}  // namespace eng
