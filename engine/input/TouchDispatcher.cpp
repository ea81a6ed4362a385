/*
 * Registered handlers sit in one sorted list, and a touch that at least one of them claims is kept
 * in active_ under its id until it ends, is cancelled or all handlers are removed. touchBegan
 * picks the claimers; moves, ends and cancels go through deliver, which tells those claimers only.
 * While dispatching_ is above zero, additions and removals are queued, and applyPending works them
 * into the list once the outermost dispatch is over.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

namespace eng {

void TouchDispatcher::addTargetedDelegate(TouchHandler* handler, int priority, bool swallowsTouches)
{
    addTargetedDelegate(handler, priority, swallowsTouches, nullptr);
}

void TouchDispatcher::addTargetedDelegate(TouchHandler* handler, int priority, bool swallowsTouches, uint64_t* place)
{
    if (!handler) return;
    // Places start at 1, so that 0 can stand for none.
    uint64_t sequence = place && *place ? *place : ++nextSequence_;
    // A kept place restores the old position: returning with 3, a handler is asked after one of
    // equal priority holding 5, since higher sequences come first.
    if (place) *place = sequence;
    Entry entry{handler, priority, sequence, swallowsTouches};
    if (dispatching_) {
        // Applied after the removals of this dispatch, so a handler removed
        // and added again comes back as a fresh registration.
        pendingAdds_.push_back(entry);
        return;
    }
    // A handler already in the list keeps its priority, place and swallowing; this call does not
    // update them.
    if (isRegistered(handler)) return;
    handlers_.push_back(entry);
    sort();
}

void TouchDispatcher::removeDelegate(TouchHandler* handler)
{
    if (!handler) return;
    // A removed handler hears nothing more of touches it had claimed.
    for (auto& [id, active] : active_) {
        auto& claimers = active.claimers;
        claimers.erase(std::remove(claimers.begin(), claimers.end(), handler), claimers.end());
    }
    if (dispatching_) {
        // Dropping the queued addition makes add then remove within one dispatch end unregistered,
        // while remove then add ends registered.
        pendingAdds_.erase(std::remove_if(pendingAdds_.begin(), pendingAdds_.end(),
                                          [&](const Entry& e) { return e.handler == handler; }),
                           pendingAdds_.end());
        pendingRemoves_.push_back(handler);
        return;
    }
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                   [&](const Entry& e) { return e.handler == handler; }),
                    handlers_.end());
}

void TouchDispatcher::removeAllDelegates()
{
    // Walks a copy, since removeDelegate erases from handlers_ when no dispatch is running.
    for (const Entry& entry : std::vector<Entry>(handlers_)) removeDelegate(entry.handler);
    pendingAdds_.clear();
    // Nobody is left to hear the fingers still down.
    active_.clear();
}

void TouchDispatcher::setDispatchEvents(bool enabled)
{
    // Set before cancelling, so a touch started from a cancel call-back is already refused.
    enabled_ = enabled;
    // A finger already down must not end on a handler while touches are off.
    if (!enabled) cancelAllTouches();
}

void TouchDispatcher::cancelAllTouches()
{
    // Ids are gathered first because deliver erases entries from active_, and each is looked up
    // again because an earlier call-back may have ended it.
    std::vector<int> ids;
    for (const auto& [id, active] : active_)
        if (!active.ending) ids.push_back(id);
    for (int id : ids) {
        auto it = active_.find(id);
        if (it != active_.end() && !it->second.ending)
            deliver(id, it->second.touch->getLocation(), Phase::Cancelled);
    }
}

void TouchDispatcher::setPriority(int priority, TouchHandler* handler)
{
    for (Entry& entry : handlers_)
        if (entry.handler == handler) entry.priority = priority;
    for (Entry& entry : pendingAdds_)
        if (entry.handler == handler) entry.priority = priority;
    if (!dispatching_) sort();
}

bool TouchDispatcher::isRegistered(TouchHandler* handler) const
{
    return std::any_of(handlers_.begin(), handlers_.end(), [&](const Entry& e) { return e.handler == handler; });
}

void TouchDispatcher::sort()
{
    std::stable_sort(handlers_.begin(), handlers_.end(), [](const Entry& a, const Entry& b) {
        // As (priority, sequence) pairs, (0, 2), (0, 5), (-1, 1) sort to (-1, 1), (0, 5), (0, 2).
        if (a.priority != b.priority) return a.priority < b.priority;
        return a.sequence > b.sequence;
    });
}

std::vector<TouchHandler*> TouchDispatcher::orderedHandlers() const
{
    std::vector<TouchHandler*> ordered;
    for (const Entry& entry : handlers_) ordered.push_back(entry.handler);
    return ordered;
}

void TouchDispatcher::applyPending()
{
    if (dispatching_) return;
    // Removals go first: otherwise a handler removed and added again would count as still
    // registered, lose its addition and then be erased.
    for (TouchHandler* handler : pendingRemoves_) {
        handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                       [&](const Entry& e) { return e.handler == handler; }),
                        handlers_.end());
    }
    pendingRemoves_.clear();
    for (const Entry& entry : pendingAdds_)
        if (!isRegistered(entry.handler)) handlers_.push_back(entry);
    pendingAdds_.clear();
    sort();
}

void TouchDispatcher::touchBegan(int id, Vec2 location)
{
    if (!enabled_) return;
    cancelAllTouches();
    ActiveTouch active;
    active.touch = RefPtr<Touch>(new Touch(id, location));
    active.touch->release();  // the RefPtr holds the only reference
    ++dispatching_;
    // Handlers added from here on wait in pendingAdds_ and are not asked about this touch.
    const std::vector<Entry> snapshot = handlers_;
    for (const Entry& entry : snapshot) {
        // Skip handlers removed by an earlier handler of this same touch.
        if (std::find(pendingRemoves_.begin(), pendingRemoves_.end(), entry.handler) != pendingRemoves_.end())
            continue;
        if (!entry.handler->touchBegan(active.touch.get())) continue;
        active.claimers.push_back(entry.handler);
        if (entry.swallows) break;
    }
    --dispatching_;
    // A claimer removed by a later handler of this touch hears no more of it.
    auto& claimers = active.claimers;
    // removeDelegate cannot reach these claimers, because the touch is not in active_ yet; the
    // queue must be read before applyPending empties it.
    claimers.erase(std::remove_if(claimers.begin(), claimers.end(),
                                  [&](TouchHandler* handler) {
                                      return std::find(pendingRemoves_.begin(), pendingRemoves_.end(), handler) !=
                                             pendingRemoves_.end();
                                  }),
                   claimers.end());
    // A touch nobody claimed is not stored, so deliver ignores its later moves and end.
    if (!claimers.empty()) active_[id] = std::move(active);
    applyPending();
}

void TouchDispatcher::touchMoved(int id, Vec2 location) { deliver(id, location, Phase::Moved); }
void TouchDispatcher::touchEnded(int id, Vec2 location) { deliver(id, location, Phase::Ended); }
void TouchDispatcher::touchCancelled(int id, Vec2 location) { deliver(id, location, Phase::Cancelled); }

void TouchDispatcher::deliver(int id, Vec2 location, Phase phase)
{
    auto it = active_.find(id);
    if (it == active_.end()) return;
    // Holds the touch through the call-backs, even if one of them clears active_.
    RefPtr<Touch> touch = it->second.touch;
    if (it->second.ending) return;
    // Marked before the call-backs, so an end or cancel they trigger for this id returns early
    // instead of being told twice.
    if (phase != Phase::Moved) it->second.ending = true;
    touch->moveTo(location);
    ++dispatching_;
    const std::vector<TouchHandler*> claimers = it->second.claimers;
    for (TouchHandler* handler : claimers) {
        // A handler removed by an earlier one in this loop is skipped.
        auto current = active_.find(id);
        if (current == active_.end()) break;
        auto& live = current->second.claimers;
        if (std::find(live.begin(), live.end(), handler) == live.end()) continue;
        switch (phase) {
        case Phase::Moved: handler->touchMoved(touch.get()); break;
        case Phase::Ended: handler->touchEnded(touch.get()); break;
        case Phase::Cancelled: handler->touchCancelled(touch.get()); break;
        }
    }
    --dispatching_;
    // Erased by id, because the call-backs may have invalidated the iterator.
    if (phase != Phase::Moved) active_.erase(id);
    applyPending();
}

}  // namespace eng
