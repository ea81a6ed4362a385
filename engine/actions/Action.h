// Actions change a node over time. They advance only by the dt they are
// given; a finished step leaves its unused time to whatever follows it, so
// a sequence's instant steps and call-backs run in the very frame in which
// their time is reached.
#pragma once

#include "engine/base/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // A fresh action of the same kind and fields, not started.
    virtual Action* clone() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;  // weak: the action manager drops actions before their node dies
    int tag_ = kInvalidTag;
};

// An action with a duration (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return static_cast<float>(duration_); }
    double durationExact() const { return duration_; }
    double elapsed() const { return elapsed_; }
    double remaining() const { return duration_ > elapsed_ ? duration_ - elapsed_ : 0.0; }

    void startWithTarget(Node* target) override;
    void step(float dt) override { advance(dt); }
    bool isDone() const override;
    FiniteTimeAction* clone() const override = 0;
    // An action that undoes this one, not started.
    virtual FiniteTimeAction* reverse() const = 0;

    // Progress in 0..1, called with exactly 1 when the action ends.
    virtual void update(float t) = 0;
    // Advances by dt and returns the time left over after the end.
    virtual double advance(double dt);

protected:
    explicit FiniteTimeAction(double duration = 0) : duration_(duration) {}
    void setDuration(double duration) { duration_ = duration; }

    double duration_;
    double elapsed_ = 0;
    bool ended_ = false;
};

// Runs once, in the step in which it starts.
class ActionInstant : public FiniteTimeAction {
public:
    FiniteTimeAction* reverse() const override { return clone(); }

protected:
    ActionInstant() : FiniteTimeAction(0) {}
};

class ActionInterval : public FiniteTimeAction {
protected:
    explicit ActionInterval(double duration) : FiniteTimeAction(duration) {}
};

// Hands a newly made action to the autorelease pool (the factories' last step).
template <class T>
T* autoreleased(T* action)
{
    action->autorelease();
    return action;
}

}  // namespace eng
