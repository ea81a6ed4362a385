/*
 * Drives child actions by handing time down to them. advance(dt) gives each child its time and
 * returns what was left over, so that a parent can pass the rest to whatever comes next and a
 * chain does not lose part of a frame at each joint. A child can run call-backs that stop or
 * release its own parent; for that reason the stepping methods hold a reference to themselves and
 * look at target_ again after each child. startWithTarget() resets the progress, which lets Repeat
 * and RepeatForever run the same child again.
 */
#include "engine/actions/Composite.h"

#include <algorithm>

namespace eng {

namespace {
}  // namespace

// --- Sequence

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions)
{
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions)
{
    auto* sequence = new Sequence();
    // Summed as double, since adding many short float durations would let the rounding error grow.
    double total = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        sequence->actions_.emplace_back(action);
        total += action->durationExact();
    }
    if (sequence->actions_.empty()) {
        // Not autoreleased yet, so the empty sequence can be deleted directly.
        delete sequence;
        return nullptr;
    }
    sequence->setDuration(total);
    return autoreleased(sequence);
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // No child is started here. Each starts in advance() when its turn comes, and so reads the
    // node as the children before it left it.
    index_ = 0;
    currentStarted_ = false;
}

void Sequence::stop()
{
    // After the last child index_ equals actions_.size(), so the bound is tested before the
    // element is read.
    if (currentStarted_ && index_ < actions_.size() && !actions_[index_]->isDone()) actions_[index_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

double Sequence::advance(double dt)
{
    // An ended sequence uses no time and returns all of it to the caller.
    if (ended_) return dt;
    RefPtr<Sequence> keepAlive(this);
    double left = dt;
    elapsed_ += dt;
    while (index_ < actions_.size()) {
        FiniteTimeAction* current = actions_[index_].get();
        if (!currentStarted_) {
            current->startWithTarget(target_);
            currentStarted_ = true;
        }
        // If a child with 0.5 left gets 0.7 and returns 0.2, the next child starts in this same
        // call with 0.2.
        left = current->advance(left);
        if (!target_) return 0;  // a call-back stopped this sequence
        if (!current->isDone()) return 0;
        current->stop();
        ++index_;
        currentStarted_ = false;
    }
    ended_ = true;
    // elapsed_ had the whole dt added above; this drops the part that went past the end.
    elapsed_ = duration_;
    return left;
}

Sequence* Sequence::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : actions_) copies.push_back(action->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    // Both the order and each child are reversed: a MoveBy of (10, 0) followed by Hide becomes
    // Show followed by a MoveBy of (-10, 0).
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) reversed.push_back((*it)->reverse());
    return create(reversed);
}

// --- Spawn

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions)
{
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions)
{
    auto* spawn = new Spawn();
    double longest = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        spawn->actions_.emplace_back(action);
        // Side by side, the longest child sets the duration: 0.5, 2 and 1 give 2.
        longest = std::max(longest, action->durationExact());
    }
    if (spawn->actions_.empty()) {
        delete spawn;
        return nullptr;
    }
    spawn->setDuration(longest);
    return autoreleased(spawn);
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // All children start together, so none sees a change that another makes in a later update.
    for (auto& action : actions_) action->startWithTarget(target);
}

void Spawn::stop()
{
    for (auto& action : actions_)
        if (!action->isDone()) action->stop();
    ActionInterval::stop();
}

double Spawn::advance(double dt)
{
    if (ended_) return dt;
    RefPtr<Spawn> keepAlive(this);
    // Has to be read before elapsed_ grows, as the leftover at the end is worked out from it.
    double before = remaining();
    elapsed_ += dt;
    bool allDone = true;
    for (auto& action : actions_) {
        // Children that ended in an earlier step were stopped then and must not be advanced or
        // stopped again.
        if (action->isDone()) continue;
        action->advance(dt);
        if (!target_) return 0;
        if (action->isDone()) action->stop();
        else allDone = false;
    }
    if (!allDone) return 0;
    ended_ = true;
    elapsed_ = duration_;
    // With 0.25 remaining and a dt of 1, the caller gets 0.75 back. The leftovers of single
    // children are ignored.
    return dt > before ? dt - before : 0.0;
}

Spawn* Spawn::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : actions_) copies.push_back(action->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& action : actions_) reversed.push_back(action->reverse());
    return create(reversed);
}

// --- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times)
{
    if (!action) return nullptr;
    auto* repeat = new Repeat();
    repeat->inner_ = action;
    repeat->times_ = times;
    repeat->setDuration(action->durationExact() * times);
    return autoreleased(repeat);
}

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    done_ = 0;
    // With times_ = 0 the inner action is never started, and the first advance() ends the repeat
    // at once.
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop()
{
    if (done_ < times_ && !inner_->isDone()) inner_->stop();
    ActionInterval::stop();
}

double Repeat::advance(double dt)
{
    if (ended_) return dt;
    RefPtr<Repeat> keepAlive(this);
    elapsed_ += dt;
    double left = dt;
    while (done_ < times_) {
        // With an inner action of 0.3 and three rounds, a dt of 0.7 completes two rounds and puts
        // 0.1 into the third.
        left = inner_->advance(left);
        if (!target_) return 0;
        if (!inner_->isDone()) return 0;
        inner_->stop();
        ++done_;
        // After the last round the inner action stays stopped, which is why stop() compares done_
        // with times_ first.
        if (done_ < times_) {
            inner_->startWithTarget(target_);
            // An instant inner action runs once per step, not all at once.
            if (inner_->durationExact() <= 0 && left <= 0) return 0;
        }
    }
    ended_ = true;
    elapsed_ = duration_;
    return left;
}

Repeat* Repeat::clone() const
{
    return create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const
{
    return create(inner_->reverse(), times_);
}

// --- RepeatForever

RepeatForever* RepeatForever::create(FiniteTimeAction* action)
{
    if (!action) return nullptr;
    auto* repeat = new RepeatForever();
    repeat->inner_ = action;
    return autoreleased(repeat);
}

void RepeatForever::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop()
{
    if (!inner_->isDone()) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt)
{
    RefPtr<RepeatForever> keepAlive(this);
    double left = dt;
    // Bounded so that a zero-length cycle cannot spin within one frame.
    for (int cycles = 0; cycles < 1000; ++cycles) {
        left = inner_->advance(left);
        if (!target_) return;
        if (!inner_->isDone()) return;
        inner_->stop();
        // Restarted before the check below, so the inner action is ready when the next frame
        // begins.
        inner_->startWithTarget(target_);
        if (left <= 0 || inner_->durationExact() <= 0) return;
    }
}

RepeatForever* RepeatForever::clone() const
{
    return create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const
{
    return create(inner_->reverse());
}

}  // namespace eng
