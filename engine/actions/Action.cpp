/*
 * Keeps the clock of timed actions, turning each dt into progress for update() and handing back
 * time past the end.
 */
#include "engine/actions/Action.h"

namespace eng {

namespace {
constexpr double kTimeEpsilon = 1e-6;
}

void FiniteTimeAction::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    elapsed_ = 0;
    ended_ = false;
}

bool FiniteTimeAction::isDone() const
{
    return ended_;
}

double FiniteTimeAction::advance(double dt)
{
    if (ended_) return dt;
    elapsed_ += dt;
    // Rounding can fall just short: 0.9999995 of 1 ends here, and its negative leftover returns as
    // 0.
    if (elapsed_ + kTimeEpsilon >= duration_) {
        double leftover = elapsed_ - duration_;
        elapsed_ = duration_;
        ended_ = true;
        update(1.0f);
        return leftover > 0 ? leftover : 0.0;
    }
    update(static_cast<float>(duration_ > 0 ? elapsed_ / duration_ : 1.0));
    return 0.0;
}

}  // namespace eng
