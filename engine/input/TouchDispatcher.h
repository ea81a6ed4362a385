// Targeted touch dispatch. Handlers are asked in priority order, lower
// first; among equal priorities the most recently registered is asked
// first, unless it registers again into a place it kept: a layer switched
// off and on stays where it came on stage, behind what came after it. A handler that claims a touch receives its moves and end; a
// claimer that swallows stops the touch for every handler after it.
// Registrations changed while a touch is being dispatched take effect
// after that dispatch.
//
// One touch at a time: a finger that comes down while another is down
// cancels the one down first, so a drag never outlives the player's
// change of mind. Every way a touch can stop short (a second finger,
// touches switched off, a key, a pause) goes through cancelAllTouches(),
// and its claimers hear touchCancelled, never touchEnded.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"

namespace eng {

class TouchDispatcher {
public:
    void addTargetedDelegate(TouchHandler* handler, int priority, bool swallowsTouches);
    // The same, into the place *place holds among equals; a place of 0 is
    // the newest, and the place taken is written back.
    void addTargetedDelegate(TouchHandler* handler, int priority, bool swallowsTouches, uint64_t* place);
    void removeDelegate(TouchHandler* handler);
    void removeAllDelegates();
    void setPriority(int priority, TouchHandler* handler);
    bool isRegistered(TouchHandler* handler) const;
    std::size_t handlerCount() const { return handlers_.size(); }

    // Off while a scene transition runs; switching off cancels the touches
    // in progress.
    void setDispatchEvents(bool enabled);
    bool isDispatchingEvents() const { return enabled_; }

    // Window points, origin bottom left.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    // Cancels every touch in progress except one already ending.
    void cancelAllTouches();
    bool hasTouchInProgress() const { return !active_.empty(); }

    // Handlers in the order they are asked.
    std::vector<TouchHandler*> orderedHandlers() const;

private:
    struct Entry {
        TouchHandler* handler;
        int priority;
        uint64_t sequence;
        bool swallows;
    };
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<TouchHandler*> claimers;
        // Its end or cancellation is being told; a cancel asked for by a
        // claimer meanwhile (a tap that pauses) leaves it alone.
        bool ending = false;
    };
    enum class Phase { Moved, Ended, Cancelled };

    void deliver(int id, Vec2 location, Phase phase);
    void applyPending();
    void sort();

    std::vector<Entry> handlers_;
    std::vector<Entry> pendingAdds_;
    std::vector<TouchHandler*> pendingRemoves_;
    std::map<int, ActiveTouch> active_;
    uint64_t nextSequence_ = 0;
    int dispatching_ = 0;
    bool enabled_ = true;
};

}  // namespace eng
