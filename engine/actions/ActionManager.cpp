/*
 * Steps the actions of many nodes once per frame and holds a retain on each action while it sits
 * in a list. targets_ fixes the stepping order and byTarget_ finds the same entry by node, so both
 * must change together. A removal only nulls its slot; purge() later squeezes out the nulls and
 * deletes entries left empty. While update() runs, updating_ is non-zero and holds purge() back,
 * so call-backs can add or remove actions without shifting the indices in use. Nodes are held by
 * plain pointer and are not retained.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"

namespace eng {

ActionManager::~ActionManager()
{
    for (TargetEntry* entry : targets_) {
        for (Action* action : entry->actions)
            if (action) action->release();
        delete entry;
    }
}

ActionManager::TargetEntry* ActionManager::find(Node* target) const
{
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) return;
    TargetEntry* entry = find(target);
    if (!entry) {
        // paused counts only when the node gets a new entry; a node that already has one keeps its
        // current state.
        entry = new TargetEntry{target, {}, paused};
        targets_.push_back(entry);
        byTarget_[target] = entry;
    }
    action->retain();
    entry->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action)
{
    if (!action) return;
    TargetEntry* entry = find(action->getTarget());
    if (!entry) return;
    for (Action*& slot : entry->actions) {
        if (slot == action) {
            // Cleared before stop(), so a call that comes back into the manager no longer finds
            // this action and cannot release it twice.
            slot = nullptr;
            action->stop();
            action->release();
            break;
        }
    }
    if (!updating_) purge();
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    TargetEntry* entry = find(target);
    if (!entry) return;
    for (Action*& slot : entry->actions) {
        if (slot && slot->getTag() == tag) {
            Action* action = slot;
            slot = nullptr;
            action->stop();
            action->release();
            break;
        }
    }
    if (!updating_) purge();
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    TargetEntry* entry = find(target);
    if (!entry) return;
    // Plain pointers are enough: each carries over the retain its slot held, until the release at
    // the end.
    std::vector<Action*> removed;
    for (Action*& slot : entry->actions) {
        if (!slot) continue;
        removed.push_back(slot);
        slot = nullptr;
    }
    for (Action* action : removed) action->stop();
    if (!updating_) purge();
    // Released once the lists are consistent: a dying action may release a
    // node whose own actions are then removed from this manager.
    for (Action* action : removed) action->release();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const
{
    TargetEntry* entry = find(target);
    if (!entry) return nullptr;
    for (Action* action : entry->actions)
        if (action && action->getTag() == tag) return action;
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const
{
    TargetEntry* entry = find(target);
    if (!entry) return 0;
    // Slots cleared during update() stay in the list until purge(), so size() could count too
    // many.
    return static_cast<std::size_t>(std::count_if(entry->actions.begin(), entry->actions.end(),
                                                  [](Action* a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(Node* target)
{
    if (TargetEntry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (TargetEntry* entry = find(target)) entry->paused = false;
}

void ActionManager::update(float dt)
{
    // A counter rather than a flag, so that a nested update() does not purge under the outer loop.
    ++updating_;
    // Targets and actions added while stepping start on the next frame,
    // also those added to a target that comes later in this loop.
    const std::size_t targetCount = targets_.size();
    std::vector<std::size_t> actionCounts(targetCount);
    for (std::size_t t = 0; t < targetCount; ++t) actionCounts[t] = targets_[t]->actions.size();
    for (std::size_t t = 0; t < targetCount; ++t) {
        TargetEntry* entry = targets_[t];
        if (entry->paused) continue;
        const std::size_t actionCount = actionCounts[t];
        for (std::size_t i = 0; i < actionCount; ++i) {
            Action* action = entry->actions[i];
            if (!action) continue;
            // step() may remove this action; the extra retain keeps it valid for the checks that
            // follow.
            action->retain();
            action->step(dt);
            // If the slot no longer holds the action, a removal during step() has already stopped
            // and released it.
            if (entry->actions[i] == action && action->isDone()) {
                entry->actions[i] = nullptr;
                action->stop();
                action->release();
            }
            action->release();
        }
    }
    --updating_;
    if (!updating_) purge();
}

void ActionManager::purge()
{
    auto dead = std::remove_if(targets_.begin(), targets_.end(), [this](TargetEntry* entry) {
        // Turns [A, null, B] into [A, B]; the order is kept because it is the stepping order.
        entry->actions.erase(std::remove(entry->actions.begin(), entry->actions.end(), nullptr), entry->actions.end());
        if (!entry->actions.empty()) return false;
        // Must come before the delete, since the key is read from the entry itself.
        byTarget_.erase(entry->target);
        delete entry;
        return true;
    });
    targets_.erase(dead, targets_.end());
}

}  // namespace eng
